/*
 * Builds the EMail page: a fixed-height header panel with From, To, Subject and the attachment
 * group placed by hand, and the mail text filling the rest through a vertical layout. The header
 * widgets get absolute positions on three rows. The From, To and Subject labels are placed once in
 * the constructor. An event filter on the panel recomputes the other fields through HeaderLayout
 * on every panel resize. FormResize must follow Panel1Resize, since the From box copies the
 * Subject field's new width.
 */
#include "app/EmailPage.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/ButtonEdit.h"
#include "app/HeaderLayout.h"

namespace {

// Rows are 21 high and start 23 apart at 2, 25 and 48, leaving 2 pixels between them.
constexpr int kRowHeight = 21;
constexpr int kRowTop[] = {2, 25, 48};
constexpr int kLabelLeft = 8;
constexpr int kFieldLeft = 64;

// The pale tool-tip colour marks the fields the user fills in.
void paintPale(QWidget* w) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, QColor(255, 255, 225));
    w->setPalette(p);
}

}  // namespace

EmailPage::EmailPage(QWidget* parent)
    : QWidget(parent),
      m_panel(new QWidget(this)),
      m_lbFrom(new QLabel(QStringLiteral("&From:"), m_panel)),
      m_lbTo(new QLabel(QStringLiteral("&To:"), m_panel)),
      m_lbSubject(new QLabel(QStringLiteral("&Subject:"), m_panel)),
      m_lbAttachments(new QLabel(QStringLiteral("&Attachments:"), m_panel)),
      m_cbFrom(new QComboBox(m_panel)),
      m_edTo(new ButtonEdit(m_panel)),
      m_edSubject(new QLineEdit(m_panel)),
      m_lvAttachments(new QListWidget(m_panel)),
      m_edAttachments(new ButtonEdit(m_panel)),
      m_memo(new QPlainTextEdit(this)) {
    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_panel->setFixedHeight(kHeaderHeight);
    m_cbFrom->setObjectName(QStringLiteral("cbFrom"));
    m_edTo->setObjectName(QStringLiteral("edTo"));
    m_edSubject->setObjectName(QStringLiteral("edSubject"));
    m_lvAttachments->setObjectName(QStringLiteral("lvAttachments"));
    m_edAttachments->setObjectName(QStringLiteral("edAttachments"));
    m_memo->setObjectName(QStringLiteral("Memo1"));
    // The mail text has no label on screen; a screen reader still needs to say what it is.
    m_memo->setAccessibleName(QStringLiteral("Message text"));
    // The pickers' fields sit inside a container, out of their labels' reach.
    m_edTo->edit()->setAccessibleName(QStringLiteral("To"));
    m_edTo->button()->setAccessibleName(QStringLiteral("Choose recipients"));
    m_lvAttachments->setAccessibleName(QStringLiteral("Attachments"));
    m_edAttachments->edit()->setAccessibleName(QStringLiteral("Attachment files"));
    m_edAttachments->button()->setAccessibleName(QStringLiteral("Choose attachments"));

    // Not editable, so the sender can only be picked from the list.
    m_cbFrom->setEditable(false);
    // Buddies make the & letters in the labels move keyboard focus to the field; the Attachments
    // label leads to the list.
    m_lbFrom->setBuddy(m_cbFrom);
    m_lbTo->setBuddy(m_edTo);
    m_lbSubject->setBuddy(m_edSubject);
    m_lbAttachments->setBuddy(m_lvAttachments);
    paintPale(m_cbFrom);
    paintPale(m_edTo->edit());
    paintPale(m_edSubject);
    m_lvAttachments->setViewMode(QListView::ListMode);
    m_lvAttachments->setIconSize(QSize(16, 16));
    // Read-only, so its text changes only through setText.
    m_edAttachments->edit()->setReadOnly(true);
    // Fixed at 42 so HeaderLayout receives a stable button width on every resize.
    m_edAttachments->setFixedWidth(42);

    QPalette memoPalette = m_memo->palette();
    memoPalette.setColor(QPalette::Base, Qt::white);
    m_memo->setPalette(memoPalette);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_panel);
    // Stretch 1 gives the memo all the height the 71-pixel panel leaves.
    layout->addWidget(m_memo, 1);

    // Each label sits 3 pixels below its row's top and spans from x 8 to the field column at 64,
    // which is 56 wide. These three labels never move.
    m_lbFrom->setGeometry(kLabelLeft, kRowTop[0] + 3, kFieldLeft - kLabelLeft, 16);
    m_lbTo->setGeometry(kLabelLeft, kRowTop[1] + 3, kFieldLeft - kLabelLeft, 16);
    m_lbSubject->setGeometry(kLabelLeft, kRowTop[2] + 3, kFieldLeft - kLabelLeft, 16);
    // Sized to its text once, so Panel1Resize can read its width; its position is set there.
    m_lbAttachments->adjustSize();
    // Apart from the labels, the header fields are placed only from this filter, on each resize of
    // the panel.
    m_panel->installEventFilter(this);
}

bool EmailPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_panel && event->type() == QEvent::Resize) {
        Panel1Resize();
        FormResize();
    }
    // The event is passed on unconsumed, so the panel still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void EmailPage::Panel1Resize() {
    HeaderLayout::Input in;
    in.panelWidth = m_panel->width();
    in.attachButtonWidth = m_edAttachments->width();
    in.attachLabelWidth = m_lbAttachments->width();
    in.recipientLeft = kFieldLeft;
    const HeaderLayout g = HeaderLayout::compute(in);

    m_edAttachments->setGeometry(g.attachButtonLeft, kRowTop[0], m_edAttachments->width(),
                                 kRowHeight);
    // qMax keeps widths from going negative on a narrow panel. The list spans all three rows, from
    // 2 to 48 + 21 = 69.
    m_lvAttachments->setGeometry(g.attachListLeft, kRowTop[0], qMax(0, g.attachListWidth),
                                 kRowTop[2] + kRowHeight - kRowTop[0]);
    m_lbAttachments->move(g.attachLabelLeft, kRowTop[0] + 3);
    m_edTo->setGeometry(kFieldLeft, kRowTop[1], qMax(0, g.fieldWidth), kRowHeight);
    m_edSubject->setGeometry(kFieldLeft, kRowTop[2], qMax(0, g.fieldWidth), kRowHeight);
}

void EmailPage::FormResize() {
    // Matches the Subject field's width, so this must run after Panel1Resize has set it.
    m_cbFrom->setGeometry(kFieldLeft, kRowTop[0], m_edSubject->width(), kRowHeight);
}
