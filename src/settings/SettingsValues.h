#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "settings/EmailAccountType.h"
#include "util/ColorValue.h"

// What the Properties dialog's creation reads. A value left empty was missing or unreadable:
// its control keeps its initial state.
struct DialogSettings {
    bool keyOpened = false;
    bool writable = true;
    std::optional<int> jpegQuality;
    std::optional<QString> hotKey;
    std::optional<QString> captureMode;
    std::optional<bool> startMinimized;
    std::optional<bool> autoAddLegend;
    std::optional<bool> moveToSentItems;
    QStringList accountNames;          // the listed accounts, in order
    QList<EmailAccountType> accounts;  // paired with accountNames by position
    int accountSelected = -1;          // -1: none
    int storedAccountCount = 0;        // "AccountCount" as read, within 0..100
};

// What the main window's start-up reads: the documents folder, the attachment format and the
// drawing style, with the defaults already in place.
struct MainSettings {
    enum class FontChoice { Keep, Select, First };

    bool keyAvailable = true;  // false: the key could neither be opened nor created
    bool keyCreated = false;   // true: the defaults were written just now
    std::optional<QString> storedSWFolder;
    QString swFolder;  // a folder that exists, with a trailing separator
    int format = 1;
    int penWidthIndex = 0;
    uint32_t lineColor = ColorValue::clBlack;
    uint32_t fontColor = ColorValue::clBlack;
    uint32_t fontBackgroundColor = ColorValue::clWhite;
    FontChoice fontChoice = FontChoice::Keep;
    QString fontName;
    int fontSize = 10;
};
