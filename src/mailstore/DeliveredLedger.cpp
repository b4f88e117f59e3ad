/*
 * Keeps the ledger as a tab-separated text file in the database folder, one line per entry: the
 * ID, the delivery time, the finish word and, for an unconfirmed entry only, a fourth field.
 * useFolder reloads the map from that file when the folder changes. add and remove change the map
 * first and then rewrite the whole file through save, so the file matches the map after every
 * write that works.
 */
#include "mailstore/DeliveredLedger.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
// A ledger holds a handful of lines; anything larger is not ours and is not read whole.
constexpr qint64 kMaxBytes = 1 << 20;

// Only Finish::Delete writes "delete"; every other value writes "move", which parseLine reads back
// as MoveToSent.
QByteArray finishWord(DeliveredLedger::Finish finish) {
    return finish == DeliveredLedger::Finish::Delete ? QByteArrayLiteral("delete")
                                                     : QByteArrayLiteral("move");
}

const QByteArray kUnconfirmed = QByteArrayLiteral("unconfirmed");

// A line that does not fit is dropped rather than guessed at. For example, an ID, a date, then
// "move" gives a confirmed MoveToSent entry, and a fourth field "unconfirmed" marks it
// unconfirmed. Any other fourth field, a missing field, an ID of zero or below, or an unreadable
// date drops the line. The empty piece after the last newline splits to one field and is dropped
// here.
bool parseLine(const QByteArray& line, DeliveredLedger::Entry& entry) {
    const QList<QByteArray> fields = line.trimmed().split('\t');
    if (fields.size() != 3 && (fields.size() != 4 || fields[3] != kUnconfirmed)) {
        return false;
    }
    entry.confirmed = fields.size() == 3;
    bool numeric = false;
    entry.id = fields[0].toLongLong(&numeric);
    entry.deliveredAt = QDateTime::fromString(QString::fromLatin1(fields[1]), kDateFormat);
    if (!numeric || entry.id <= 0 || !entry.deliveredAt.isValid()) {
        return false;
    }
    if (fields[2] != "move" && fields[2] != "delete") {
        return false;
    }
    entry.finish = fields[2] == "delete" ? DeliveredLedger::Finish::Delete
                                         : DeliveredLedger::Finish::MoveToSent;
    return true;
}

}  // namespace

void DeliveredLedger::useFolder(const QString& folder) {
    // The same folder keeps the in-memory entries, including any that could not be saved; a new
    // folder replaces them with what that folder's file holds.
    if (folder == m_folder) {
        return;
    }
    m_folder = folder;
    load();
}

QString DeliveredLedger::path() const {
    return m_folder.isEmpty() ? QString() : QDir(m_folder).filePath(fileName());
}

void DeliveredLedger::load() {
    m_entries.clear();
    QFile file(path());
    // No folder, or a file that cannot be opened, leaves the ledger empty.
    if (path().isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return;
    }
    // Only the first kMaxBytes are read, so lines past that point are never seen.
    const QByteArray bytes = file.read(kMaxBytes);
    for (const QByteArray& line : bytes.split('\n')) {
        Entry entry;
        if (parseLine(line, entry)) {
            // A later line with the same ID replaces an earlier one.
            m_entries.insert(entry.id, entry);
        }
    }
}

bool DeliveredLedger::save() const {
    if (path().isEmpty()) {
        return false;
    }
    // An empty ledger is stored as no file; this succeeds when the file is already gone.
    if (m_entries.isEmpty()) {
        return !QFile::exists(path()) || QFile::remove(path());
    }
    QByteArray bytes;
    for (const Entry& entry : m_entries) {
        bytes += QByteArray::number(entry.id) + '\t' +
                 entry.deliveredAt.toString(kDateFormat).toLatin1() + '\t' +
                 finishWord(entry.finish) + (entry.confirmed ? QByteArray() : '\t' + kUnconfirmed) +
                 '\n';
    }
    // QSaveFile writes a temporary file and renames it on commit, so a failed write leaves the
    // previous ledger in place.
    QSaveFile file(path());
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

bool DeliveredLedger::add(const Entry& entry) {
    // The map changes before the save, so a failed save still keeps the entry in memory.
    m_entries.insert(entry.id, entry);
    return save();
}

void DeliveredLedger::remove(qint64 id) {
    if (m_entries.remove(id) > 0) {
        save();  // a stale line only costs a look at a row that is gone
    }
}
