#pragma once

#include <QLoggingCategory>

// "shotwire.store": mail database failures as the user is told of them. Off unless switched on,
// e.g. QT_LOGGING_RULES="shotwire.store=true".
Q_DECLARE_LOGGING_CATEGORY(lcStore)
