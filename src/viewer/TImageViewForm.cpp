/*
 * Builds the picture window in code: a fixed-height toolbar with Previous and Next, a non-resizing
 * scroll area around a label that holds the pixmap, and a context menu with Close. Every show runs
 * FormShow, which sizes and centres the window on the owner's work area and enables the buttons
 * from ViewIndex and MaxIndex. FormShow also flips Direction at an end and puts the pointer on the
 * button for that direction. A step changes ViewIndex and accepts, while Close and Esc reject with
 * ViewIndex unchanged; the caller tells the two apart by comparing the index.
 */
#include "viewer/TImageViewForm.h"

#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

TImageViewForm::TImageViewForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("Image View"));
    setAccessibleName(QStringLiteral("Image View"));
    setMinimumWidth(kMinWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBar();
    layout->addWidget(ToolBar1);

    ScrollBoxForPreview = new QScrollArea(this);
    ScrollBoxForPreview->setObjectName(QStringLiteral("ScrollBoxForPreview"));
    ScrollBoxForPreview->setAccessibleName(QStringLiteral("Picture"));
    ScrollBoxForPreview->setFrameShape(QFrame::NoFrame);
    // The label keeps the picture's own size, so a large picture scrolls instead of being
    // squeezed.
    ScrollBoxForPreview->setWidgetResizable(false);
    ScrollBoxForPreview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAccessibleName(QStringLiteral("Image"));
    ScrollBoxForPreview->setWidget(Image1);
    layout->addWidget(ScrollBoxForPreview, 1);

    PopupMenu1 = new QMenu(this);
    Close1 = PopupMenu1->addAction(QStringLiteral("Close"));
    Close1->setObjectName(QStringLiteral("Close1"));
    connect(Close1, &QAction::triggered, this, &TImageViewForm::Close1Click);
    // Both the dialog and the label open the menu, placed at the click point mapped to global
    // coordinates from the widget that was clicked.
    for (QWidget* target : {static_cast<QWidget*>(this), static_cast<QWidget*>(Image1)}) {
        target->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(target, &QWidget::customContextMenuRequested, this,
                [this, target](const QPoint& at) { PopupMenu1->popup(target->mapToGlobal(at)); });
    }
    // The scroll box would take Page Up and Page Down for scrolling.
    ScrollBoxForPreview->installEventFilter(this);
    ScrollBoxForPreview->viewport()->installEventFilter(this);
}

void TImageViewForm::buildToolBar() {
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setAccessibleName(QStringLiteral("Image toolbar"));
    ToolBar1->setFixedHeight(kToolbarHeight);
    ToolBar1->setMovable(false);
    const auto addButton = [this](const QString& name, const QString& hint,
                                  QStyle::StandardPixmap glyph) {
        auto* button = new QToolButton(ToolBar1);
        button->setObjectName(name);
        button->setToolTip(hint);
        button->setAccessibleName(hint);
        button->setIcon(style()->standardIcon(glyph));
        button->setAutoRaise(true);
        ToolBar1->addWidget(button);
        return button;
    };
    ToolButton1 = addButton(QStringLiteral("ToolButton1"), QStringLiteral("Previous Image"),
                            QStyle::SP_ArrowBack);
    ToolButton2 = addButton(QStringLiteral("ToolButton2"), QStringLiteral("Next Image"),
                            QStyle::SP_ArrowForward);
    connect(ToolButton1, &QToolButton::clicked, this, &TImageViewForm::ToolButton1Click);
    connect(ToolButton2, &QToolButton::clicked, this, &TImageViewForm::ToolButton2Click);
}

// m_picture is kept because FormShow sizes the label and the window from it.
void TImageViewForm::setPicture(const QImage& picture) {
    m_picture = picture;
    Image1->setPixmap(QPixmap::fromImage(picture));
}

void TImageViewForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TImageViewForm::FormShow() {
    // The label is set back to the top left at the picture's size on every show, so the scroll
    // range covers the whole picture.
    Image1->move(0, 0);
    Image1->resize(m_picture.size());
    placeOnWorkArea();
    // Example: ViewIndex 0 and MaxIndex 3 give Previous disabled and Next enabled; with a single
    // picture, both are disabled.
    ToolButton1->setEnabled(ViewIndex > 0);
    ToolButton2->setEnabled(ViewIndex < MaxIndex);
    reverseAtEnds();
    movePointerToTarget();
}

