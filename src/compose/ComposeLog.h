#pragma once

#include <QLoggingCategory>

// "shotwire.compose": packaging and queueing of messages, and their failures. Off unless switched
// on, e.g. QT_LOGGING_RULES="shotwire.compose=true".
Q_DECLARE_LOGGING_CATEGORY(lcCompose)
