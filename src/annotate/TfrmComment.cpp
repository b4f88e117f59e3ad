#include "annotate/TfrmComment.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextOption>
#include <QVBoxLayout>

#include "annotate/SoftBreakText.h"
#include "annotate/TComment.h"
#include "annotate/TitleOnlyFrame.h"
#include "settings/Settings.h"
#include "util/ColorValue.h"

TfrmComment::TfrmComment(const Settings& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_settings(settings) {
    setObjectName(QStringLiteral("frmComment"));
    setWindowTitle(QStringLiteral("Comment"));
    setMinimumSize(kMinWidth, kMinHeight);
    resize(kMinWidth + 80, kMinHeight + 60);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("Comment text"));
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setTabChangesFocus(true);

    auto* strip = new QWidget(this);
    strip->setFixedHeight(kStripHeight);
    auto* buttons = new QHBoxLayout(strip);
    buttons->setContentsMargins(8, 0, 8, 0);
    bnProperties = new QPushButton(QStringLiteral("&Properties"), strip);
    bnOk = new QPushButton(QStringLiteral("&Ok"), strip);
    bnCancel = new QPushButton(QStringLiteral("&Cancel"), strip);
    // Enter makes a new line in the field; only the buttons themselves close the editor.
    for (QPushButton* button : {bnProperties, bnOk, bnCancel}) {
        button->setAutoDefault(false);
    }
    buttons->addWidget(bnProperties);
    buttons->addStretch(1);
    buttons->addWidget(bnOk);
    buttons->addWidget(bnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Memo1, 1);
    layout->addWidget(strip);

    connect(bnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bnProperties, &QPushButton::clicked, this, &TfrmComment::propertiesRequested);
}

void TfrmComment::StyleEditor() {
    const CommentStyle& style = m_settings.drawing();
    TComment sample;
    sample.Style = style;
    Memo1->setFont(sample.textFont());
    QPalette palette = Memo1->palette();
    palette.setColor(QPalette::Text, ColorValue::toQColor(style.fontColor));
    // Without a background colour the field keeps the platform's own.
    if (!ColorValue::isNone(style.fontBackgroundColor)) {
        palette.setColor(QPalette::Base, ColorValue::toQColor(style.fontBackgroundColor));
    } else {
        palette.setColor(QPalette::Base, QPalette().color(QPalette::Base));
    }
    Memo1->setPalette(palette);
}

void TfrmComment::prepare() {
    StyleEditor();
    ensurePolished();
    layout()->activate();
    // The native window is left to the first show: made earlier (create() or a render), it
    // drags the main window's own native window into being before the main window is ready,
    // and the tray menu's keyboard then misses its entries.
}

void TfrmComment::setText(const QString& text) {
    SoftBreakText::setText(*Memo1, text);
}

QString TfrmComment::Text() const {
    return SoftBreakText::Text(*Memo1);
}

void TfrmComment::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    TitleOnlyFrame::apply(*this);
    // Until a remembered place has moved it, the editor opens in the middle of the screen
    // rather than over the main window, which may well be hidden in the tray.
    if (!testAttribute(Qt::WA_Moved) && screen() != nullptr) {
        move(screen()->availableGeometry().center() - rect().center());
        setAttribute(Qt::WA_Moved, false);
    }
    Memo1->setFocus();
}

void TfrmComment::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        Memo1->setFocus();
    }
}
