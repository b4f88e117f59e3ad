/*
 * Builds the Sent Items window on the shared mail grid for the Sent table. It offers Send again
 * and Forward both as buttons and as a right-click menu on the grid. Both routes call the same two
 * slots, which pass the current row to a SentDelivery owned as a Qt child. The recipient chooser
 * is only held here and passed through to forward, and it may be null.
 */
#include "delivery/TfrmManageSent.h"

#include <QMenu>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

#include "delivery/SentDelivery.h"

TfrmManageSent::TfrmManageSent(const Parts& parts, const Settings& settings, SendingState& sending,
                               RecipientChooser* chooser, QWidget* parent)
    : MailGridWindow(parts, TSWDM::MailTable::Sent, QStringLiteral("SentForm"), parent),
      m_delivery(new SentDelivery(parts.store, settings, sending, parts.prompts, this)),
      m_chooser(chooser) {
    m_delivery->setTokens(parts.tokens);
    setObjectName(QStringLiteral("frmManageSent"));
    setWindowTitle(QStringLiteral("Sent Items"));
    resize(828, 464);
    m_send = addCommandButton(QStringLiteral("bnSend"), QString(), QStringLiteral("Send again"));
    m_send->setIcon(standardGlyph(QStyle::SP_BrowserReload));
    m_forward = addCommandButton(QStringLiteral("bnForward"), QStringLiteral("Fwd"),
                                 QStringLiteral("Forward"));
    QFont bold = m_forward->font();
    bold.setBold(true);
    m_forward->setFont(bold);
    connect(m_send, &QToolButton::clicked, this, &TfrmManageSent::bnSendClick);
    connect(m_forward, &QToolButton::clicked, this, &TfrmManageSent::bnForwardClick);
    setColumnWidths({100, 100, 300, 86, 77});
    buildPopup();
    bindSender(m_delivery);
}

TfrmManageSent::~TfrmManageSent() = default;

void TfrmManageSent::buildPopup() {
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu"));
    m_popup->setAccessibleName(QStringLiteral("Sent message commands"));
    QAction* again = m_popup->addAction(QStringLiteral("Send again"));
    again->setObjectName(QStringLiteral("mnuSendAgain"));
    // Menu and button share one slot each, so the two routes can never behave differently.
    connect(again, &QAction::triggered, this, &TfrmManageSent::bnSendClick);
    QAction* forward = m_popup->addAction(QStringLiteral("Forward"));
    forward->setObjectName(QStringLiteral("mnuForward"));
    connect(forward, &QAction::triggered, this, &TfrmManageSent::bnForwardClick);
    // With a custom policy the grid only emits customContextMenuRequested. Nothing appears unless
    // the menu is shown by hand.
    DBGrid1()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The point arrives in the grid viewport's coordinates, so it is mapped to the screen from the
    // viewport, not from the grid. Mapping it from the grid would place the menu off by the
    // header's size.
    connect(DBGrid1(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_popup->popup(DBGrid1()->viewport()->mapToGlobal(at)); });
}

void TfrmManageSent::bnSendClick() {
    m_delivery->sendAgain(currentId());
}

void TfrmManageSent::bnForwardClick() {
    // The window is passed as the parent for the chooser; a null m_chooser is handled by forward.
    m_delivery->forward(currentId(), m_chooser, this);
}
