/*
 * PrintTo overloads that GoogleTest picks up, so a failed comparison of QString, QJsonArray or
 * MailAddress prints readable text instead of raw bytes.
 */
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

#include <ostream>

#include "mail/MailMessage.h"

// Readable failure messages for the Qt types the mail tests compare.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QJsonArray& array, std::ostream* out) {
    *out << QJsonDocument(array).toJson(QJsonDocument::Compact).toStdString();
}

inline void PrintTo(const MailAddress& mailbox, std::ostream* out) {
    *out << '{' << mailbox.name.toStdString() << " | " << mailbox.address.toStdString() << '}';
}
