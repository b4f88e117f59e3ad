#include "mailstore/TSWDM.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "mail/AddressList.h"
#include "mailstore/DamagedMessages.h"
#include "mailstore/DataPathSetting.h"
#include "mailstore/DatabaseMaintenance.h"
#include "mailstore/LoadFolder.h"
#include "mailstore/ReleaseMessage.h"
#include "mailstore/SqlStatement.h"
#include "mailstore/StoreFailure.h"
#include "util/Paths.h"
#include "util/Prompts.h"
#include "util/ShotwireError.h"

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString now() {
    return QDateTime::currentDateTime().toString(kDateFormat);
}

QDateTime parseDate(const QVariant& value) {
    const QString text = value.toString();
    QDateTime date = QDateTime::fromString(text, kDateFormat);
    return date.isValid() ? date : QDateTime::fromString(text, Qt::ISODate);
}

// Reads the file into buffer, whose memory is reused from one attachment to the next: fresh
// memory is dear here, and a message may carry many large files.
void readWholeFile(const QString& path, QByteArray& buffer) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw ShotwireError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    }
    buffer.resize(file.size());
    if (file.read(buffer.data(), buffer.size()) != buffer.size() || !file.atEnd()) {
        throw ShotwireError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    }
}

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.close();
        QFile::remove(path);
        throw ShotwireError(QStringLiteral("Cannot write %1: %2").arg(path, reason));
    }
}

QString storeFailureText(const ShotwireError& error, const QString& folder) {
    return StoreFailure::describe(error, QDir::toNativeSeparators(folder));
}

// Parts of an earlier load leave the message; their files are their releaser's business.
void dropAttachmentParts(MailMessage& message) {
    message.parts.removeIf([](const MailPart& part) { return part.isAttachment(); });
}

}  // namespace

TSWDM::TSWDM(Prompts& prompts, DataPathSetting& dataPath, const QString& tempFolder)
    : m_prompts(prompts), m_dataPath(dataPath), m_tempFolder(tempFolder) {}

TSWDM::~TSWDM() = default;

QString TSWDM::defaultDataFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Shotwire"));
}

void TSWDM::DataModuleCreate() {
    QString folder = m_dataPath.readDataPath();
    bool chosenNow = false;
    if (folder.isEmpty()) {
        // Made beforehand so the dialog can show it and a new user only presses OK.
        const QString offered = defaultDataFolder();
        QDir().mkpath(offered);
        const std::optional<QString> picked =
            m_prompts.folder(QStringLiteral("Select a data folder"), offered);
        if (picked && !picked->isEmpty()) {
            folder = *picked;
            m_dataPath.writeDataPath(folder);
            chosenNow = true;
        }
    }
    if (folder.isEmpty()) {
        m_prompts.error(QStringLiteral("Unable to locate data files."));
        return;
    }
    m_db.connect(folder);
    if (chosenNow && !QFileInfo::exists(m_db.filePath())) {
        m_db.create();  // a folder just chosen starts with an empty database, no repair
    }
    if (!openTables()) {
        m_prompts.error(QStringLiteral("Unable to open some data files.\r") + m_db.whyNotOpen() +
                        QStringLiteral("\rShotwire will try to repair them."));
        if (!m_repairGate || m_repairGate()) {
            DatabaseMaintenance(*this).Repair();
        }
    }
    completeDeliveries();
}

bool TSWDM::openTables() {
    bool all = true;
    for (MailSchema::Table table : MailSchema::kOpenOrder) {
        all = m_db.openTable(table) && all;
    }
    return all;
}

QString TSWDM::unavailableText() const {
    return m_db.folder().isEmpty()
               ? QStringLiteral("Unable to locate data files.")
               : QStringLiteral("Unable to open some data files.\r") + m_db.whyNotOpen();
}

QString TSWDM::tableName(MailTable table) {
    return table == MailTable::Outbox ? QStringLiteral("Outbox") : QStringLiteral("Sent");
}

void TSWDM::requireTables(MailTable table) const {
    const auto schemaTable =
        table == MailTable::Outbox ? MailSchema::Table::Outbox : MailSchema::Table::Sent;
    if (!m_db.isOpen(schemaTable) || !m_db.isOpen(MailSchema::Table::Attachment)) {
        throw ShotwireError(unavailableText());
    }
}

