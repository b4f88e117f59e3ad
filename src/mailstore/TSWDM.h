#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "mail/MailMessage.h"
#include "mailstore/DeliveredLedger.h"
#include "mailstore/MailDatabase.h"
#include "mailstore/StoredMessages.h"

class DataPathSetting;
class Prompts;
class QObject;
class StoreWorker;

// The mail store: the database in the data folder, the conversion between messages and
// their Outbox, Sent and Attachment rows, and the address book's ticks. Rows are named by
// their message ID, which the grids read from their current row. Large attachments are
// stored and loaded by a worker on a connection of its own, so the window keeps painting.
class TSWDM {
  public:
    using MailTable = MailSchema::Table;
    using Stored = std::function<void(std::optional<qint64> id, const QString& failure)>;
    using Loaded = std::function<void(MailMessage message, const QString& failure)>;

    // tempFolder is the program's private temporary folder; each load makes its own folder
    // inside it.
    TSWDM(Prompts& prompts, DataPathSetting& dataPath, const QString& tempFolder);
    ~TSWDM();
    TSWDM(const TSWDM&) = delete;
    TSWDM& operator=(const TSWDM&) = delete;

    // Start-up: finds the data folder (asking for one when "DataPath" is empty), opens the
    // tables, and runs repair when they do not open.
    void open();
    // Asked once the start-up's "Unable to open some data files." box has closed; false (the
    // program is being stopped) leaves the repair to a later start.
    void setRepairGate(std::function<bool()> gate) { m_repairGate = std::move(gate); }
    // The start-up's repair of tables that did not open; the maintenance commands live above
    // the store, so whoever builds it hands the repair in.
    void setRepair(std::function<void()> repair) { m_repair = std::move(repair); }
    // Where a new user's data folder is offered: the XDG data folder + "Shotwire".
    static QString defaultDataFolder();

    // Opens the four tables in start-up order; true when all four opened.
    bool openTables();
    // True when every table is open; the mail windows check this before use.
    bool isUsable() const { return m_db.allOpen(); }
    // What the mail parts say when the store cannot be used: a second line names the folder
    // and what is wrong there.
    QString unavailableText() const;
    QString dataFolder() const { return m_db.folder(); }
    MailDatabase& database() { return m_db; }
    Prompts& prompts() { return m_prompts; }
    DataPathSetting& dataPathSetting() { return m_dataPath; }

    // Stores the message as a new row with its attachments, all or nothing. Returns the new
    // ID, or nothing when the message could not be stored (nothing of it is left then, and
    // failure, when given, says why in words for the user).
    std::optional<qint64> storeMessage(MailTable table, const MailMessage& message,
                                       QString* failure = nullptr);
    // The same on the worker: done is called on context's thread once the row is written (or
    // not); it is not called when context has gone.
    void storeMessageThen(MailTable table, const MailMessage& message, QObject* context,
                          Stored done);
    // Fills the message from row id; temporary attachments come back as files in a private
    // folder that releaseMessage() removes. Throws ShotwireError on any failure.
    void loadMessage(MailTable table, qint64 id, MailMessage& message);
    // The same on the worker; failure is empty when the message loaded.
    void loadMessageThen(MailTable table, qint64 id, QObject* context, Loaded done);
    // Moves a sent message from Outbox to Sent under the same ID, attachments untouched; the
    // Sent copy is dated sentAt (now when invalid). False when it stayed in the Outbox, with
    // the reason in failure when given.
    bool moveMessage(qint64 id, QString* failure = nullptr, const QDateTime& sentAt = {});

    // Around a run of sends and moves: the moves' commits are written whole, as ever, but
    // synced to disk once at the run's end (see MailDatabase::deferSyncs). Until then a
    // power cut may put a moved message back in the Outbox, never in both tables nor in
    // neither, as a crash between the server's acceptance and the move does anyway.
    void beginSendRun() { m_db.deferSyncs(); }
    void endSendRun() { m_db.syncDeferred(); }

    // A message the server accepted but that is still in the Outbox because its move or
    // delete failed: it is recorded so that no send takes it for a queued one. The result is
    // empty when the record is safe on disk, else a sentence saying it lives in memory only.
    QString markDelivered(qint64 id, DeliveredLedger::Finish finish);
    // The same for a message the server had whole but never acknowledged: it is not sent
    // again without asking, and it stays in the Outbox, since it may not have arrived.
    QString markPossiblyDelivered(qint64 id, DeliveredLedger::Finish finish);
    bool wasDelivered(qint64 id);
    // The Outbox's IDs in the order the rows were added, as its grid shows them; none when
    // the table cannot be read, and then why in *failure.
    QList<qint64> queuedIds(QString* failure = nullptr);
    // Completes the moves and deletes that failed after delivery, where the database takes
    // them now. Returns how each completed one finished.
    QList<DeliveredLedger::Finish> completeDeliveries();
    // Deletes the message and its attachments. Throws ShotwireError on failure.
    void deleteMessage(MailTable table, qint64 id);
    // Deletes one row as a grid's delete button does, its attachments with it.
    void deleteRow(MailTable table, qint64 id);

    // True when message id lost an attachment in a repair: it must not go out without asking.
    bool lostAttachments(qint64 id) const;

    void deleteAttachments(qint64 id);
    // The addresses of the address book's ticked rows, in table order. Throws ShotwireError.
    QStringList tickedAddresses();
    // Unticks every address in the address book. Throws ShotwireError.
    void clearRecipientTicks();

    static qint64 messageSize(const MailMessage& message) {
        return StoredMessages::messageSize(message);
    }
    static QString bodyText(const QStringList& lines) { return StoredMessages::bodyText(lines); }
    static QStringList bodyLines(const QString& text) { return StoredMessages::bodyLines(text); }

  private:
    // Whether a row's delete takes its attachments: not when a move gave them to the Sent
    // copy.
    enum class Attachments { Delete, Keep };

    void requireTables(MailTable table) const;
    void requireRecipients() const;
    void removeRow(MailTable table, qint64 id, Attachments attachments);
    void copyFields(MailTable source, MailTable destination, qint64 id);
    StoredMessages records();
    StoreWorker& worker();
    // The window connection's settings that the worker's connection takes over per job.
    QStringList workerSettings() const;
    template <typename Work>
    void inTransaction(Work work);

    DeliveredLedger& ledger();
    QString record(const DeliveredLedger::Entry& entry);
    // Throws ShotwireError when the Outbox cannot be read.
    bool outboxHolds(qint64 id);

    Prompts& m_prompts;
    DataPathSetting& m_dataPath;
    QString m_tempFolder;
    MailDatabase m_db;
    DeliveredLedger m_delivered;
    std::function<bool()> m_repairGate;
    std::function<void()> m_repair;
    std::unique_ptr<StoreWorker> m_worker;
};
