#include "app/MailWindows.h"

#include <QAction>

#include "app/MainActions.h"
#include "app/TfrmMain.h"
#include "delivery/SendingState.h"
#include "delivery/TfrmManageOutbox.h"
#include "delivery/TfrmManageSent.h"
#include "mailstore/TSWDM.h"
#include "settings/WindowLayout.h"
#include "util/Prompts.h"

MailWindows::MailWindows(TfrmMain& main, TSWDM& store, Settings& settings, SettingsStore& registry,
                         WindowLayout& layouts, Prompts& prompts, QObject* parent)
    : QObject(parent),
      m_main(main),
      m_store(store),
      m_settings(settings),
      m_registry(registry),
      m_layouts(layouts),
      m_prompts(prompts),
      m_sending(std::make_unique<SendingState>()) {
    connect(m_sending.get(), &SendingState::changed, &m_main, &TfrmMain::setSending);
    m_outbox = std::make_unique<TfrmManageOutbox>(
        MailGridWindow::Parts{m_store, m_registry, m_prompts, m_opener, m_tokens}, m_settings,
        *m_sending);
    m_layouts.attach(m_outbox.get(), QStringLiteral("OutboxForm"));
    using C = CommandState::Command;
    for (C command : {C::ManageOutboxButton, C::EmailManageOutbox}) {
        connect(m_main.actions()->action(command), &QAction::triggered, this,
                &MailWindows::ManageOutbox1Click);
    }
    connect(m_main.actions()->action(C::ManageSentButton), &QAction::triggered, this,
            &MailWindows::bnManageSentClick);
}

MailWindows::~MailWindows() = default;

void MailWindows::setMessageOpener(MessageOpener* opener) {
    m_opener = opener;
    m_outbox->setMessageOpener(opener);
}

bool MailWindows::storeUsable() {
    if (!m_store.isUsable()) {
        m_prompts.error(m_store.unavailableText());
        return false;
    }
    return true;
}

void MailWindows::ManageOutbox1Click() {
    if (m_outbox->isVisible()) {
        m_outbox->raise();
        m_outbox->activateWindow();
        return;
    }
    if (storeUsable()) {
        m_outbox->refreshRows();
        m_outbox->exec();
    }
}

void MailWindows::bnManageSentClick() {
    if (!storeUsable()) {
        return;
    }
    TfrmManageSent sent(MailGridWindow::Parts{m_store, m_registry, m_prompts, m_opener, m_tokens},
                        m_settings, *m_sending, m_chooser);
    m_layouts.attach(&sent, QStringLiteral("SentForm"));
    sent.exec();
}
