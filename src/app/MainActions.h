#pragma once

#include <QHash>
#include <QObject>

#include "app/CommandState.h"

class QAction;
class QActionGroup;
class QMainWindow;
class QMenu;
class QToolBar;
class QToolButton;

// The main window's commands as actions, arranged into its toolbar and menus. A disabled
// command stays in its place, greyed, which serves as the "disabled twin" of each item.
class MainActions : public QObject {
    Q_OBJECT
  public:
    explicit MainActions(QMainWindow* window);

    QAction* action(CommandState::Command command) const { return m_actions.value(command); }

    // Mode group: toolbar buttons and the radio items under Edit > "Mode".
    QAction* drawButton() const { return action(CommandState::Command::DrawModeButton); }
    QAction* moveButton() const { return action(CommandState::Command::MoveModeButton); }
    QAction* cropButton() const { return action(CommandState::Command::CropImageButton); }
    QAction* redactButton() const { return action(CommandState::Command::RedactModeButton); }
    QAction* drawItem() const { return m_drawItem; }
    QAction* moveItem() const { return m_moveItem; }
    QAction* cropItem() const { return m_cropItem; }
    // Edit > Mode > "Redact", Ctrl+R.
    QAction* redactItem() const { return m_redactItem; }

    // "No Compression", "Zip", "SelfExtracted Zip".
    QAction* formatItem(int format) const { return m_formatItems.value(format); }
    // The send button's drop-down: "&All" and "&Current".
    QAction* sendAllItem() const { return m_sendAllItem; }
    QAction* sendCurrentItem() const { return m_sendCurrentItem; }
    QToolButton* sendButton() const { return m_sendButton; }
    QMenu* sendMenu() const { return m_sendMenu; }
    QToolBar* toolBar() const { return m_toolBar; }

    // Help menu items by caption ("Help Contents", "&Whats New", ... "A&bout").
    QAction* helpItem(const QString& caption) const { return m_helpItems.value(caption); }

    // Puts "Undo" and "Redo" at the top of the Edit menu; their owner keeps them enabled.
    void addUndoItems(QAction* undo, QAction* redo);

    // Enables every command of the toolbar and main menu as the facts call for.
    void apply(const CommandState::Facts& facts);
    // Checks the format item of the given format (0..2; 3 shows as Zip).
    void checkFormat(int format);
    // Presses the toolbar button and checks the menu item of the mode (0 Draw, 1 Move, 2 Crop,
    // 3 Redact).
    void showMode(int mode);

  private:
    QAction* make(CommandState::Command command, const QString& text, const QString& hint,
                  const QString& glyph);
    void buildToolBar(QMainWindow* window);
    void buildMenus(QMainWindow* window);
    void buildHelpMenu(QMenu* help);
    void reachByKeyboard();

    QHash<CommandState::Command, QAction*> m_actions;
    QAction* m_drawItem = nullptr;
    QAction* m_moveItem = nullptr;
    QAction* m_cropItem = nullptr;
    QAction* m_redactItem = nullptr;
    QAction* m_sendAllItem = nullptr;
    QAction* m_sendCurrentItem = nullptr;
    QHash<int, QAction*> m_formatItems;
    QHash<QString, QAction*> m_helpItems;
    QMenu* m_sendMenu = nullptr;
    QMenu* m_formatMenu = nullptr;
    QMenu* m_modeMenu = nullptr;
    QMenu* m_editMenu = nullptr;
    QToolButton* m_sendButton = nullptr;
    QToolBar* m_toolBar = nullptr;
};
