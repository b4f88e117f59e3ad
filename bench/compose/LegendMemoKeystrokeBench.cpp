// One keystroke typed into the real text field in the middle of entry 250 of a 500-entry
// legend in a mail text of about 100 KB: key event, field edit, conversion to CR LF text,
// the legend model's change handler.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

#include "compose/LegendComments.h"
#include "compose/LegendModel.h"
#include "compose/MemoBinding.h"

namespace {

class SilentComments : public LegendComments {
  public:
    void setEntryText(int, const QString&) override {}
    void dropNumbers(int, int) override {}
    void raiseNumbers(int) override {}
    void clearNumbers() override {}
};

void BM_KeyIntoMemoInEntry250(benchmark::State& state) {
    SilentComments comments;
    LegendModel model(&comments);
    model.takeText(QStringLiteral("Hello,\r\n\r\nthe pictures show what goes wrong.\r\n"));
    QPlainTextEdit memo;
    memo.resize(640, 480);
    memo.show();
    MemoBinding binding(&memo, model);
    const QString words = QStringLiteral(
        "The save button on the toolbar does nothing when the document is new; the status "
        "bar keeps the old name and the title bar shows an asterisk that never goes away, "
        "not even after saving.");
    for (int i = 0; i < LegendModel::kCapacity; ++i) {
        model.AddCmntToMemo(0, words, QStringLiteral("screen%1").arg(i / 50 + 1));
    }
    const int at = model.TextStart(250) - 1 + model.TextLen(250) / 2;
    QTextCursor cursor = memo.textCursor();
    cursor.setPosition(binding.documentPosition(at));
    memo.setTextCursor(cursor);
    state.counters["text_chars"] = double(model.PrevMemoText().size());
    for (auto _ : state) {
        QTest::keyClick(&memo, Qt::Key_X);
        state.PauseTiming();
        QTest::keyClick(&memo, Qt::Key_Backspace);
        state.ResumeTiming();
    }
    if (model.TextLen(250) != words.size()) {
        state.SkipWithError("the legend lost track of entry 250");
    }
}
BENCHMARK(BM_KeyIntoMemoInEntry250)->Unit(benchmark::kMicrosecond)->Repetitions(15);

// Deleting the comment of entry 1 of 500 renumbers the 499 entries after it in the field;
// each iteration also appends an entry again, so the legend stays at 500.
void BM_DeleteEntry1Of500InMemo(benchmark::State& state) {
    SilentComments comments;
    LegendModel model(&comments);
    QPlainTextEdit memo;
    memo.resize(640, 480);
    memo.show();
    MemoBinding binding(&memo, model);
    const QString words = QStringLiteral("The save button on the toolbar does nothing.");
    for (int i = 0; i < LegendModel::kCapacity; ++i) {
        model.AddCmntToMemo(0, words, QStringLiteral("screen01"));
    }
    for (auto _ : state) {
        model.removeLegendEntry(1);
        model.AddCmntToMemo(0, words, QStringLiteral("screen01"));
    }
    if (binding.memoText() != model.PrevMemoText()) {
        state.SkipWithError("the field and the legend differ");
    }
}
BENCHMARK(BM_DeleteEntry1Of500InMemo)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
