#pragma once

#include <QLoggingCategory>

// "shotwire.update": update checks, downloads and their outcome. Off unless switched on, e.g.
// QT_LOGGING_RULES="shotwire.update=true".
Q_DECLARE_LOGGING_CATEGORY(lcUpdate)
