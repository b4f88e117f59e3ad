#pragma once

#include <QString>
#include <QVariant>
#include <vector>

#include "settings/SettingsStore.h"

// The one list of the values kept in the product key: name, type, default, valid range and
// the start-up step that reads it. Reading through this table gives every value its default
// when it is missing or cannot be read as its type, so a damaged store never stops the start.
class SettingsTable {
  public:
    enum class Type { String, Integer, Boolean, Colour };
    enum class ReadBy { Dialog, Main, DataModule };
    // What an integer outside [minimum, maximum] becomes.
    enum class OutOfRange { Default, Clamp };

    struct Entry {
        QString name;  // account values: the prefix, the account number follows
        Type type;
        QVariant defaultValue;
        ReadBy readBy;
        bool perAccount = false;
        qint64 minimum = INT32_MIN;
        qint64 maximum = UINT32_MAX;
        OutOfRange outOfRange = OutOfRange::Default;
    };

    static const std::vector<Entry>& entries();
    // The entry of a value name; account values are found by their prefix ("SMTPServer_").
    static const Entry& entry(const QString& name);

    // The account value name for account n: "SMTPServer_" + "0".
    static QString accountName(const QString& prefix, int n) { return prefix + QString::number(n); }

    // "PenWidth" keeps the pen-width list's index; comments are drawn with index + 1 pixels.
    static int penWidthOfIndex(int index) { return index + 1; }
    static int indexOfPenWidth(int penWidth) { return penWidth - 1; }

    // The stored value read as the entry's type, or nullopt when missing or unreadable.
    // Integers outside the range are clamped or reported missing, as the entry says.
    static std::optional<QVariant> readPresent(const SettingsStore& store, const Entry& entry,
                                               const QString& name);
    // As readPresent(), with the default in place of nullopt.
    static QVariant read(const SettingsStore& store, const QString& name);
    static QVariant readAccount(const SettingsStore& store, const QString& prefix, int n);

    // Writes a value as its entry's type and reports whether the store took it.
    static bool write(SettingsStore& store, const QString& name, const QVariant& value);
};
