// Burning a redaction into a 3840 by 2160 screenshot-like picture: a box and a pixelation,
// over a password-field-sized area and over the whole picture.
#include <benchmark/benchmark.h>

#include <QImage>

#include "annotate/Redaction.h"

namespace {

QImage Picture() {
    QImage image(3840, 2160, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            line[x] = qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF);
        }
    }
    return image;
}

void BM_Redact(benchmark::State& state) {
    const QImage source = Picture();
    const auto style = static_cast<Redaction::Style>(state.range(0));
    const QRect area = state.range(1) != 0 ? source.rect() : QRect(1200, 800, 400, 40);
    for (auto _ : state) {
        state.PauseTiming();
        QImage image = source.copy();
        state.ResumeTiming();
        Redaction::apply(image, area, style, Qt::black);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_Redact)
    ->ArgNames({"pixelate", "whole"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
