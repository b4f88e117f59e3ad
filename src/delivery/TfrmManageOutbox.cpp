/*
 * Builds the Outbox window on the shared mail grid for the Outbox table, with Send and Send All
 * buttons. The buttons hand the current row or the whole queue to an OutboxDelivery owned as a Qt
 * child. The delivery shares the store, prompts and token source of the window's parts and the
 * program-wide sending state.
 */
#include "delivery/TfrmManageOutbox.h"

#include <QStyle>
#include <QTableView>
#include <QToolButton>

#include "delivery/OutboxDelivery.h"

TfrmManageOutbox::TfrmManageOutbox(const Parts& parts, const Settings& settings,
                                   SendingState& sending, QWidget* parent)
    : MailGridWindow(parts, TSWDM::MailTable::Outbox, QStringLiteral("OutboxForm"), parent),
      m_delivery(new OutboxDelivery(parts.store, settings, sending, parts.prompts, this)) {
    m_delivery->setTokens(parts.tokens);
    setObjectName(QStringLiteral("frmManageOutbox"));
    setWindowTitle(QStringLiteral("Manage Outbox"));
    resize(640, 462);
    m_send = addCommandButton(QStringLiteral("bnSend"), QString(), QStringLiteral("Send"));
    m_send->setIcon(standardGlyph(QStyle::SP_ArrowForward));
    m_sendAll = addCommandButton(QStringLiteral("bnSendAll"), QStringLiteral("A"),
                                 QStringLiteral("Send all messages"));
    QFont bold = m_sendAll->font();
    bold.setBold(true);
    m_sendAll->setFont(bold);
    connect(m_send, &QToolButton::clicked, this, &TfrmManageOutbox::bnSendClick);
    connect(m_sendAll, &QToolButton::clicked, this, &TfrmManageOutbox::bnSendAllClick);
    setColumnWidths({100, 100, 293, 92, 0});
    bindSender(m_delivery);
}

TfrmManageOutbox::~TfrmManageOutbox() = default;

void TfrmManageOutbox::bnSendClick() {
    // currentId() is empty on an empty grid, which sendCurrent treats as nothing to send.
    m_delivery->sendCurrent(currentId());
}

void TfrmManageOutbox::bnSendAllClick() {
    // The queue is read by the delivery itself, not taken from the grid's selection.
    m_delivery->sendAll();
}
