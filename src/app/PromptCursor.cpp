#include "app/PromptCursor.h"

#include <QCursor>
#include <QGuiApplication>

PromptCursor::PromptCursor() {
    // Without an override the windows' own cursors show already (the I-beam in a text field).
    if (QGuiApplication::overrideCursor() != nullptr) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
        m_covered = true;
    }
}

PromptCursor::~PromptCursor() {
    if (m_covered) {
        QGuiApplication::restoreOverrideCursor();
    }
}
