#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

#include "mail/MailMessage.h"
#include "mailstore/DeliveredLedger.h"
#include "mailstore/MailDatabase.h"

class DataPathSetting;
class Prompts;

// The mail data module: the database in the data folder, the conversion between messages and
// their Outbox, Sent and Attachment rows, and the shared send message Msg. Rows are named by
// their message ID, which the grids read from their current row.
class TSWDM {
  public:
    enum class MailTable { Outbox, Sent };

    // tempFolder is the program's private temporary folder; each load makes its own folder
    // inside it.
    TSWDM(Prompts& prompts, DataPathSetting& dataPath, const QString& tempFolder);
    ~TSWDM();
    TSWDM(const TSWDM&) = delete;
    TSWDM& operator=(const TSWDM&) = delete;

    // Start-up: finds the data folder (asking for one when "DataPath" is empty), opens the
    // tables, and runs the repair when they do not open.
    void DataModuleCreate();
    // Asked once the start-up's "Unable to open some data files." box has closed; false (the
    // program is being stopped) leaves the repair to a later start.
    void setRepairGate(std::function<bool()> gate) { m_repairGate = std::move(gate); }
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

    // The message the Outbox and Sent Items windows send through; the before-delete rule
    // leaves the deleted row's headers in it.
    MailMessage Msg;
    bool MovingToSent() const { return m_movingToSent; }

    // Stores the message as a new row with its attachments, all or nothing. Returns the new
    // ID, or nothing when the message could not be stored (nothing of it is left then, and
    // failure, when given, says why in words for the user).
    std::optional<qint64> StoreMessage(MailTable table, const MailMessage& message,
                                       QString* failure = nullptr);
    // Fills the message from row id; temporary attachments come back as files in a private
    // folder that releaseMessage() removes. Throws ShotwireError on any failure.
    void LoadMessage(MailTable table, qint64 id, MailMessage& message);
    // Moves a sent message from Outbox to Sent under the same ID, attachments untouched; the
    // Sent copy is dated sentAt (now when invalid). False when it stayed in the Outbox, with
    // the reason in failure when given.
    bool MoveMessage(qint64 id, QString* failure = nullptr, const QDateTime& sentAt = {});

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
    void DeleteMessage(MailTable table, qint64 id);
    // Deletes one row as a grid's delete button does, running the before-delete rule.
    void deleteRow(MailTable table, qint64 id);
    // The before-delete rule of Outbox and Sent rows.
    void tbSentBeforeDelete(MailTable table, qint64 id);
    // Copies row id from source to destination with every stored field, the ID included.
    void CopyFields(MailTable source, MailTable destination, qint64 id);

    // True when message id lost an attachment in a repair: it must not go out without asking.
    bool lostAttachments(qint64 id) const;

    void qrDeleteAttachment(qint64 id);
    void qrClearSelected();

    // The size recorded for a message: attachment files that exist plus the body text with
    // a CR LF after each line.
    static qint64 messageSize(const MailMessage& message);
    static QString bodyText(const QStringList& lines);
    static QStringList bodyLines(const QString& text);

  private:
    static QString tableName(MailTable table);
    void requireTables(MailTable table) const;
    qint64 drawMessageId();
    void insertMessageRow(MailTable table, qint64 id, const MailMessage& message);
    void insertAttachmentRow(qint64 id, const MailPart& part, QByteArray& buffer);
    void loadHeaders(MailTable table, qint64 id, MailMessage& message);
    void loadAttachments(qint64 id, MailMessage& message);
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
    bool m_movingToSent = false;
    DeliveredLedger m_delivered;
    std::function<bool()> m_repairGate;
};
