/*
 * Decides whether a main-window command is usable from a Facts snapshot. isEnabled checks the
 * command against its groups in a fixed order. Tray items depend only on whether mail is being
 * sent. The save-all and send-all commands need two tabs. The other commands need a tab and the
 * EMail page not being shown. Each group test is a plain switch table over the Command enum, and
 * allCommands walks that enum by its underlying values.
 */
#include "app/CommandState.h"

using C = CommandState::Command;

bool CommandState::needsOneTab(Command c) {
    switch (c) {
        case C::NewButton:
        case C::SaveImageAsButton:
        case C::SaveImageButton:
        case C::DeleteTabButton:
        case C::ClearButton:
        case C::DrawingPropertiesButton:
        case C::DrawModeButton:
        case C::MoveModeButton:
        case C::CropImageButton:
        case C::RedactModeButton:
        case C::AddLegendButton:
        case C::ZipAllButton:
        case C::SendButton:
        case C::FileNew:
        case C::FileSaveImage:
        case C::FileZipAll:
        case C::EditDeleteTab:
        case C::EditClear:
        case C::EditMode:
        case C::EditAddLegend:
        case C::EditCopyImage:
        case C::EmailSendCurrent:
            return true;
        default:
            return false;
    }
}

bool CommandState::needsTwoTabs(Command c) {
    return c == C::SaveAllButton || c == C::FileSaveAll || c == C::EmailSendAll;
}

bool CommandState::needsImagePage(Command c) {
    switch (c) {
        case C::DeleteTabButton:
        case C::ClearButton:
        case C::DrawModeButton:
        case C::MoveModeButton:
        case C::CropImageButton:
        case C::RedactModeButton:
        case C::AddLegendButton:
        case C::EditDeleteTab:
        case C::EditClear:
        case C::EditMode:
        case C::EditAddLegend:
        case C::EditCopyImage:
            return true;
        default:
            return false;
    }
}

bool CommandState::isTrayCommand(Command c) {
    return c == C::TrayLoadImage || c == C::TrayEdit || c == C::TrayProperties ||
           c == C::TrayShutdown;
}

bool CommandState::isEnabled(Command c, const Facts& facts) {
    if (isTrayCommand(c)) {
        return !facts.sending;
    }
    // The two-tab rule returns at once, so these commands never look at which page is active.
    if (needsTwoTabs(c)) {
        return facts.tabCount >= 2;
    }
    // A command in none of the tables is always enabled: for example, LoadImageButton with
    // tabCount 0 gives true.
    if (needsOneTab(c) && facts.tabCount < 1) {
        return false;
    }
    if (needsImagePage(c) && facts.emailPageActive) {
        return false;
    }
    return true;
}

QList<CommandState::Command> CommandState::allCommands() {
    QList<Command> all;
    // Relies on NewButton being the first enumerator and TrayShutdown the last, with no gaps, so
    // every command in between is listed once.
    for (int i = static_cast<int>(C::NewButton); i <= static_cast<int>(C::TrayShutdown); ++i) {
        all << static_cast<Command>(i);
    }
    return all;
}
