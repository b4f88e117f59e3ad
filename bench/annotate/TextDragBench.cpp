// One mouse movement of a text drag on a 3840 by 2160 picture carrying 50 comments: the
// dragged comment's old area is restored from the clean picture, the text moves, and the
// comment with every comment reaching into the damaged area is drawn again. Each step moves
// the text 6 pixels, alternately right and back, so every step really moves it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QScrollArea>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "BenchHost.h"
#include "annotate/AnnotateCommands.h"
#include "annotate/AnnotateMouse.h"
#include "annotate/ImageView.h"
#include "annotate/TComment.h"
#include "annotate/TImageTab.h"
#include "util/ColorValue.h"

namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;
constexpr int kComments = 50;
constexpr int kDragged = 27;  // a comment in the middle of the picture

// A screenshot-like picture with 50 comments in a 10 by 5 grid, neighbours overlapping a
// little, each two lines of text on a white background.
void Fill(TImageTab& tab) {
    tab.CleanImage = QImage(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(tab.CleanImage.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            line[x] = qRgb((x * 7) % 256, (y * 3) % 256, ((x + y) / 16) % 256);
        }
    }
    tab.UncroppedImage = tab.CleanImage;
    for (int i = 0; i < kComments; ++i) {
        const int textX = 100 + (i % 10) * 370;
        const int textY = 150 + (i / 10) * 400;
        tab.Comments.push_back(std::make_unique<TComment>(
            QPoint(textX - 80, textY - 120), QPoint(textX, textY),
            QStringLiteral("Comment %1: the button \r\r\nstays grey here").arg(i),
            CommentStyle{2, ColorValue::clRed, ColorValue::clBlack, ColorValue::clWhite,
                         QStringLiteral("DejaVu Sans"), 12}));
    }
    tab.Redraw();
}

struct Drag {
    explicit Drag(QWidget* sheet = nullptr) : tab(sheet) {
        Fill(tab);
        const TComment& c = *tab.Comments[kDragged];
        press = QPoint(c.TextX + 5, c.TextY + 5);
        mouse.imageMouseDown(Qt::LeftButton, press.x(), press.y());
    }
    // One movement: 6 pixels right of the press, then back, and so on.
    void Step(bool right) {
        const int x = press.x() + 4 + (right ? 6 : 0);
        mouse.imageMouseMove(x, press.y() + 4);
    }

    TImageTab tab;
    BenchHost host{tab};
    AnnotateCommands commands{host};
    AnnotateMouse mouse{host, commands};
    QPoint press;
};

void Report(benchmark::State& state, std::vector<double>& micros) {
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p95_us"] = micros[micros.size() * 95 / 100];
}

void BM_TextDragStep(benchmark::State& state) {
    Drag drag;
    if (drag.mouse.drag() != AnnotateMouse::Drag::Text) {
        state.SkipWithError("the press did not take the text");
        return;
    }
    std::vector<double> micros;
    bool right = true;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        drag.Step(right);
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
        right = !right;
    }
    Report(state, micros);
}
BENCHMARK(BM_TextDragStep)->Unit(benchmark::kMicrosecond);

// The same step with the picture shown in its scroll area, the damaged area painted on screen
// (offscreen platform) before the next movement.
void BM_TextDragStepPainted(benchmark::State& state) {
    QWidget sheet;
    sheet.resize(1600, 1000);
    Drag drag(&sheet);
    sheet.show();
    drag.tab.ScrollBox->ensureVisible(drag.press.x(), drag.press.y(), 400, 300);
    QApplication::processEvents();
    std::vector<double> micros;
    bool right = true;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        drag.Step(right);
        drag.tab.View->repaint(drag.tab.Comments[kDragged]->boundRect().adjusted(-10, -10, 10, 10));
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
        right = !right;
    }
    Report(state, micros);
}
BENCHMARK(BM_TextDragStepPainted)->Unit(benchmark::kMicrosecond);

// For comparison: what each step would cost if the whole picture were rebuilt.
void BM_FullRedraw(benchmark::State& state) {
    Drag drag;
    for (auto _ : state) {
        drag.tab.Redraw();
    }
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
