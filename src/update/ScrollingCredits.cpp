/*
 * Draws the credit lines as a column that the timer moves up one pixel per step. start() begins
 * the column just below the widget, and step() puts it back there once the last line has passed
 * the top. paintEvent draws only the lines whose cells overlap the widget.
 */
#include "update/ScrollingCredits.h"

#include <QPainter>

#include "update/ProductAddresses.h"

ScrollingCredits::ScrollingCredits(QWidget* parent) : QWidget(parent), m_lines(lines()) {
    setObjectName(QStringLiteral("ScrollingText"));
    setAccessibleName(QStringLiteral("Credits"));
    setAccessibleDescription(m_lines.join(QLatin1Char('\n')));
    // Mouse events go to the window beneath instead of this widget.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(9);
    setFont(font);
    m_timer.setInterval(kStepMs);
    connect(&m_timer, &QTimer::timeout, this, &ScrollingCredits::step);
}

QStringList ScrollingCredits::lines() {
    return {QStringLiteral("Welcome to Shotwire v.1.0"),
            QStringLiteral("----------------------------------------"),
            QString(),
            QStringLiteral("Copyright (c) Quillmark. All rights reserved."),
            QString(),
            QStringLiteral("Support: ") + ProductAddresses::supportMailbox(),
            QStringLiteral("Web: ") + ProductAddresses::homePage(),
            QString(),
            QStringLiteral("This program is protected by copyright law."),
            QStringLiteral("Copying or distributing it, or any part of it,"),
            QStringLiteral("without the maker's permission is not allowed."),
            QStringLiteral("It is provided as is, without any warranty.")};
}

void ScrollingCredits::start() {
    // Calling start() again while it is running keeps the current position.
    if (!m_timer.isActive()) {
        m_offset = height();
        m_timer.start();
    }
}

void ScrollingCredits::step() {
    --m_offset;
    // Example: 12 lines of 11 pixels span 132, so the wrap comes when the offset reaches -133. In
    // a widget 100 pixels high, one round takes 233 steps, about 11.7 s.
    if (m_offset < -int(m_lines.size()) * kLineHeight) {
        m_offset = height();
    }
    update();
}

void ScrollingCredits::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(Qt::white);
    for (int i = 0; i < m_lines.size(); ++i) {
        const QRect cell(0, m_offset + i * kLineHeight, width(), kLineHeight);
        if (cell.intersects(rect())) {
            p.drawText(cell, Qt::AlignHCenter | Qt::AlignVCenter, m_lines[i]);
        }
    }
}
