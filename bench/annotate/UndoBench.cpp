// Taking back and making again a crop of a 3840 by 2160 picture carrying 10 callouts, as the
// Edit menu's Undo and Redo do: the picture from before the crop comes back and goes again.
// Each figure is one undo or one redo; the other one runs untimed between them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include "BenchHost.h"
#include "annotate/AnnotateCommands.h"
#include "annotate/TComment.h"
#include "annotate/TImageTab.h"
#include "util/ColorValue.h"

namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;

void Fill(TImageTab& tab) {
    tab.CleanImage = QImage(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(tab.CleanImage.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            line[x] = qRgb((x * 7) % 256, (y * 3) % 256, ((x + y) / 16) % 256);
        }
    }
    tab.UncroppedImage = tab.CleanImage;
    for (int i = 0; i < 10; ++i) {
        const QPoint text(400 + (i % 5) * 600, 500 + (i / 5) * 800);
        tab.Comments.push_back(std::make_unique<TComment>(
            text - QPoint(80, 120), text, QStringLiteral("Callout %1").arg(i),
            CommentStyle{2, ColorValue::clRed, ColorValue::clBlack, ColorValue::clWhite,
                         QStringLiteral("DejaVu Sans"), 12}));
    }
    tab.Redraw();
}

// undo: 1 times the undo, 0 the redo.
void BM_CropHistory(benchmark::State& state) {
    TImageTab tab;
    Fill(tab);
    BenchHost host(tab);
    AnnotateCommands commands(host);
    host.setSelection(QRect(300, 200, 3000, 1700));
    commands.cropToSelection();
    QUndoStack& history = tab.History.stack();
    const bool timeUndo = state.range(0) != 0;
    for (auto _ : state) {
        if (timeUndo) {
            history.undo();
            state.PauseTiming();
            history.redo();
            state.ResumeTiming();
        } else {
            state.PauseTiming();
            history.undo();
            state.ResumeTiming();
            history.redo();
        }
        benchmark::DoNotOptimize(tab.Image.constBits());
    }
}
BENCHMARK(BM_CropHistory)->ArgName("undo")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
