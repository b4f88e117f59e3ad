/*
 * Lays a line edit and a button side by side and forwards the button's clicks as buttonClicked.
 * text and setText pass straight to the field.
 */
#include "app/ButtonEdit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

ButtonEdit::ButtonEdit(QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_button(new QToolButton(this)) {
    auto* layout = new QHBoxLayout(this);
    // Zero margins and spacing make the button abut the field, and stretch 1 gives the field all
    // spare width.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_button->setText(QStringLiteral("..."));
    m_button->setFixedWidth(21);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    // Focus given to the composite goes to the field.
    setFocusProxy(m_edit);
    connect(m_button, &QToolButton::clicked, this, &ButtonEdit::buttonClicked);
}

QString ButtonEdit::text() const {
    return m_edit->text();
}

void ButtonEdit::setText(const QString& text) {
    m_edit->setText(text);
}
