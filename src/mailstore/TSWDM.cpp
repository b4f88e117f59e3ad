/*
 * Opens the mail database in the user's data folder and gives the window its message operations:
 * storing, loading, moving and deleting Outbox and Sent rows, and reading the Recipient ticks.
 * Direct calls run on the caller's thread, each inside one transaction; nested calls join the
 * outermost one. The ...Then variants hand the same work to a StoreWorker created on first use and
 * answer through a queued call on the context object's thread. A ledger in the data folder records
 * deliveries, and completeDeliveries replays confirmed ones against the Outbox after opening and
 * after each successful store.
 */
#include "mailstore/TSWDM.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSqlDatabase>
#include <QStandardPaths>

#include "mailstore/DamagedMessages.h"
#include "mailstore/DataPathSetting.h"
#include "mailstore/DatabaseMaintenance.h"
#include "mailstore/ReleaseMessage.h"
#include "mailstore/SqlStatement.h"
#include "mailstore/StoreFailure.h"
#include "mailstore/StoreWorker.h"
#include "util/Prompts.h"
#include "util/ShotwireError.h"

namespace {

QString storeFailureText(const ShotwireError& error, const QString& folder) {
    return StoreFailure::describe(error, QDir::toNativeSeparators(folder));
}

// A loaded message on its way to the window; released when no one took it.
class Handover {
  public:
    // Queued copies of the callback share one Handover through a shared_ptr. When the last copy
    // goes and take() was never called, the message's files are released.
    explicit Handover(MailMessage message) : m_message(std::move(message)) {}
    ~Handover() {
        if (!m_taken) {
            releaseMessage(m_message);
        }
    }
    Handover(const Handover&) = delete;
    Handover& operator=(const Handover&) = delete;
    MailMessage take() {
        m_taken = true;
        return std::move(m_message);
    }

  private:
    MailMessage m_message;
    bool m_taken = false;
};

// A ShotwireError's own message is used as it is; any other standard exception falls back to
// what(), read as local 8-bit text.
QString exceptionText(const std::exception& error) {
    const auto* ours = dynamic_cast<const ShotwireError*>(&error);
    return ours ? ours->message() : QString::fromLocal8Bit(error.what());
}

}  // namespace

TSWDM::TSWDM(Prompts& prompts, DataPathSetting& dataPath, const QString& tempFolder)
    : m_prompts(prompts), m_dataPath(dataPath), m_tempFolder(tempFolder) {}

TSWDM::~TSWDM() = default;

QString TSWDM::defaultDataFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Shotwire"));
}

// A saved folder is used as it is. With none saved, the user picks one, and only a non-empty
// choice is saved; with no folder the method stops after telling the user. A folder chosen now
// that holds no database file gets an empty one. Tables that fail to open lead to a repair unless
// m_repairGate is set and returns false. Pending deliveries are completed in every case that
// reaches the end.
void TSWDM::open() {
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
            DatabaseMaintenance(m_db, m_prompts).Repair();
        }
    }
    completeDeliveries();
}

bool TSWDM::openTables() {
    return m_db.openAll();
}

QString TSWDM::unavailableText() const {
    return m_db.unavailableText();
}

// Only Outbox and Sent hold messages, and every message operation also needs the Attachment table.
// Both must be open, or the unavailable text is thrown.
void TSWDM::requireTables(MailTable table) const {
    if (table != MailTable::Outbox && table != MailTable::Sent) {
        throw ShotwireError(
            QStringLiteral("Mail database: %1 holds no messages").arg(MailSchema::name(table)));
    }
    if (!m_db.isOpen(table) || !m_db.isOpen(MailTable::Attachment)) {
        throw ShotwireError(unavailableText());
    }
}

StoredMessages TSWDM::records() {
    return StoredMessages(m_db.handle(), m_tempFolder);
}

// The worker and its thread start only on the first asynchronous call.
StoreWorker& TSWDM::worker() {
    if (!m_worker) {
        m_worker = std::make_unique<StoreWorker>();
    }
    return *m_worker;
}

QStringList TSWDM::workerSettings() const {
    // Whatever the window's connection waits for, refuses or is bounded by holds for the
    // worker's too.
    QStringList settings;
    for (const QString& pragma : {QStringLiteral("busy_timeout"), QStringLiteral("query_only"),
                                  QStringLiteral("max_page_count")}) {
        try {
            const QVariant value =
                SqlStatement::scalar(m_db.handle(), QStringLiteral("PRAGMA %1").arg(pragma));
            if (value.isValid()) {
                settings << QStringLiteral("PRAGMA %1 = %2").arg(pragma).arg(value.toLongLong());
            }
        } catch (const ShotwireError&) {
            // The worker keeps its own setting; the job itself meets whatever is wrong.
        }
    }
    return settings;
}

