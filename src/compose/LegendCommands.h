#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <optional>

class ItemChooser;
class LegendModel;
class TComment;
class TImagePages;

// The legend commands of the main window over its image pages: adding comments to the mail
// legend (by hand through the selection dialog, or automatically after drawing), and keeping
// the legend in step when a comment is deleted or edited and when "New" resets the mail.
class LegendCommands : public QObject {
    Q_OBJECT
  public:
    LegendCommands(LegendModel& model, TImagePages& pages, QObject* parent = nullptr);

    // The selection dialog "Add legend" shows (not owned); without one the command does
    // nothing.
    void setChooser(ItemChooser* chooser) { m_chooser = chooser; }

  public slots:
    // Adds the comment at CurIndex of the current tab. False when the legend is full (the user
    // has been told).
    bool AddCmntToMemo();
    // Adds comment `index` of the current tab, making it the current one.
    bool AddCmntToMemo(int index);
    // After a comment is drawn: every comment of the current tab that is not in the legend
    // yet, in list order. Tells the user at most once that the legend is full.
    void addMissingEntries();
    // "Add legend to memo" / "Add Legend".
    void addLegend();

    // The comment is being deleted: its entry leaves the legend, later entries move up.
    void removeEntryOf(const TComment& comment);
    // The comment came back: its entry is put back as number `legendNumber`.
    void restoreEntryOf(TComment* comment, int legendNumber);
    // The comment's text was edited: its entry shows the new text.
    void replaceEntryTextOf(const TComment& comment);
    // A tab's caption changed.
    void ChangeCmntFilename(const QString& oldCaption, const QString& newCaption);
    // "New": the mail text and the legend are emptied.
    void New();

    // The item the selection dialog shows for comment `index` (from 0) with this text.
    static QString itemText(int index, const QString& commentText);

  private:
    // Adds without telling; false when the legend is full.
    bool add(int index);
    void tellFull() const;

    LegendModel& m_model;
    TImagePages& m_pages;
    ItemChooser* m_chooser = nullptr;
};