template <typename Work>
void TSWDM::inTransaction(Work work) {
    const bool outer = !m_db.inTransaction();
    if (outer) {
        m_db.begin();
    }
    try {
        work();
        if (outer) {
            m_db.commit();
        }
    } catch (...) {
        if (outer && m_db.inTransaction()) {
            m_db.rollback();
        }
        throw;
    }
}

qint64 TSWDM::messageSize(const MailMessage& message) {
    qint64 size = 0;
    for (const MailPart& part : message.parts) {
        if (part.isAttachment()) {
            size += std::max<qint64>(0, Paths::FileSizeOf(part.storedPath));
        }
    }
    return size + bodyText(message.body).size();
}

QString TSWDM::bodyText(const QStringList& lines) {
    QString text;
    for (const QString& line : lines) {
        text += line + QStringLiteral("\r\n");
    }
    return text;
}

QStringList TSWDM::bodyLines(const QString& text) {
    if (text.isEmpty()) {
        return {};
    }
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (text.endsWith(QStringLiteral("\r\n"))) {
        lines.removeLast();
    }
    return lines;
}

std::optional<qint64> TSWDM::StoreMessage(MailTable table, const MailMessage& message,
                                          QString* failure) {
    qint64 id = 0;
    try {
        requireTables(table);
        inTransaction([&] {
            id = drawMessageId();
            insertMessageRow(table, id, message);
            QByteArray buffer;
            for (const MailPart& part : message.parts) {
                if (part.isAttachment()) {
                    insertAttachmentRow(id, part, buffer);
                }
            }
        });
    } catch (const ShotwireError& e) {
        if (failure) {
            *failure = storeFailureText(e, m_db.folder());
        }
        return std::nullopt;  // rolled back whole
    }
    completeDeliveries();  // the database takes writes again
    return id;
}

qint64 TSWDM::drawMessageId() {
    // Never below an ID in use, should the sequence ever fall behind the rows.
    SqlStatement::run(m_db.handle(),
                      QStringLiteral("UPDATE MessageSequence SET LastID = 1 + max(LastID, "
                                     "(SELECT coalesce(max(ID), 0) FROM Outbox), "
                                     "(SELECT coalesce(max(ID), 0) FROM Sent))"));
    const QVariant id =
        SqlStatement::scalar(m_db.handle(), QStringLiteral("SELECT LastID FROM MessageSequence"));
    if (!id.isValid()) {
        throw ShotwireError(QStringLiteral("Mail database: the message sequence is missing"));
    }
    return id.toLongLong();
}

void TSWDM::insertMessageRow(MailTable table, qint64 id, const MailMessage& message) {
    SqlStatement(m_db.handle(),
                 QStringLiteral("INSERT INTO %1 (ID, \"From\", Too, Subject, Body, Date, Size) "
                                "VALUES (:id, :from, :too, :subject, :body, :date, :size)")
                     .arg(tableName(table)))
        .bind(QStringLiteral(":id"), id)
        .bind(QStringLiteral(":from"), AddressList::mailboxText(message.from))
        .bind(QStringLiteral(":too"), AddressList::recipientsText(message.recipients))
        .bind(QStringLiteral(":subject"), message.subject)
        .bind(QStringLiteral(":body"), bodyText(message.body))
        .bind(QStringLiteral(":date"), now())
        .bind(QStringLiteral(":size"), messageSize(message))
        .exec();
}

void TSWDM::insertAttachmentRow(qint64 id, const MailPart& part, QByteArray& buffer) {
    QString name = part.fileName;
    QByteArray body("");  // empty, not NULL, for a file kept outside the database
    if (part.isTemporary()) {
        name = QLatin1Char(':') + QFileInfo(part.fileName).fileName();
        readWholeFile(part.storedPath, buffer);
        body = buffer;  // shared, not copied; released with the statement below
    }
    SqlStatement(m_db.handle(),
                 QStringLiteral("INSERT INTO Attachment (EmailID, AttachmentFileName, "
                                "AttachmentBody) VALUES (:id, :name, :body)"))
        .bind(QStringLiteral(":id"), id)
        .bind(QStringLiteral(":name"), name)
        .bind(QStringLiteral(":body"), body)
        .exec();
}

