#pragma once

#include <QObject>
#include <memory>

#include "compose/MailFields.h"
#include "compose/SenderSetup.h"

class EmailPage;
class MainActions;
class MessageBuilder;
class QLabel;
class QProgressBar;
class QWidget;
class RecipientsField;
class Settings;
class TImagePages;
class TSWDM;
class TfrmAttachments;
class TfrmRecipient;
class ZipAllCommand;

// Binds the EMail page, the send and Zip All commands and the status bar of the main window
// to the composing classes.
class ComposeWiring : public QObject {
    Q_OBJECT
  public:
    // What of the main window the composing classes use; none is owned. The window is the
    // parent of their dialogs; the sender setup answers the send command's account questions.
    struct Parts {
        QWidget& window;
        EmailPage& page;
        TImagePages& pages;
        MainActions& actions;
        QLabel& status;
        QProgressBar& progress;
        SenderSetup& senderSetup;
    };

    ComposeWiring(const Parts& parts, Settings& settings);
    ~ComposeWiring() override;

    // Once the data module is up: the address book and the send command over the store.
    void attachStore(TSWDM& store, TfrmRecipient& book);

    RecipientsField& recipients() { return *m_recipients; }
    MessageBuilder* builder() const { return m_builder.get(); }
    ZipAllCommand& zipAll() { return *m_zipAll; }
    TfrmAttachments* attachmentsPicker() const { return m_attachments; }
    MailFields mailFields() const;

  signals:
    // A send stored its message: the Outbox manager is to be shown modally.
    void manageOutboxRequested();
    // A message is being built (the commands wait) or the build ended.
    void busyChanged(bool building);
    // The send put the drawing mode back.
    void drawModeRequested();

  private:
    void connectSendCommands();
    void chooseAttachments();
    void New();

    Parts m_parts;
    Settings& m_settings;
    std::unique_ptr<RecipientsField> m_recipients;
    std::unique_ptr<ZipAllCommand> m_zipAll;
    std::unique_ptr<MessageBuilder> m_builder;
    TfrmAttachments* m_attachments;
    TfrmRecipient* m_book = nullptr;
};
