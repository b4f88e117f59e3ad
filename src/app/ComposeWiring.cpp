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
#include "app/TfrmMain.h"
#include "compose/AttachmentView.h"
#include "compose/MessageBuilder.h"
#include "compose/RecipientsField.h"
#include "compose/TfrmAttachments.h"
#include "compose/TfrmRecipient.h"
#include "compose/ZipAllCommand.h"
#include "settings/TfrmProperties.h"
#include "util/CommandGuard.h"
#include "util/CurrentPrompts.h"
#include "util/Prompts.h"

using C = CommandState::Command;

ComposeWiring::ComposeWiring(TfrmMain& main, Settings& settings)
    : QObject(&main),
      m_main(main),
      m_settings(settings),
      m_recipients(std::make_unique<RecipientsField>(CurrentPrompts::get())),
      m_zipAll(std::make_unique<ZipAllCommand>(*main.pages(), settings, CurrentPrompts::get())),
      m_attachments(new TfrmAttachments(CurrentPrompts::get(), &main)) {
    EmailPage* page = main.emailPage();
    connect(m_recipients.get(), &RecipientsField::textChanged, page->edTo(), &ButtonEdit::setText);
    connect(page->edTo(), &ButtonEdit::buttonClicked, this,
            [this] { RunGuarded([this] { m_recipients->edRecipientsButtonClick(&m_main); }); });
    connect(page->edAttachments(), &ButtonEdit::buttonClicked, this,
            [this] { RunGuarded([this] { edAttachmentsButtonClick(); }); });
    for (C c : {C::ZipAllButton, C::FileZipAll}) {
        connect(main.actions()->action(c), &QAction::triggered, this,
                [this] { RunGuarded([this] { m_zipAll->bnZipAndExitClick(); }); });
    }
    connect(m_zipAll.get(), &ZipAllCommand::progress, main.progressBar(), &QProgressBar::setValue);
    connect(main.pages(), &TImagePages::mailResetRequested, this, &ComposeWiring::New);
}

ComposeWiring::~ComposeWiring() = default;

void ComposeWiring::attachStore(TSWDM& store, TfrmRecipient& book) {
    m_book = &book;
    m_recipients->setChooser(&book);
    m_builder = std::make_unique<MessageBuilder>(*m_main.pages(), *m_recipients, m_settings, store,
                                                 CurrentPrompts::get());
    m_builder->setSenderSetup(this);
    m_builder->setDialogParent(&m_main);
    connect(m_builder.get(), &MessageBuilder::statusText, m_main.statusPane1(), &QLabel::setText);
    connect(m_builder.get(), &MessageBuilder::progress, m_main.progressBar(),
            &QProgressBar::setValue);
    connect(m_builder.get(), &MessageBuilder::drawModeRequested, this,
            [this] { m_main.SetMode(MouseMode::Draw); });
    connect(m_builder.get(), &MessageBuilder::busyChanged, &m_main, &TfrmMain::setSending);
    // Queued: the Outbox manager opens after the build has unwound, not inside it.
    connect(m_builder.get(), &MessageBuilder::outboxRequested, this,
            &ComposeWiring::manageOutboxRequested, Qt::QueuedConnection);
    connectSendCommands();
}

void ComposeWiring::connectSendCommands() {
    MainActions* actions = m_main.actions();
    const std::pair<QAction*, int> sends[] = {
        {actions->action(C::SendButton), 0},       {actions->sendAllItem(), 1},
        {actions->sendCurrentItem(), 2},           {actions->action(C::EmailSendAll), 1},
        {actions->action(C::EmailSendCurrent), 2},
    };
    for (const auto& [action, tag] : sends) {
        connect(action, &QAction::triggered, this, [this, tag = tag] {
            RunGuarded([this, tag] { m_builder->bnSendClick(tag, mailFields()); });
        });
    }
}

MailFields ComposeWiring::mailFields() const {
    EmailPage* page = m_main.emailPage();
    return {page->edSubject()->text(), page->Memo1()->toPlainText(), page->edAttachments()->text()};
}

void ComposeWiring::edAttachmentsButtonClick() {
    ButtonEdit* field = m_main.emailPage()->edAttachments();
    if (const std::optional<QString> text = m_attachments->edit(field->text())) {
        field->setText(*text);
        AttachmentView::refresh(m_main.emailPage()->lvAttachments(), *text);
    }
}

void ComposeWiring::New() {
    if (m_book) {
        RunGuarded([this] { m_book->ClearRecipients(); });
    }
    m_recipients->clear();
    // The next mail would otherwise go out under the old subject with the old files.
    EmailPage* page = m_main.emailPage();
    page->edSubject()->clear();
    page->edAttachments()->setText(QString());
    AttachmentView::refresh(page->lvAttachments(), QString());
}

void ComposeWiring::CheckSMTPandFrom() {
    m_main.CheckSMTPandFrom();
}

bool ComposeWiring::editSenderAddress() {
    return m_main.properties()->execWithTabs(TfrmProperties::General);
}
