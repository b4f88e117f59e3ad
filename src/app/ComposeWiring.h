#pragma once

#include <QObject>
#include <memory>

#include "compose/MailFields.h"
#include "compose/SenderSetup.h"

class MessageBuilder;
class RecipientsField;
class Settings;
class TSWDM;
class TfrmAttachments;
class TfrmMain;
class TfrmRecipient;
class ZipAllCommand;

// Binds the EMail page, the send and Zip All commands and the status bar of the main window
// to the composing classes, and answers the send command's account questions with the
// Properties dialog.
class ComposeWiring : public QObject, public SenderSetup {
    Q_OBJECT
  public:
    ComposeWiring(TfrmMain& main, Settings& settings);
    ~ComposeWiring() override;

    // Once the data module is up: the address book and the send command over the store.
    void attachStore(TSWDM& store, TfrmRecipient& book);

    RecipientsField& recipients() { return *m_recipients; }
    MessageBuilder* builder() const { return m_builder.get(); }
    ZipAllCommand& zipAll() { return *m_zipAll; }
    TfrmAttachments* attachmentsPicker() const { return m_attachments; }
    MailFields mailFields() const;

    void CheckSMTPandFrom() override;
    bool editSenderAddress() override;

  signals:
    // A send stored its message: the Outbox manager is to be shown modally.
    void manageOutboxRequested();

  private:
    void connectSendCommands();
    void edAttachmentsButtonClick();
    void New();

    TfrmMain& m_main;
    Settings& m_settings;
    std::unique_ptr<RecipientsField> m_recipients;
    std::unique_ptr<ZipAllCommand> m_zipAll;
    std::unique_ptr<MessageBuilder> m_builder;
    TfrmAttachments* m_attachments;
    TfrmRecipient* m_book = nullptr;
};
