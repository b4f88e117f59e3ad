#include "compose/LegendModel.h"

#include <QtGlobal>
#include <algorithm>

#include "compose/LegendComments.h"
#include "compose/MemoDiff.h"
#include "util/Prompts.h"
#include "util/SoftBreaks.h"

namespace {

const QString kWarningTitle = QStringLiteral("Warning!");

// Sets a flag for the lifetime of the object, also when the rewrite sink throws.
class FlagScope {
  public:
    explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

  private:
    bool& m_flag;
};

// The text field turns every lone CR or LF into a line break of its own; the legend keeps
// its positions right only if such a break already is the CR LF the field gives back.
QString withCrLfBreaks(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            out += QStringLiteral("\r\n");
            ++i;
        } else if (c == u'\r' || c == u'\n') {
            out += QStringLiteral("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}

// A descriptor stays on one line whatever the caption holds.
QString oneLine(QString caption) {
    caption.replace(u'\r', u' ');
    caption.replace(u'\n', u' ');
    return caption;
}

}  // namespace

LegendModel::LegendModel(LegendComments* comments) : m_comments(comments) {}

QString LegendModel::Descriptor(int k, const QString& caption) {
    return QStringLiteral("\r\n") + QString::number(k) + QStringLiteral(". (") + oneLine(caption) +
           QStringLiteral(") : ");
}

QString LegendModel::LegendText(const QString& commentText) {
    return withCrLfBreaks(SoftBreaks::RemoveSoftBreaks(commentText));
}

int LegendModel::AddCmntToMemo(int legendNumber, const QString& commentText,
                               const QString& caption) {
    if (legendNumber > 0) {
        return legendNumber;
    }
    if (isFull()) {
        return 0;
    }
    const int k = LegendCount() + 1;
    const QString descriptor = Descriptor(k, caption);
    const QString prepared = LegendText(commentText);
    const int descStart = int(m_text.size()) + 1;
    rewrite(descStart, 0, descriptor + prepared);
    m_entries.push_back({descStart, descStart + int(descriptor.size()), int(prepared.size())});
    return k;
}

void LegendModel::takeText(const QString& text) {
    if (m_guard) {
        m_text = text;
        return;
    }
    const MemoDiff d = MemoDiff::between(m_text, text);
    if (d.identical() || (d.pure() && endOfTextRule(d))) {
        m_text = text;
        return;
    }
    if (!d.pure()) {
        handleReplacement(d, text);
    } else if (d.newLength > d.oldLength) {
        handleInsertion(d, text);
    } else {
        handleDeletion(d, text);
    }
}

// Two characters added at the very end (the Enter key after the last entry), or removed
// there again, belong to no entry.
bool LegendModel::endOfTextRule(const MemoDiff& d) const {
    if (d.longerLength() != d.P + 1) {
        return false;
    }
    if (m_entries.empty()) {
        return true;
    }
    const Entry& last = m_entries.back();
    return d.P >= last.textStart + last.textLen;
}

LegendModel::Place LegendModel::placeInsertion(int P, int X) const {
    for (int k = 1; k <= LegendCount(); ++k) {
        const Entry& e = m_entries[k - 1];
        // The "+ 1" lets a line break typed in front of a descriptor's line break, which the
        // comparison cannot place exactly, count as typed before the entry.
        if (X <= e.descStart + 1) {
            return {Place::Before, k};
        }
        if (e.textStart <= P && P <= e.textStart + e.textLen) {
            return {Place::InText, k};
        }
        if (e.descStart + 1 < P && P < e.textStart) {
            return {Place::InDescriptor, k};
        }
    }
    return {};
}

int LegendModel::descriptorContaining(int P) const {
    for (int k = 1; k <= LegendCount(); ++k) {
        const Entry& e = m_entries[k - 1];
        if (e.descStart + 1 < P && P < e.textStart) {
            return k;
        }
    }
    return 0;
}

LegendModel::Removal LegendModel::planRemoval(int P, int R) const {
    Removal r;
    r.P = P;
    r.R = R;
    r.f = LegendCount() + 1;
    for (int k = 1; k <= LegendCount(); ++k) {
        const Entry& e = m_entries[k - 1];
        if (e.textStart <= P && P <= e.textStart + e.textLen) {
            r.shrunk = k;
            r.f = k + 1;
            break;
        }
        if (e.descStart >= P) {
            r.f = k;
            break;
        }
        if (P < e.textStart) {  // inside the descriptor
            r.B = P - e.descStart;
            r.f = k;
            break;
        }
    }
    int last = 0;
    for (int i = 1; i <= LegendCount(); ++i) {
        const Entry& e = m_entries[i - 1];
        if (P < e.textStart && e.descStart < P + R - 1) {
            if (r.N == 0) {
                r.f = i;
            }
            ++r.N;
            last = i;
        }
    }
    if (r.N > 0) {
        const Entry& l = m_entries[last - 1];
        r.E = r.B + std::max(0, l.textStart + l.textLen - P - R);
    }
    return r;
}

// A removed run can often lie in several places that leave the same text: removing a blank
// line right above an entry reads like removing the line break that opens its descriptor, and
// removing an entry from its line break on reads like removing it from its number on together
// with the next entry's line break. The first difference points at the rightmost place; when
// one a little further left takes fewer entries (and fewer extra characters) with it, the
// user meant that one.
int LegendModel::placeDeletion(const MemoDiff& d) const {
    constexpr int kReach = 64;
    const int R = d.oldLength - d.newLength;
    const auto cost = [&](int s) {
        const Removal r = planRemoval(s, R);
        return std::pair(r.N, r.E);
    };
    int best = d.P;
    auto lowestCost = cost(d.P);
    const int lowest = std::max({1, d.newLength - d.tail + 1, d.P - kReach});
    // 0-based: the run would cut a CR LF in two at index i.
    const auto splits = [&](qsizetype i) {
        return i > 0 && i < m_text.size() && m_text.at(i - 1) == u'\r' && m_text.at(i) == u'\n';
    };
    for (int s = d.P - 1; s >= lowest && lowestCost.first > 0; --s) {
        if (splits(s - 1) || splits(s - 1 + R)) {
            continue;
        }
        const auto c = cost(s);
        if (c < lowestCost) {
            best = s;
            lowestCost = c;
        }
    }
    return best;
}

void LegendModel::handleInsertion(const MemoDiff& d, const QString& text) {
    const Place place = placeInsertion(d.P, d.X());
    if (place.kind == Place::InDescriptor) {
        refuse(d);
        return;
    }
    m_text = text;
    applyInsertion(place, d.newLength - d.oldLength);
    publishChangedTexts();
}

void LegendModel::handleDeletion(const MemoDiff& d, const QString& text) {
    const Removal r = planRemoval(placeDeletion(d), d.oldLength - d.newLength);
    if (r.N > 0 && !askRemoval(r.N)) {
        restore(d);
        return;
    }
    m_text = text;
    applyRemoval(r, 0);
    finishRemoval(r);
    publishChangedTexts();
}

// Characters replaced by others (typing over a selection, pasting, dropping): the replaced
// run is removed as a deletion would remove it, then the new characters are inserted where
// it began. Replacing characters inside one descriptor is typing in it and is refused.
void LegendModel::handleReplacement(const MemoDiff& d, const QString& text) {
    const int tail = d.disjointTail();
    const int oldEnd = d.oldLength - tail + 1;
    const int newEnd = d.newLength - tail + 1;
    const int k = descriptorContaining(d.P);
    if (k > 0 && (d.newLength >= d.oldLength || oldEnd - 1 < TextStart(k))) {
        refuse(d);
        return;
    }
    const Removal r = planRemoval(d.P, oldEnd - d.P);
    if (r.N > 0 && !askRemoval(r.N)) {
        restore(d);
        return;
    }
    m_text = text;
    const int inserted = newEnd - d.P;
    applyRemoval(r, inserted);
    const int at = d.P - r.B;
    const Place place = placeInsertion(at, at);
    // A removal never leaves its start inside a remaining descriptor.
    Q_ASSERT(place.kind != Place::InDescriptor);
    applyInsertion(place, inserted);
    finishRemoval(r);
    publishChangedTexts();
}

bool LegendModel::askRemoval(int N) const {
    const QString question =
        QStringLiteral("You will remove %1 comment(s) from the text area\r\nContinue?").arg(N);
    return Prompts::instance().message({Prompts::Kind::Confirmation,
                                        kWarningTitle,
                                        question,
                                        {Prompts::Button::Yes, Prompts::Button::No},
                                        Prompts::Button::No}) == Prompts::Button::Yes;
}

void LegendModel::refuse(const MemoDiff& d) {
    Prompts::instance().message(
        {Prompts::Kind::Warning,
         kWarningTitle,
         QStringLiteral("You cannot insert text in the comment descriptor!"),
         {Prompts::Button::Ok},
         Prompts::Button::Ok});
    restore(d);
}

// The field shows `text`; put back the old text over the changed run only, so that the
// field keeps the rest (and the reader's place in it).
void LegendModel::restore(const MemoDiff& d) {
    const int tail = d.disjointTail();
    const int oldEnd = d.oldLength - tail + 1;
    const int newEnd = d.newLength - tail + 1;
    const FlagScope guard(m_guard);
    if (m_sink) {
        m_sink({d.P, newEnd - d.P, m_text.mid(d.P - 1, oldEnd - d.P), true});
    }
}

void LegendModel::applyInsertion(const Place& place, int I) {
    if (place.kind == Place::Before) {
        shiftFrom(place.k, I);
    } else if (place.kind == Place::InText) {
        m_entries[place.k - 1].textLen += I;
        shiftFrom(place.k + 1, I);
        m_changedTexts.insert(place.k);
    }
}

// Positions are those of the text without the `inserted` characters a replacement put at P.
void LegendModel::applyRemoval(const Removal& r, int inserted) {
    if (r.shrunk > 0) {
        Entry& e = m_entries[r.shrunk - 1];
        const bool withinText = r.P + r.R - 1 <= e.textStart + e.textLen - 1;
        e.textLen = withinText ? e.textLen - r.R : r.P - e.textStart;
        m_changedTexts.insert(r.shrunk);
    }
    if (r.N == 0) {
        shiftFrom(r.f, -r.R);
        return;
    }
    const int rest = r.E - r.B;  // what was left of the last removed entry after the run
    if (inserted == 0) {
        if (r.E > 0) {
            rewrite(r.P - r.B, r.E, QString());
        }
    } else {
        if (rest > 0) {
            rewrite(r.P + inserted, rest, QString());
        }
        if (r.B > 0) {
            rewrite(r.P - r.B, r.B, QString());
        }
    }
    const int count = LegendCount();
    for (int j = r.f + r.N; j <= count; ++j) {
        const Entry& from = m_entries[j - 1];
        m_entries[j - r.N - 1] = {from.descStart - r.R - r.E, from.textStart - r.R - r.E,
                                  from.textLen};
    }
    m_entries.resize(count - r.N);
}

void LegendModel::finishRemoval(const Removal& r) {
    if (r.N == 0) {
        return;
    }
    for (int n = LegendCount(); n >= r.f; --n) {
        RenumberLegendEntry(n, n);
    }
    if (m_comments) {
        m_comments->dropNumbers(r.f, r.N);
        if (LegendCount() == 0) {
            m_comments->clearNumbers();
        }
    }
}

void LegendModel::publishChangedTexts() {
    QList<int> changed(m_changedTexts.begin(), m_changedTexts.end());
    m_changedTexts.clear();
    std::sort(changed.begin(), changed.end());
    if (!m_comments) {
        return;
    }
    for (int k : changed) {
        if (k >= 1 && k <= LegendCount()) {
            m_comments->setEntryText(k, entryText(k));
        }
    }
}

// The number written is followed by its "."; the caption after it may hold dots of its own.
void LegendModel::RenumberLegendEntry(int k, int n) {
    if (k < 1 || k > LegendCount()) {
        return;
    }
    Entry& e = m_entries[k - 1];
    qsizetype end = e.descStart + 1;  // index of the first digit
    while (end < m_text.size() && m_text.at(end) >= u'0' && m_text.at(end) <= u'9') {
        ++end;
    }
    const int oldLength = int(end + 1 - (e.descStart - 1));
    const QString number = QStringLiteral("\r\n") + QString::number(n) + u'.';
    if (QStringView(m_text).mid(e.descStart - 1, oldLength) == number) {
        return;
    }
    rewrite(e.descStart, oldLength, number);
    const int delta = int(number.size()) - oldLength;
    e.textStart += delta;
    shiftFrom(k + 1, delta);
}

int LegendModel::numberDigits(int k) const {
    return int(QString::number(k).size());
}

void LegendModel::ChangeCmntFilename(const QString& oldCaption, const QString& newCaption) {
    const QString from = oneLine(oldCaption);
    const QString to = oneLine(newCaption);
    if (from == to) {
        return;
    }
    for (int k = 1; k <= LegendCount(); ++k) {
        Entry& e = m_entries[k - 1];
        // The caption lies between "(" after the number and ") : " before the text.
        const int captionStart = e.descStart + 2 + numberDigits(k) + 3;
        const int captionLength = e.textStart - 4 - captionStart;
        if (QStringView(m_text).mid(captionStart - 1, captionLength) != from) {
            continue;
        }
        rewrite(captionStart, captionLength, to);
        const int delta = int(to.size() - from.size());
        e.textStart += delta;
        shiftFrom(k + 1, delta);
    }
}

void LegendModel::removeLegendEntry(int k) {
    if (k < 1 || k > LegendCount()) {
        return;
    }
    for (int j = LegendCount(); j >= k + 1; --j) {
        RenumberLegendEntry(j, j - 1);
    }
    const Entry e = m_entries[k - 1];
    const int D = e.textStart - e.descStart + e.textLen;
    rewrite(e.descStart, D, QString());
    m_entries.erase(m_entries.begin() + (k - 1));
    shiftFrom(k, -D);
    if (m_comments) {
        m_comments->dropNumbers(k, 1);
    }
}

int LegendModel::insertLegendEntry(int k, const QString& commentText, const QString& caption) {
    if (isFull() || k < 1) {
        return 0;
    }
    k = std::min(k, LegendCount() + 1);
    int at = int(m_text.size()) + 1;
    if (k <= LegendCount()) {
        at = m_entries[k - 1].descStart;
    } else if (k > 1) {
        const Entry& last = m_entries[k - 2];
        at = last.textStart + last.textLen;
    }
    const QString descriptor = Descriptor(k, caption);
    const QString prepared = LegendText(commentText);
    const int length = int(descriptor.size() + prepared.size());
    rewrite(at, 0, descriptor + prepared);
    shiftFrom(k, length);
    m_entries.insert(m_entries.begin() + (k - 1),
                     {at, at + int(descriptor.size()), int(prepared.size())});
    if (m_comments) {
        m_comments->raiseNumbers(k);
    }
    for (int n = LegendCount(); n > k; --n) {
        RenumberLegendEntry(n, n);
    }
    return k;
}

void LegendModel::replaceLegendText(int k, const QString& commentText) {
    if (k < 1 || k > LegendCount()) {
        return;
    }
    const QString prepared = LegendText(commentText);
    Entry& e = m_entries[k - 1];
    if (QStringView(m_text).mid(e.textStart - 1, e.textLen) == prepared) {
        return;
    }
    rewrite(e.textStart, e.textLen, prepared);
    const int delta = int(prepared.size()) - e.textLen;
    e.textLen = int(prepared.size());
    shiftFrom(k + 1, delta);
}

void LegendModel::Clear() {
    if (!m_text.isEmpty()) {
        rewrite(1, int(m_text.size()), QString());
    }
    m_entries.clear();
    if (m_comments) {
        m_comments->clearNumbers();
    }
}

void LegendModel::shiftFrom(int k, int by) {
    if (by == 0) {
        return;
    }
    for (int j = std::max(k, 1); j <= LegendCount(); ++j) {
        m_entries[j - 1].descStart += by;
        m_entries[j - 1].textStart += by;
    }
}

void LegendModel::rewrite(int position, int removed, const QString& inserted) {
    const FlagScope guard(m_guard);
    m_text.replace(position - 1, removed, inserted);
    if (m_sink) {
        m_sink({position, removed, inserted, false});
    }
}
