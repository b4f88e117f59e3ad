#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

// Messages a server accepted whose move out of the Outbox did not take place. The record
// lives in a small file of its own beside the database, so the lock or the read-only file
// that stopped the move does not stop the record too; while even that file cannot be written,
// the record lives in memory for the rest of the run. Whatever holds a record here must not
// be delivered again without asking, and the next write that works completes the move.
// An unconfirmed entry is a message the server had whole but never acknowledged: it is not
// sent again without asking either, but nothing moves it, since it may never have arrived.
class DeliveredLedger {
  public:
    enum class Finish { MoveToSent, Delete };
    struct Entry {
        qint64 id = 0;
        QDateTime deliveredAt;
        Finish finish = Finish::MoveToSent;
        bool confirmed = true;
    };

    // The ledger of the database in folder; reading it again when the folder changes.
    void useFolder(const QString& folder);
    const QString& folder() const { return m_folder; }

    // Records a delivery; false when it is kept in memory only.
    bool add(const Entry& entry);
    // Forgets a delivery whose move has been completed (or whose row went otherwise).
    void remove(qint64 id);
    bool contains(qint64 id) const { return m_entries.contains(id); }
    QList<Entry> entries() const { return m_entries.values(); }

    static QString fileName() { return QStringLiteral("Shotwire-delivered.txt"); }

  private:
    void load();
    bool save() const;
    QString path() const;

    QString m_folder;
    QMap<qint64, Entry> m_entries;
};
