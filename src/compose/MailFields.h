#pragma once

#include <QString>

// The EMail page's fields as one build reads them.
struct MailFields {
    QString subject;
    QString text;         // the mail text, lines separated by "\n"
    QString attachments;  // the "&Attachments:" field: paths each followed by ";"
};
