#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <ostream>

#include "common/MemoryDataPath.h"
#include "common/ScriptedAddressBook.h"
#include "common/ScriptedPrompts.h"
#include "common/TempDir.h"
#include "common/TestBytes.h"
#include "compose/RecipientChooser.h"
#include "delivery/SendingState.h"
#include "mailstore/DataPathSetting.h"
#include "mailstore/TSWDM.h"
#include "settings/Settings.h"

class MailSender;

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// Scripted answers that also note whether a send was still running when each box came up.
class RecordingPrompts : public ScriptedPrompts {
  public:
    explicit RecordingPrompts(SendingState& sending) : m_sending(sending) {}
    Button message(const Message& message) override {
        sendingWhenAsked << m_sending.isSending();
        return ScriptedPrompts::message(message);
    }
    QList<bool> sendingWhenAsked;

  private:
    SendingState& m_sending;
};

// A fresh mail database, the settings with one account, the shared sending flag, and the
// sqlite3 command line as the independent reader of the tables.
class DeliveryFixture : public ::testing::Test {
  protected:
    void SetUp() override;

    // The selected account talks to 127.0.0.1:port in plain text.
    void useServer(quint16 port, bool authenticate = false, const QString& host = "127.0.0.1");
    void setMoveToSentItems(bool on);
    // A file with bytes of its own in a folder of its own (the composer's temporary files).
    QString makeFile(const QString& name, const QByteArray& bytes);
    static QByteArray pattern(int size, int seed) { return TestBytes::pattern(size, seed); }
    // Queues (or stores in Sent) a message with the given temporary attachments.
    qint64 queue(const QString& subject, const QList<QByteArray>& attachments = {},
                 TSWDM::MailTable table = TSWDM::MailTable::Outbox,
                 const QString& to = "bob@example.org");
    // The sqlite3 command line's output, trimmed.
    QString cli(const QString& sql) const;
    // Records every status line and progress value of the sender as "line:" / "progress:".
    void record(MailSender& sender);
    QStringList lines() const;
    // Runs the event loop until the sender's command has ended.
    bool waitIdle(MailSender& sender, int milliseconds = 30000);
    // Files and folders left in the private temporary folder.
    QStringList tempEntries() const;

    SendingState sending;
    RecordingPrompts prompts{sending};
    MemoryDataPath dataPath;
    TempDir data;
    TempDir temp;
    TempDir files;
    Settings settings;
    std::unique_ptr<TSWDM> store;
    QStringList events;
    int commandsEnded = 0;

  private:
};