QScreen* TImageViewForm::ownerScreen() const {
    // The viewer's own screen is wherever its window happens to be before it is placed;
    // the user looks at the screen of the window it was opened from.
    const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    return owner != nullptr ? owner->screen() : screen();
}

void TImageViewForm::placeOnWorkArea() {
    // Example: a 1200 x 900 picture, a 1920 x 1040 work area at 0,0 and a 16 x 39 frame. The
    // client becomes 1200 x 936, which fits under 1001, and the window 1216 x 975. It is moved to
    // 352, 32.
    const QRect area = ownerScreen()->availableGeometry();
    // The frame is known once the window is shown; before that it counts as nothing.
    const QSize frame = frameGeometry().size() - geometry().size();
    // Narrow pictures still get kMinWidth, so the toolbar fits; the height adds the toolbar above
    // the picture.
    int clientWidth = std::max(m_picture.width(), kMinWidth);
    int clientHeight = m_picture.height() + kToolbarHeight;
    // Capped so the whole frame fits the work area; a larger picture scrolls inside.
    clientWidth = std::min(clientWidth, area.width() - frame.width());
    clientHeight = std::min(clientHeight, area.height() - frame.height());
    resize(clientWidth, clientHeight);
    const int windowWidth = clientWidth + frame.width();
    const int windowHeight = clientHeight + frame.height();
    const int right = area.x() + area.width();
    const int bottom = area.y() + area.height();
    // move places the frame, so the centring uses the window size including the frame: area.x +
    // (area.width - windowWidth) / 2.
    move((area.x() + right - windowWidth) / 2, (area.y() + bottom - windowHeight) / 2);
}

// Example: browsing forward and arriving at the last picture disables Next but not Previous, so
// Direction becomes 1 and the pointer goes to Previous. When both buttons are disabled, Direction
// is left alone.
void TImageViewForm::reverseAtEnds() {
    const bool previous = ToolButton1->isEnabled();
    const bool next = ToolButton2->isEnabled();
    if (Direction == 0 && !next && previous) {
        Direction = 1;
    } else if (Direction == 1 && !previous && next) {
        Direction = 0;
    }
}

void TImageViewForm::movePointerToTarget() {
    // Runs after reverseAtEnds, so the pointer goes to the button for the direction already turned
    // at an end.
    QToolButton* target = Direction == 1 ? ToolButton1 : ToolButton2;
    if (!target->isEnabled()) {
        return;
    }
    const QPoint corner = target->mapTo(this, QPoint(0, 0));
    // The pointer lands 4 pixels right of and below the button's centre, in this window's
    // coordinates before mapping to global.
    const QPoint point(corner.x() + target->width() / 2 + 4, corner.y() + target->height() / 2 + 4);
    QCursor::setPos(ownerScreen(), mapToGlobal(point));
}

void TImageViewForm::ToolButton1Click() {
    // At an end, nothing happens and the window stays open; only a real step accepts, so the
    // caller sees a changed ViewIndex.
    if (ViewIndex > 0) {
        --ViewIndex;
        accept();
    }
}

void TImageViewForm::ToolButton2Click() {
    if (ViewIndex < MaxIndex) {
        ++ViewIndex;
        accept();
    }
}

void TImageViewForm::Close1Click() {
    reject();
}

// Returns true for these keys even when the step did nothing at an end, so the key is consumed.
bool TImageViewForm::FormKeyDown(int key) {
    switch (key) {
        case Qt::Key_Escape:
            Close1Click();
            return true;
        case Qt::Key_PageUp:
            ToolButton1Click();
            return true;
        case Qt::Key_PageDown:
            ToolButton2Click();
            return true;
        default:
            return false;
    }
}

void TImageViewForm::keyPressEvent(QKeyEvent* event) {
    // Only unmodified keys are handled here; others, and every other key, go to QDialog.
    if (event->modifiers() == Qt::NoModifier && FormKeyDown(event->key())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Installed on the scroll area and its viewport; returning true stops the key before it can
// scroll.
bool TImageViewForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier && FormKeyDown(key->key())) {
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
