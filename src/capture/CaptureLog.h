#pragma once

#include <QLoggingCategory>

// "shotwire.capture": grabs that failed and why. Off unless switched on, e.g.
// QT_LOGGING_RULES="shotwire.capture=true".
Q_DECLARE_LOGGING_CATEGORY(lcCapture)
