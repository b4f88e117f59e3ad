#include "mailstore/StoreLog.h"

// Critical is the threshold only to keep the category silent by default: nothing here logs
// at that level, so a user sees these lines only after asking for them.
Q_LOGGING_CATEGORY(lcStore, "shotwire.store", QtCriticalMsg)