void TSWDM::LoadMessage(MailTable table, qint64 id, MailMessage& message) {
    requireTables(table);
    loadHeaders(table, id, message);
    dropAttachmentParts(message);
    try {
        loadAttachments(id, message);
    } catch (...) {
        releaseMessage(message);
        throw;
    }
}

void TSWDM::loadHeaders(MailTable table, qint64 id, MailMessage& message) {
    SqlStatement row(m_db.handle(),
                     QStringLiteral("SELECT \"From\", Too, Subject, Body, Date FROM %1 "
                                    "WHERE ID = :id")
                         .arg(tableName(table)));
    row.bind(QStringLiteral(":id"), id).exec();
    if (!row.next()) {
        throw ShotwireError(
            QStringLiteral("Message %1 is not in %2.").arg(id).arg(tableName(table)));
    }
    message.from = AddressList::parseMailbox(row.value(0).toString());
    message.recipients = AddressList::parseRecipients(row.value(1).toString());
    message.subject = row.value(2).toString();
    message.body = bodyLines(row.value(3).toString());
    message.date = parseDate(row.value(4));
}

void TSWDM::loadAttachments(qint64 id, MailMessage& message) {
    SqlStatement rows(m_db.handle(),
                      QStringLiteral("select * from Attachment where EmailID = :ID order by ID"));
    rows.bind(QStringLiteral(":ID"), id).exec();
    QString folder;
    while (rows.next()) {
        const QString stored = rows.value(QStringLiteral("AttachmentFileName")).toString();
        MailPart part;
        if (stored.startsWith(QLatin1Char(':'))) {
            if (folder.isEmpty()) {
                folder = LoadFolder::make(m_tempFolder);
            }
            const QString path = LoadFolder::fileFor(folder, stored.mid(1));
            part.kind = MailPart::Kind::TemporaryAttachment;
            part.storedPath = part.fileName = path;
            message.parts << part;  // before the write, so a failure releases the folder
            writeWholeFile(path, rows.value(QStringLiteral("AttachmentBody")).toByteArray());
        } else {
            part.kind = MailPart::Kind::Attachment;
            part.storedPath = part.fileName = stored;
            message.parts << part;
        }
    }
}

bool TSWDM::MoveMessage(qint64 id, QString* failure, const QDateTime& sentAt) {
    const QString date =
        (sentAt.isValid() ? sentAt : QDateTime::currentDateTime()).toString(kDateFormat);
    try {
        requireTables(MailTable::Outbox);
        requireTables(MailTable::Sent);
        m_movingToSent = true;
        inTransaction([&] {
            CopyFields(MailTable::Outbox, MailTable::Sent, id);
            SqlStatement(m_db.handle(),
                         QStringLiteral("UPDATE Sent SET Date = :date WHERE ID = :id"))
                .bind(QStringLiteral(":date"), date)
                .bind(QStringLiteral(":id"), id)
                .exec();
            deleteRow(MailTable::Outbox, id);
        });
        m_movingToSent = false;
        return true;
    } catch (const ShotwireError& e) {
        m_movingToSent = false;
        if (failure) {
            *failure = storeFailureText(e, m_db.folder());
        }
        return false;
    }
}

DeliveredLedger& TSWDM::ledger() {
    m_delivered.useFolder(m_db.folder());
    return m_delivered;
}

QString TSWDM::markDelivered(qint64 id, DeliveredLedger::Finish finish) {
    return record({id, QDateTime::currentDateTime(), finish, true});
}

QString TSWDM::markPossiblyDelivered(qint64 id, DeliveredLedger::Finish finish) {
    return record({id, QDateTime::currentDateTime(), finish, false});
}

QString TSWDM::record(const DeliveredLedger::Entry& entry) {
    if (ledger().add(entry)) {
        return QString();
    }
    return QStringLiteral(
               "Shotwire cannot write to %1 either: until it ends, it will not send "
               "this message again without asking, but after a restart it may.")
        .arg(QDir::toNativeSeparators(m_db.folder()));
}

bool TSWDM::wasDelivered(qint64 id) {
    return ledger().contains(id);
}

bool TSWDM::outboxHolds(qint64 id) {
    requireTables(MailTable::Outbox);
    SqlStatement row(m_db.handle(), QStringLiteral("SELECT 1 FROM Outbox WHERE ID = :id"));
    row.bind(QStringLiteral(":id"), id).exec();
    return row.next();
}

