#pragma once

#include "mail/MailMessage.h"

// The release rule for a message that loadMessage filled: from the last part to the first,
// each temporary attachment's file is deleted and every attachment part removed. The private
// folder the load made for those files goes with its last file.
void releaseMessage(MailMessage& message);
