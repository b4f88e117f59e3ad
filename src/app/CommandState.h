#pragma once

#include <QList>

// Which main-window commands are usable follows from three facts only: how many image tabs
// exist, whether the "EMail" page is the active one, and whether mail is being sent.
class CommandState {
  public:
    enum class Command {
        // toolbar buttons
        NewButton,
        LoadImageButton,
        SaveImageAsButton,
        SaveImageButton,
        SaveAllButton,
        DeleteTabButton,
        ClearButton,
        DrawingPropertiesButton,
        DrawModeButton,
        MoveModeButton,
        CropImageButton,
        RedactModeButton,
        AddLegendButton,
        ZipAllButton,
        SendButton,
        ManageOutboxButton,
        ManageSentButton,
        FormatButton,
        CloseButton,
        // main menu items
        FileNew,
        FileLoadImage,
        FileSaveImage,
        FileSaveAll,
        FileZipAll,
        FileProperties,
        FileClose,
        FileShutdown,
        EditDeleteTab,
        EditClear,
        EditMode,
        EditAddLegend,
        EditCopyImage,
        EditPasteImage,
        EmailSendCurrent,
        EmailSendAll,
        EmailManageOutbox,
        // tray menu items
        TrayLoadImage,
        TrayEdit,
        TrayProperties,
        TrayShutdown,
    };

    struct Facts {
        int tabCount = 0;
        bool emailPageActive = true;
        bool sending = false;
    };

    static bool isEnabled(Command command, const Facts& facts);
    static QList<Command> allCommands();

  private:
    static bool needsOneTab(Command command);
    static bool needsTwoTabs(Command command);
    static bool needsImagePage(Command command);
    static bool isTrayCommand(Command command);
};