QList<qint64> TSWDM::queuedIds(QString* failure) {
    QList<qint64> ids;
    try {
        requireTables(MailTable::Outbox);
        // The rowid keeps the order in which the rows were added.
        SqlStatement rows(m_db.handle(), QStringLiteral("SELECT ID FROM Outbox ORDER BY rowid"));
        rows.exec();
        while (rows.next()) {
            ids << rows.value(0).toLongLong();
        }
    } catch (const ShotwireError& error) {
        ids.clear();
        if (failure != nullptr) {
            *failure = QString::fromUtf8(error.what());
        }
    }
    return ids;
}

QList<DeliveredLedger::Finish> TSWDM::completeDeliveries() {
    QList<DeliveredLedger::Finish> done;
    if (!isUsable()) {
        return done;
    }
    for (const DeliveredLedger::Entry& entry : ledger().entries()) {
        try {
            if (!outboxHolds(entry.id)) {
                ledger().remove(entry.id);  // moved or deleted by other means
                continue;
            }
            if (!entry.confirmed) {
                continue;  // only the user's answer to the next send decides
            }
            if (entry.finish == DeliveredLedger::Finish::Delete) {
                DeleteMessage(MailTable::Outbox, entry.id);
            } else if (!MoveMessage(entry.id, nullptr, entry.deliveredAt)) {
                continue;
            }
            ledger().remove(entry.id);
            done << entry.finish;
        } catch (const ShotwireError&) {
            // Still refused: the record stays for the next write that works.
        }
    }
    return done;
}

void TSWDM::CopyFields(MailTable source, MailTable destination, qint64 id) {
    const QString fields = QStringLiteral("ID, \"From\", Too, Subject, Body, Date, Size");
    SqlStatement copy(m_db.handle(), QStringLiteral("INSERT INTO %1 (%3) SELECT %3 FROM %2 "
                                                    "WHERE ID = :id")
                                         .arg(tableName(destination), tableName(source), fields));
    copy.bind(QStringLiteral(":id"), id).exec();
    const QVariant copied = SqlStatement::scalar(m_db.handle(), QStringLiteral("SELECT changes()"));
    if (copied.toInt() != 1) {
        throw ShotwireError(
            QStringLiteral("Message %1 is not in %2.").arg(id).arg(tableName(source)));
    }
}

void TSWDM::DeleteMessage(MailTable table, qint64 id) {
    requireTables(table);
    inTransaction([&] {
        qrDeleteAttachment(id);
        deleteRow(table, id);
    });
}

void TSWDM::deleteRow(MailTable table, qint64 id) {
    requireTables(table);
    inTransaction([&] {
        tbSentBeforeDelete(table, id);
        SqlStatement(m_db.handle(),
                     QStringLiteral("DELETE FROM %1 WHERE ID = :id").arg(tableName(table)))
            .bind(QStringLiteral(":id"), id)
            .exec();
    });
}

void TSWDM::tbSentBeforeDelete(MailTable table, qint64 id) {
    // During a move the attachments already belong to the copy in Sent. The move alone
    // decides this: were the "MoveToSentItems" setting consulted too, a move made while it is
    // off would strip the Sent copy of its attachments.
    if (m_movingToSent && table == MailTable::Outbox) {
        return;
    }
    // Msg keeps the deleted row's headers; its attachments are not written out only to be
    // deleted again, so nothing of the row reaches the temporary folder.
    loadHeaders(table, id, Msg);
    dropAttachmentParts(Msg);
    qrDeleteAttachment(id);
}

bool TSWDM::lostAttachments(qint64 id) const {
    return DamagedMessages::contains(m_db.handle(), id);
}

void TSWDM::qrDeleteAttachment(qint64 id) {
    SqlStatement(m_db.handle(), QStringLiteral("delete from Attachment where (EmailID = :ID)"))
        .bind(QStringLiteral(":ID"), id)
        .exec();
}

void TSWDM::qrClearSelected() {
    if (!m_db.isOpen(MailSchema::Table::Recipient)) {
        throw ShotwireError(unavailableText());
    }
    SqlStatement::run(m_db.handle(), QStringLiteral("UPDATE Recipient SET Selected = False"));
}
