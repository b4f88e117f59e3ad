#pragma once

#include <QObject>
#include <QString>

#include "compose/MailFields.h"
#include "compose/PackagingRun.h"
#include "mail/MailMessage.h"

class Prompts;
class QWidget;
class RecipientsField;
class SenderSetup;
class Settings;
class TImagePages;
class TSWDM;

// The send command: turns the images of the pages into one message and stores it in the
// Outbox. Encoding and packing run on worker threads while the window stays live; the
// message is stored back on the calling thread, which owns the database.
class MessageBuilder : public QObject {
    Q_OBJECT
  public:
    MessageBuilder(TImagePages& pages, RecipientsField& recipients, Settings& settings,
                   TSWDM& store, Prompts& prompts, QObject* parent = nullptr);
    ~MessageBuilder() override;

    // Not owned; without it the account questions only stop the command.
    void setSenderSetup(SenderSetup* setup) { m_senderSetup = setup; }
    // Where "ztv_zip.sfx" is looked for: the program's folder unless set.
    void setStubFolder(const QString& folder) { m_run.setStubFolder(folder); }
    // Each message's files go into a private folder made inside this one.
    void setTempFolder(const QString& folder) { m_run.setTempFolder(folder); }
    void setDialogParent(QWidget* parent) { m_dialogParent = parent; }
    bool isBuilding() const { return m_run.isBusy(); }
    // The message of the last build (recipients, sender, subject, body, parts).
    const MailMessage& message() const { return m_message; }

    // tag 1: all images, 2: the current one, 0: the button, which sends the only image.
    void queueMessage(int tag, const MailFields& fields);
    // False when the user gave up at the sender address or the address book; true once the
    // build is under way, and finished() follows.
    bool buildMessage(PackagingRun::Tabs tabs, const MailFields& fields);

    // The body: the text's lines, the signature's lines, one empty line.
    static QStringList bodyLines(const QString& text, const QString& signature);

  signals:
    void statusText(const QString& text);
    void progress(int percent);
    void drawModeRequested();
    void busyChanged(bool building);
    void messageStored(qint64 id);
    // The end of a build that started; true where the build ran to its end.
    void finished(bool completed);
    // A send built its message: the Outbox manager is to be shown modally.
    void outboxRequested();

  private:
    bool senderReady();
    bool recipientsReady();
    bool startPackaging(PackagingRun::Tabs tabs, const MailFields& fields);
    void aim(PackagingRequest& request);
    void packed(const PackagingResult& result);
    void storeMessage(const PackagingResult& result);
    void cleanUp();
    void end(bool completed);

    TImagePages& m_pages;
    RecipientsField& m_recipients;
    Settings& m_settings;
    TSWDM& m_store;
    Prompts& m_prompts;
    SenderSetup* m_senderSetup = nullptr;
    QWidget* m_dialogParent = nullptr;
    MailMessage m_message;
    MailFields m_fields;
    PackagingRun m_run;
    bool m_openOutbox = false;
};
