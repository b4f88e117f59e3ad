#pragma once

#include <QSet>
#include <QString>
#include <functional>
#include <vector>

class LegendComments;
class MemoDiff;

// The live legend in the mail text: one numbered entry per comment, each a descriptor
// (CR LF, k, ". (", tab caption, ") : ") followed by the comment's text. The model owns the
// mail text (with CR LF line breaks) and the positions of the entries in it, counted from 1.
// Every edit of the text reaches takeText; every rewrite the model makes itself is handed
// to the rewrite sink (the text field's binding) while MemoGuard is set.
class LegendModel {
  public:
    static constexpr int kCapacity = 500;

    // One rewrite of the text field: `removed` characters from `position` (counted from 1, in
    // the text the field shows now) replaced by `inserted`.
    struct Rewrite {
        int position = 1;
        int removed = 0;
        QString inserted;
        bool restore = false;  // puts back the text from before a refused user edit
    };
    using RewriteSink = std::function<void(const Rewrite&)>;

    explicit LegendModel(LegendComments* comments = nullptr);

    void setComments(LegendComments* comments) { m_comments = comments; }
    void setRewriteSink(RewriteSink sink) { m_sink = std::move(sink); }

    int LegendCount() const { return int(m_entries.size()); }
    int DescStart(int k) const { return m_entries.at(k - 1).descStart; }
    int TextStart(int k) const { return m_entries.at(k - 1).textStart; }
    int TextLen(int k) const { return m_entries.at(k - 1).textLen; }
    const QString& PrevMemoText() const { return m_text; }
    bool MemoGuard() const { return m_guard; }
    bool isFull() const { return LegendCount() >= kCapacity; }
    QString entryText(int k) const { return m_text.mid(TextStart(k) - 1, TextLen(k)); }

    // The descriptor that opens entry k for a tab captioned `caption`.
    static QString Descriptor(int k, const QString& caption);
    // A comment's text as its legend entry shows it: on one line where the comment editor
    // wrapped it, every line break a CR LF.
    static QString LegendText(const QString& commentText);

    // Adds a comment as a new entry at the end of the text. Gives back the comment's legend
    // number: the one it has when it is in the legend already, the new one, or 0 when the
    // legend is full (then nothing changes).
    int AddCmntToMemo(int legendNumber, const QString& commentText, const QString& caption);
    // Handler of every change of the text field; `text` is its whole text in CR LF form.
    void takeText(const QString& text);
    // Writes the number n into entry k's descriptor.
    void RenumberLegendEntry(int k, int n);
    // A tab's caption changed: rewrites it inside the descriptors that carry it.
    void ChangeCmntFilename(const QString& oldCaption, const QString& newCaption);
    // The comment of entry k is deleted: its entry leaves the text, later ones move up.
    void removeLegendEntry(int k);
    // A comment whose entry was removed came back: its entry is put in again as number k (or
    // after the last one when fewer are left), before the entry that has number k now or else
    // right after the last entry's text, and the later entries move down. Gives back the number
    // it got, 0 when the legend is full (then nothing changes).
    int insertLegendEntry(int k, const QString& commentText, const QString& caption);
    // The comment of entry k was edited: its entry takes the new text.
    void replaceLegendText(int k, const QString& commentText);
    // "New": empties the text and the legend.
    void Clear();

  private:
    struct Entry {
        int descStart;
        int textStart;
        int textLen;
    };
    // Where a change at P falls, for insertions.
    struct Place {
        enum Kind { Before, InText, InDescriptor, After } kind = After;
        int k = 0;
    };
    // What a deletion of R characters at P does to the legend, worked out before anything
    // changes so that No to the question leaves everything as it was.
    struct Removal {
        int P = 1;
        int R = 0;
        int shrunk = 0;  // entry whose text loses characters, 0 for none
        int f = 0;       // first entry removed, or first entry after the change
        int N = 0;       // entries removed
        int B = 0;       // head of f's descriptor left before P
        int E = 0;       // further characters to delete so that removed entries vanish whole
    };

    bool endOfTextRule(const MemoDiff& d) const;
    Place placeInsertion(int P, int X) const;
    Removal planRemoval(int P, int R) const;
    int placeDeletion(const MemoDiff& d) const;
    int descriptorContaining(int P) const;

    void handleInsertion(const MemoDiff& d, const QString& text);
    void handleDeletion(const MemoDiff& d, const QString& text);
    void handleReplacement(const MemoDiff& d, const QString& text);
    bool askRemoval(int N) const;
    void refuse(const MemoDiff& d);
    void restore(const MemoDiff& d);
    void applyRemoval(const Removal& r, int inserted);
    void applyInsertion(const Place& place, int I);
    void finishRemoval(const Removal& r);

    void shiftFrom(int k, int by);
    void rewrite(int position, int removed, const QString& inserted);
    void publishChangedTexts();
    int numberDigits(int k) const;

    std::vector<Entry> m_entries;
    QString m_text;
    bool m_guard = false;
    LegendComments* m_comments = nullptr;
    RewriteSink m_sink;
    QSet<int> m_changedTexts;  // entries whose comments take their text at the end of a change
};
