/*
 * Connects the EMail page, the Zip All and send commands, the progress bar and the status label to
 * the composing objects. The constructor creates the recipients field, the Zip All command and the
 * attachments dialog, and wires everything that needs no data module. attachStore later creates
 * the MessageBuilder and connects the send commands, whose handlers use m_builder. Every
 * user-triggered handler runs inside RunGuarded. New clears recipients, subject and attachments
 * whenever the image pages request a mail reset.
 */
#include "app/ComposeWiring.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>

#include "annotate/TImagePages.h"
#include "app/ButtonEdit.h"
#include "app/EmailPage.h"
#include "app/MainActions.h"
#include "compose/AttachmentView.h"
#include "compose/MessageBuilder.h"
#include "compose/RecipientsField.h"
#include "compose/TfrmAttachments.h"
#include "compose/TfrmRecipient.h"
#include "compose/ZipAllCommand.h"
#include "util/CommandGuard.h"
#include "util/CurrentPrompts.h"
#include "util/Prompts.h"

using C = CommandState::Command;

// Parented to the window, so the Qt object tree deletes this object with it. The attachments
// dialog is also a child of the window rather than held by a unique_ptr.
ComposeWiring::ComposeWiring(const Parts& parts, Settings& settings)
    : QObject(&parts.window),
      m_parts(parts),
      m_settings(settings),
      m_recipients(std::make_unique<RecipientsField>(CurrentPrompts::get())),
      m_zipAll(std::make_unique<ZipAllCommand>(parts.pages, settings, CurrentPrompts::get())),
      m_attachments(new TfrmAttachments(CurrentPrompts::get(), &parts.window)) {
    EmailPage& page = parts.page;
    // Whenever the recipients object's text changes, it is pushed into the To field.
    connect(m_recipients.get(), &RecipientsField::textChanged, page.edTo(), &ButtonEdit::setText);
    connect(page.edTo(), &ButtonEdit::buttonClicked, this,
            [this] { RunGuarded([this] { m_recipients->chooseRecipients(&m_parts.window); }); });
    connect(page.edAttachments(), &ButtonEdit::buttonClicked, this,
            [this] { RunGuarded([this] { chooseAttachments(); }); });
    // The toolbar button and the File menu item both run the same zip.
    for (C c : {C::ZipAllButton, C::FileZipAll}) {
        connect(parts.actions.action(c), &QAction::triggered, this,
                [this] { RunGuarded([this] { m_zipAll->zipAllImages(); }); });
    }
    connect(m_zipAll.get(), &ZipAllCommand::progress, &parts.progress, &QProgressBar::setValue);
    connect(&parts.pages, &TImagePages::mailResetRequested, this, &ComposeWiring::New);
}

ComposeWiring::~ComposeWiring() = default;

// Call once, before any send command fires: each call connects the send actions again, and their
// handlers dereference m_builder.
void ComposeWiring::attachStore(TSWDM& store, TfrmRecipient& book) {
    m_book = &book;
    m_recipients->setChooser(&book);
    m_builder = std::make_unique<MessageBuilder>(m_parts.pages, *m_recipients, m_settings, store,
                                                 CurrentPrompts::get());
    m_builder->setSenderSetup(&m_parts.senderSetup);
    m_builder->setDialogParent(&m_parts.window);
    connect(m_builder.get(), &MessageBuilder::statusText, &m_parts.status, &QLabel::setText);
    connect(m_builder.get(), &MessageBuilder::progress, &m_parts.progress, &QProgressBar::setValue);
    connect(m_builder.get(), &MessageBuilder::drawModeRequested, this,
            &ComposeWiring::drawModeRequested);
    connect(m_builder.get(), &MessageBuilder::busyChanged, this, &ComposeWiring::busyChanged);
    // Queued: the Outbox manager opens after the build has unwound, not inside it.
    connect(m_builder.get(), &MessageBuilder::outboxRequested, this,
            &ComposeWiring::manageOutboxRequested, Qt::QueuedConnection);
    connectSendCommands();
}

void ComposeWiring::connectSendCommands() {
    MainActions* actions = &m_parts.actions;
    // The int is the tag given to queueMessage: the toolbar button gives 0, both send-all items
    // give 1 and both send-current items give 2.
    const std::pair<QAction*, int> sends[] = {
        {actions->action(C::SendButton), 0},       {actions->sendAllItem(), 1},
        {actions->sendCurrentItem(), 2},           {actions->action(C::EmailSendAll), 1},
        {actions->action(C::EmailSendCurrent), 2},
    };
    for (const auto& [action, tag] : sends) {
        // The init-capture copies the structured binding, which a lambda could not capture
        // directly before C++20.
        connect(action, &QAction::triggered, this, [this, tag = tag] {
            // mailFields is read when the command fires, so the subject, text and attachments are
            // those on screen at that moment.
            RunGuarded([this, tag] { m_builder->queueMessage(tag, mailFields()); });
        });
    }
}

MailFields ComposeWiring::mailFields() const {
    const EmailPage& page = m_parts.page;
    // Read fresh from the page on each call: the subject line, the whole mail text and the
    // attachments field's text.
    return {page.edSubject()->text(), page.Memo1()->toPlainText(), page.edAttachments()->text()};
}

void ComposeWiring::chooseAttachments() {
    ButtonEdit* field = m_parts.page.edAttachments();
    // An empty optional leaves both the field and the attachment list as they were.
    if (const std::optional<QString> text = m_attachments->edit(field->text())) {
        field->setText(*text);
        AttachmentView::refresh(m_parts.page.lvAttachments(), *text);
    }
}

void ComposeWiring::New() {
    // Before attachStore there is no address book to clear; the recipients object is cleared
    // either way.
    if (m_book) {
        RunGuarded([this] { m_book->ClearRecipients(); });
    }
    m_recipients->clear();
    // The next mail would otherwise go out under the old subject with the old files.
    EmailPage& page = m_parts.page;
    page.edSubject()->clear();
    page.edAttachments()->setText(QString());
    AttachmentView::refresh(page.lvAttachments(), QString());
}
