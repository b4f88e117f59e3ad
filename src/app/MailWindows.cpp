/*
 * Opens the mail windows from their commands. One Outbox manager is made at first use and reused,
 * while a fresh Sent Items dialog is made for each opening and destroyed when its exec returns.
 * Either opens only when the store reports itself usable; otherwise the store's error text is
 * shown. Both windows get the same store, registry, prompts, opener, tokens and sending state.
 */
#include "app/MailWindows.h"

#include <QAction>

#include "delivery/SendingState.h"
#include "delivery/TfrmManageOutbox.h"
#include "delivery/TfrmManageSent.h"
#include "mailstore/TSWDM.h"
#include "settings/WindowLayout.h"
#include "util/Prompts.h"

MailWindows::MailWindows(TSWDM& store, Settings& settings, SettingsStore& registry,
                         WindowLayout& layouts, Prompts& prompts, const Commands& commands,
                         QObject* parent)
    : QObject(parent),
      m_store(store),
      m_settings(settings),
      m_registry(registry),
      m_layouts(layouts),
      m_prompts(prompts),
      m_sending(std::make_unique<SendingState>()) {
    // Every action in the list opens the Outbox. manageSent may be null, and is then left
    // unconnected.
    for (QAction* action : commands.manageOutbox) {
        connect(action, &QAction::triggered, this, &MailWindows::showOutbox);
    }
    if (commands.manageSent) {
        connect(commands.manageSent, &QAction::triggered, this, &MailWindows::showSent);
    }
}

MailWindows::~MailWindows() = default;

void MailWindows::setMessageOpener(MessageOpener* opener) {
    m_opener = opener;
    // An Outbox made earlier gets the new opener here; one made later takes m_opener when it is
    // built.
    if (m_outbox) {
        m_outbox->setMessageOpener(opener);
    }
}

TfrmManageOutbox* MailWindows::outbox() {
    if (!m_outbox) {
        // Tokens and opener are read only at this point, so a setTokens call made after the Outbox
        // exists does not reach it.
        m_outbox = std::make_unique<TfrmManageOutbox>(
            MailGridWindow::Parts{m_store, m_registry, m_prompts, m_opener, m_tokens}, m_settings,
            *m_sending);
        m_layouts.attach(m_outbox.get(), QStringLiteral("OutboxForm"));
    }
    return m_outbox.get();
}

bool MailWindows::storeUsable() {
    if (!m_store.isUsable()) {
        m_prompts.error(m_store.unavailableText());
        return false;
    }
    return true;
}

void MailWindows::showOutbox() {
    // An Outbox that is already showing is brought forward rather than run a second time.
    if (m_outbox && m_outbox->isVisible()) {
        m_outbox->raise();
        m_outbox->activateWindow();
        return;
    }
    if (storeUsable()) {
        outbox()->refreshRows();
        m_outbox->exec();
    }
}

void MailWindows::showSent() {
    if (!storeUsable()) {
        return;
    }
    TfrmManageSent sent(MailGridWindow::Parts{m_store, m_registry, m_prompts, m_opener, m_tokens},
                        m_settings, *m_sending, m_chooser);
    m_layouts.attach(&sent, QStringLiteral("SentForm"));
    sent.exec();
}
