// One keystroke in the middle of entry 250 of a 500-entry legend in a mail text of about
// 100 KB, handled by the legend model's change handler.
#include <benchmark/benchmark.h>

#include <QString>

#include "compose/LegendComments.h"
#include "compose/LegendModel.h"

namespace {

// 500 comments, each told its new text when its entry changes.
class CountingComments : public LegendComments {
  public:
    void setEntryText(int, const QString& text) override { last = text; }
    void dropNumbers(int, int) override {}
    void raiseNumbers(int) override {}
    void clearNumbers() override {}
    QString last;
};

struct Legend {
    Legend() : model(&comments) {
        const QString words = QStringLiteral(
            "The save button on the toolbar does nothing when the document is new; the status "
            "bar keeps the old name and the title bar shows an asterisk that never goes away, "
            "not even after saving.");
        model.takeText(QStringLiteral("Hello,\r\n\r\nthe pictures show what goes wrong.\r\n"));
        for (int i = 0; i < LegendModel::kCapacity; ++i) {
            model.AddCmntToMemo(
                0, words, QStringLiteral("screen%1").arg(i / 50 + 1, 2, 10, QLatin1Char('0')));
        }
        original = model.PrevMemoText();
        const int at = model.TextStart(250) - 1 + model.TextLen(250) / 2;
        typed = QString(original).insert(at, QLatin1Char('x'));
    }

    CountingComments comments;
    LegendModel model;
    QString original;
    QString typed;
};

void BM_KeystrokeInEntry250(benchmark::State& state) {
    Legend legend;
    state.counters["text_chars"] = double(legend.original.size());
    for (auto _ : state) {
        legend.model.takeText(legend.typed);
        state.PauseTiming();
        legend.model.takeText(legend.original);  // Backspace, not measured
        state.ResumeTiming();
    }
}
BENCHMARK(BM_KeystrokeInEntry250)->Unit(benchmark::kMicrosecond)->Repetitions(15);

// The same without pausing the clock: a typed character and its Backspace, two changes.
void BM_KeystrokeAndBackspaceInEntry250(benchmark::State& state) {
    Legend legend;
    for (auto _ : state) {
        legend.model.takeText(legend.typed);
        legend.model.takeText(legend.original);
    }
}
BENCHMARK(BM_KeystrokeAndBackspaceInEntry250)->Unit(benchmark::kMicrosecond)->Repetitions(15);

}  // namespace

BENCHMARK_MAIN();
