#pragma once

#include <QLoggingCategory>

// "shotwire.smtp": the SMTP dialogue, with every sign-in payload withheld. Off unless switched on,
// e.g. QT_LOGGING_RULES="shotwire.smtp=true".
Q_DECLARE_LOGGING_CATEGORY(lcSmtp)