template <typename Work>
void TSWDM::inTransaction(Work work) {
    // Only the outermost call begins and commits. A nested call, such as removeRow inside
    // moveMessage, joins that transaction, so the whole move commits or rolls back as one.
    // Rollback is skipped if the engine has already ended the transaction, and the exception
    // always passes on.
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

std::optional<qint64> TSWDM::storeMessage(MailTable table, const MailMessage& message,
                                          QString* failure) {
    qint64 id = 0;
    try {
        requireTables(table);
        inTransaction([&] { id = records().insert(table, message); });
    } catch (const ShotwireError& e) {
        if (failure) {
            *failure = storeFailureText(e, m_db.folder());
        }
        return std::nullopt;  // rolled back whole
    }
    completeDeliveries();  // the database takes writes again
    return id;
}

void TSWDM::storeMessageThen(MailTable table, const MailMessage& message, QObject* context,
                             Stored done) {
    try {
        // A table check that fails calls done at once, before this method returns; every other
        // result reaches done later through context's event loop.
        requireTables(table);
    } catch (const ShotwireError& e) {
        done(std::nullopt, storeFailureText(e, m_db.folder()));
        return;
    }
    // Called on the worker; done runs on context's thread, the only one that calls this store.
    auto finish = [this, context = QPointer<QObject>(context), done = std::move(done)](
                      std::optional<qint64> id, const QString& failure) {
        if (!context) {
            return;  // the row stays; the Outbox shows it
        }
        QMetaObject::invokeMethod(
            context.data(),
            [this, done, id, failure] {
                if (id) {
                    completeDeliveries();  // the database takes writes again
                }
                done(id, failure);
            },
            Qt::QueuedConnection);
    };
    worker().post(
        m_db.filePath(), workerSettings(),
        [table, message, temp = m_tempFolder, folder = m_db.folder(),
         finish = std::move(finish)](const QString& connection) {
            const QSqlDatabase db = QSqlDatabase::database(connection, false);
            try {
                if (!db.isOpen()) {
                    throw ShotwireError(QStringLiteral("Mail database: cannot open the file"));
                }
                // BEGIN IMMEDIATE takes the write lock at once. With busy_timeout set, a write in
                // progress on the window's connection makes this wait instead of failing.
                StoredMessages::begin(db);
                const qint64 id = StoredMessages(db, temp).insert(table, message);
                StoredMessages::commit(db);
                finish(id, QString());
            } catch (const ShotwireError& e) {
                StoredMessages::rollback(db);
                finish(std::nullopt, storeFailureText(e, folder));  // rolled back whole
            } catch (const std::exception& e) {
                StoredMessages::rollback(db);
                finish(std::nullopt, QString::fromLocal8Bit(e.what()));
            }
        });
}

void TSWDM::loadMessage(MailTable table, qint64 id, MailMessage& message) {
    requireTables(table);
    records().load(table, id, message);
}

void TSWDM::loadMessageThen(MailTable table, qint64 id, QObject* context, Loaded done) {
    try {
        requireTables(table);
    } catch (const ShotwireError& e) {
        done(MailMessage(), e.message());
        return;
    }
    auto finish = [context = QPointer<QObject>(context), done = std::move(done)](
                      MailMessage message, const QString& error) {
        // Whoever does not take the message (its window went first) leaves its files to go.
        auto handover = std::make_shared<Handover>(std::move(message));
        // If context is already gone, nothing is queued and the Handover releases the message when
        // finish returns. A queued call dropped because context was deleted before it ran releases
        // the message the same way.
        if (context) {
            QMetaObject::invokeMethod(
                context.data(), [done, handover, error] { done(handover->take(), error); },
                Qt::QueuedConnection);
        }
    };
    worker().post(
        m_db.filePath(), workerSettings(),
        [table, id, temp = m_tempFolder, finish = std::move(finish)](const QString& connection) {
            MailMessage message;
            // An empty name means the worker could not open the file.
            if (connection.isEmpty()) {
                finish(message, QStringLiteral("Mail database: cannot open the file"));
                return;
            }
            try {
                StoredMessages(QSqlDatabase::database(connection, false), temp)
                    .load(table, id, message);
                finish(message, QString());
            } catch (const std::exception& e) {
                finish(MailMessage(), exceptionText(e));
            }
        });
}

bool TSWDM::moveMessage(qint64 id, QString* failure, const QDateTime& sentAt) {
    // The Sent copy gets sentAt if it is valid, otherwise the current time. The Outbox row goes
    // with Attachments::Keep, which leaves the Attachment rows under EmailID id in place.
    const QString date =
        StoredMessages::dateText(sentAt.isValid() ? sentAt : QDateTime::currentDateTime());
    try {
        requireTables(MailTable::Outbox);
        requireTables(MailTable::Sent);
        inTransaction([&] {
            copyFields(MailTable::Outbox, MailTable::Sent, id);
            SqlStatement(m_db.handle(),
                         QStringLiteral("UPDATE Sent SET Date = :date WHERE ID = :id"))
                .bind(QStringLiteral(":date"), date)
                .bind(QStringLiteral(":id"), id)
                .exec();
            removeRow(MailTable::Outbox, id, Attachments::Keep);
        });
        return true;
    } catch (const ShotwireError& e) {
        if (failure) {
            *failure = storeFailureText(e, m_db.folder());
        }
        return false;
    }
}

DeliveredLedger& TSWDM::ledger() {
    // The ledger is pointed at the current data folder on each use, so it follows whatever folder
    // m_db is connected to.
    m_delivered.useFolder(m_db.folder());
    return m_delivered;
}

// A confirmed entry, which completeDeliveries may finish without asking.
QString TSWDM::markDelivered(qint64 id, DeliveredLedger::Finish finish) {
    return record({id, QDateTime::currentDateTime(), finish, true});
}

QString TSWDM::markPossiblyDelivered(qint64 id, DeliveredLedger::Finish finish) {
    return record({id, QDateTime::currentDateTime(), finish, false});
}

// Returns an empty string when the entry is written; otherwise, a warning that the record may not
// survive a restart.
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

// Throws when the tables are unavailable; completeDeliveries treats that as a refusal and keeps
// the entry.
bool TSWDM::outboxHolds(qint64 id) {
    requireTables(MailTable::Outbox);
    SqlStatement row(m_db.handle(), QStringLiteral("SELECT 1 FROM Outbox WHERE ID = :id"));
    row.bind(QStringLiteral(":id"), id).exec();
    return row.next();
}

// Returns Outbox IDs in the order their rows were added. On any failure it returns an empty list
// and puts the reason in failure when one is given.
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

// Nothing happens while the database is unusable. An entry whose id is no longer in the Outbox
// loses its record, and an unconfirmed one waits. A confirmed entry is deleted, or moved to Sent
// with its recorded delivery time; only then does it leave the ledger and add its finish to the
// result.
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
                deleteMessage(MailTable::Outbox, entry.id);
            } else if (!moveMessage(entry.id, nullptr, entry.deliveredAt)) {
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

void TSWDM::copyFields(MailTable source, MailTable destination, qint64 id) {
    // The Outbox column list is used for both tables. Exactly one row must be copied, so an id
    // missing from source throws, and inside moveMessage that undoes the whole move.
    const QString fields = MailSchema::columns(MailTable::Outbox).join(QStringLiteral(", "));
    SqlStatement copy(m_db.handle(),
                      QStringLiteral("INSERT INTO %1 (%3) SELECT %3 FROM %2 WHERE ID = :id")
                          .arg(MailSchema::name(destination), MailSchema::name(source), fields));
    copy.bind(QStringLiteral(":id"), id).exec();
    if (copy.rowsAffected() != 1) {
        throw ShotwireError(
            QStringLiteral("Message %1 is not in %2.").arg(id).arg(MailSchema::name(source)));
    }
}

void TSWDM::deleteMessage(MailTable table, qint64 id) {
    requireTables(table);
    removeRow(table, id, Attachments::Delete);
}

void TSWDM::deleteRow(MailTable table, qint64 id) {
    requireTables(table);
    removeRow(table, id, Attachments::Delete);
}

void TSWDM::removeRow(MailTable table, qint64 id, Attachments attachments) {
    // Attachments are deleted before the row, in the same transaction. If the row is missing, the
    // throw undoes that deletion as well.
    inTransaction([&] {
        if (attachments == Attachments::Delete) {
            deleteAttachments(id);
        }
        SqlStatement remove(
            m_db.handle(),
            QStringLiteral("DELETE FROM %1 WHERE ID = :id").arg(MailSchema::name(table)));
        remove.bind(QStringLiteral(":id"), id).exec();
        if (remove.rowsAffected() != 1) {
            throw ShotwireError(
                QStringLiteral("Message %1 is not in %2.").arg(id).arg(MailSchema::name(table)));
        }
    });
}

bool TSWDM::lostAttachments(qint64 id) const {
    return DamagedMessages::contains(m_db.handle(), id);
}

void TSWDM::deleteAttachments(qint64 id) {
    SqlStatement(m_db.handle(), QStringLiteral("DELETE FROM Attachment WHERE EmailID = :id"))
        .bind(QStringLiteral(":id"), id)
        .exec();
}

void TSWDM::requireRecipients() const {
    if (!m_db.isOpen(MailSchema::Table::Recipient)) {
        throw ShotwireError(unavailableText());
    }
}

// Addresses whose Selected column reads true, in ID order.
QStringList TSWDM::tickedAddresses() {
    requireRecipients();
    SqlStatement rows(m_db.handle(),
                      QStringLiteral("SELECT Address, Selected FROM Recipient ORDER BY ID"));
    rows.exec();
    QStringList addresses;
    while (rows.next()) {
        if (rows.value(1).toBool()) {
            addresses << rows.value(0).toString();
        }
    }
    return addresses;
}

void TSWDM::clearRecipientTicks() {
    requireRecipients();
    SqlStatement::run(m_db.handle(), QStringLiteral("UPDATE Recipient SET Selected = False"));
}
