/*
 * Connects the main window's legend commands on the image pages to the legend model. Comments can
 * be added by index, through the chooser dialog, or all at once for those missing, and deletions,
 * restores, text edits and caption changes are passed on to the model. Each comment keeps its
 * legend number, which add writes back after the model assigns it. A 0 from the model means the
 * legend is full, and each public command warns the user at most once.
 */
#include "compose/LegendCommands.h"

#include "annotate/TComment.h"
#include "annotate/TImagePages.h"
#include "annotate/TImageTab.h"
#include "compose/ItemChooser.h"
#include "compose/LegendModel.h"
#include "util/Prompts.h"
#include "util/SoftBreaks.h"

LegendCommands::LegendCommands(LegendModel& model, TImagePages& pages, QObject* parent)
    : QObject(parent), m_model(model), m_pages(pages) {
    // A closed tab's comments and renamed captions reach the legend straight from the pages.
    connect(&pages, &TImagePages::commentRemoving, this, &LegendCommands::removeEntryOf);
    connect(&pages, &TImagePages::captionChanged, this, &LegendCommands::ChangeCmntFilename);
}

QString LegendCommands::itemText(int index, const QString& commentText) {
    QString text = SoftBreaks::RemoveSoftBreaks(commentText);
    // Soft breaks are removed first, then each CR LF becomes a space; index 0 with "a\r\nb" gives
    // "1. a b".
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return QString::number(index + 1) + QStringLiteral(". ") + text;
}

bool LegendCommands::add(int index) {
    TImageTab* tab = m_pages.currentTab();
    // No tab or an index out of range counts as success, so no full-legend warning appears.
    if (tab == nullptr || index < 0 || index >= int(tab->Comments.size())) {
        return true;
    }
    // The comment becomes current before it is added, even when it is already in the legend.
    m_pages.chooseComment(index);
    TComment& c = *tab->Comments[size_t(index)];
    // A comment already in the legend keeps its number, because the model returns a positive
    // number unchanged.
    const int number = m_model.AddCmntToMemo(c.LegendNumber, c.Text, m_pages.captionOf(*tab));
    if (number == 0) {
        return false;
    }
    c.LegendNumber = number;
    return true;
}

void LegendCommands::tellFull() const {
    Prompts::instance().message(
        {Prompts::Kind::Warning,
         QStringLiteral("Warning!"),
         QStringLiteral("The legend is full: the mail text holds at most %1 comments, and this "
                        "comment was not added.")
             .arg(LegendModel::kCapacity),
         {Prompts::Button::Ok},
         Prompts::Button::Ok});
}

bool LegendCommands::AddCmntToMemo(int index) {
    if (add(index)) {
        return true;
    }
    tellFull();
    return false;
}

bool LegendCommands::AddCmntToMemo() {
    return AddCmntToMemo(m_pages.CurIndex());
}

void LegendCommands::addMissingEntries() {
    TImageTab* tab = m_pages.currentTab();
    if (tab == nullptr) {
        return;
    }
    for (int i = 0; i < int(tab->Comments.size()); ++i) {
        // Comments already in the legend are skipped, and the loop stops at the first refusal, so
        // the warning appears at most once.
        if (tab->Comments[size_t(i)]->LegendNumber == 0 && !add(i)) {
            tellFull();
            return;
        }
    }
}

void LegendCommands::addLegend() {
    TImageTab* tab = m_pages.currentTab();
    if (tab == nullptr || tab->Comments.empty() || m_chooser == nullptr) {
        return;
    }
    QStringList items;
    for (int i = 0; i < int(tab->Comments.size()); ++i) {
        items << itemText(i, tab->Comments[size_t(i)]->Text);
    }
    const std::optional<QList<int>> chosen = m_chooser->Choose(items);
    if (!chosen) {
        return;
    }
    // Indices are added in the order the chooser returns them, so their legend numbers follow that
    // order.
    for (int index : *chosen) {
        // The dialog is modal, but a closed tab would leave the indices behind.
        if (m_pages.currentTab() != tab) {
            return;
        }
        if (!add(index)) {
            tellFull();
            return;
        }
    }
}

void LegendCommands::removeEntryOf(const TComment& comment) {
    // A comment numbered 0 is outside the legend and leaves it unchanged.
    if (comment.LegendNumber > 0) {
        m_model.removeLegendEntry(comment.LegendNumber);
    }
}

void LegendCommands::restoreEntryOf(TComment* comment, int legendNumber) {
    // The comment is looked up among the tabs' visible comments to find its caption; if it is on
    // none of them, nothing is inserted and its number stays as it was.
    for (const auto& tab : m_pages.tabs()) {
        for (const auto& c : tab->Comments) {
            if (c.get() == comment) {
                // The model puts the entry at most one past the last entry and returns 0 when it
                // is full; the comment takes whatever number comes back.
                comment->LegendNumber =
                    m_model.insertLegendEntry(legendNumber, comment->Text, m_pages.captionOf(*tab));
                return;
            }
        }
    }
}

void LegendCommands::replaceEntryTextOf(const TComment& comment) {
    if (comment.LegendNumber > 0) {
        m_model.replaceLegendText(comment.LegendNumber, comment.Text);
    }
}

void LegendCommands::ChangeCmntFilename(const QString& oldCaption, const QString& newCaption) {
    m_model.ChangeCmntFilename(oldCaption, newCaption);
}

void LegendCommands::New() {
    // Clearing the model also resets every comment's number through its LegendComments, when it
    // has one.
    m_model.Clear();
}
