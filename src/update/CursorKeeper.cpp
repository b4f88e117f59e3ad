/*
 * One flag pairs Qt's override-cursor push and pop, so at most one push is outstanding; the
 * destructor pops it.
 */
#include "update/CursorKeeper.h"

#include <QCursor>
#include <QGuiApplication>

CursorKeeper::~CursorKeeper() {
    restore();
}

void CursorKeeper::showHourglass() {
    if (!m_shown) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_shown = true;
    }
}

void CursorKeeper::restore() {
    if (m_shown) {
        QGuiApplication::restoreOverrideCursor();
        m_shown = false;
    }
}
