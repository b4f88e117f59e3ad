/*
 * Creates every main-window command as a QAction keyed by its command, then lays the actions into
 * a fixed toolbar order and into the File, Edit, EMail and Help menus. Toolbar actions carry a
 * tool tip that also becomes the button's accessible name. The four mode buttons and the four Mode
 * menu items form two separate exclusive groups, which showMode keeps in step. apply() later
 * enables each keyed command from the given facts. The mode items, format items, send drop-down
 * items and help items sit outside that map.
 */
#include "app/MainActions.h"

#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include "app/Glyphs.h"

using C = CommandState::Command;

// Toolbar actions pass a hint, which becomes their tool tip; menu actions pass an empty hint and
// get none. A toolbar button and a menu item for the same verb are separate actions with separate
// commands, so each is enabled on its own.
MainActions::MainActions(QMainWindow* window) : QObject(window) {
    make(C::NewButton, "New", "New", "new");
    make(C::LoadImageButton, "Load image", "Load image", "load");
    make(C::SaveImageAsButton, "Save image as", "Save image as", "saveas");
    make(C::SaveImageButton, "Save image", "Save image", "save");
    make(C::SaveAllButton, "Save all images", "Save all images", "saveall");
    make(C::DeleteTabButton, "Delete tab", "Delete tab", "delete");
    make(C::ClearButton, "Clear", "Clear", "clear");
    make(C::DrawingPropertiesButton, "Drawing properties", "Drawing properties", "properties");
    make(C::DrawModeButton, "Draw mode", "Draw mode", "draw");
    make(C::MoveModeButton, "Move mode", "Move mode", "move");
    make(C::CropImageButton, "Crop image", "Crop image", "crop");
    make(C::RedactModeButton, "Redact", "Redact", "redact");
    make(C::AddLegendButton, "Add legend to memo", "Add legend to memo", "legend");
    make(C::ZipAllButton, "Zip all images", "Zip all images", "zip");
    // The trailing space stays in the tool tip. reachByKeyboard trims it, so the button's
    // accessible name is "Send".
    make(C::SendButton, "Send ", "Send ", "send");
    make(C::ManageOutboxButton, "Manage Outbox", "Manage Outbox", "outbox");
    make(C::ManageSentButton, "Manage sent messages", "Manage sent messages", "sent");
    make(C::FormatButton, "Format", "Format", "format");
    make(C::CloseButton, "Close", "Close", "close");

    make(C::FileNew, "New", QString(), "new");
    make(C::FileLoadImage, "Load image", QString(), "load");
    make(C::FileSaveImage, "Save image", QString(), "saveas");
    make(C::FileSaveAll, "Save All", QString(), "saveall");
    make(C::FileZipAll, "Zip All", QString(), "zip");
    make(C::FileProperties, "Properties", QString(), "properties");
    make(C::FileClose, "Close", QString(), "close");
    make(C::FileShutdown, "Shutdown", QString(), "shutdown");
    make(C::EditDeleteTab, "Delete tab", QString(), "delete");
    make(C::EditClear, "Clear", QString(), "clear");
    make(C::EditAddLegend, "Add Legend", QString(), "legend");
    // make returns the action, so a shortcut can be set on it right here.
    make(C::EditCopyImage, "Copy image", QString(), "copy")->setShortcut(QKeySequence::Copy);
    make(C::EditPasteImage, "Paste image", QString(), "paste")->setShortcut(QKeySequence::Paste);
    make(C::EmailSendCurrent, "Send current image", QString(), "send");
    make(C::EmailSendAll, "Send all images", QString(), "send");
    make(C::EmailManageOutbox, "Manage Outbox", QString(), "outbox");

    // The group is exclusive by QActionGroup's default, so pressing one mode button releases the
    // other three. Buttons and menu items are in two groups, so checking one kind does not uncheck
    // the other; showMode checks both.
    auto* buttons = new QActionGroup(this);
    for (QAction* a : {drawButton(), moveButton(), cropButton(), redactButton()}) {
        a->setCheckable(true);
        buttons->addAction(a);
    }
    auto* items = new QActionGroup(this);
    m_drawItem = new QAction(QStringLiteral("Draw"), this);
    m_moveItem = new QAction(QStringLiteral("Move"), this);
    m_cropItem = new QAction(QStringLiteral("Crop"), this);
    m_redactItem = new QAction(QStringLiteral("Redact"), this);
    m_redactItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    // This array is in the same order as the list below, so one index serves both: Draw gets
    // "draw" and Redact gets "redact".
    const char* modeGlyphs[] = {"draw", "move", "crop", "redact"};
    int glyph = 0;
    for (QAction* a : {m_drawItem, m_moveItem, m_cropItem, m_redactItem}) {
        a->setCheckable(true);
        a->setIcon(Glyphs::icon(QString::fromLatin1(modeGlyphs[glyph++])));
        items->addAction(a);
    }

    auto* formats = new QActionGroup(this);
    // The index i becomes the format number used by formatItem and checkFormat: 0 No Compression,
    // 1 Zip, 2 SelfExtracted Zip.
    const QStringList formatNames = {"No Compression", "Zip", "SelfExtracted Zip"};
    const QStringList formatGlyphs = {"picture", "zip", "sfx"};
    for (int i = 0; i < formatNames.size(); ++i) {
        QAction* a = new QAction(Glyphs::icon(formatGlyphs[i]), formatNames[i], this);
        a->setCheckable(true);
        formats->addAction(a);
        m_formatItems.insert(i, a);
    }
    // These two items are not in m_actions, so apply() never changes whether they are enabled.
    m_sendAllItem = new QAction(Glyphs::icon("send"), QStringLiteral("&All"), this);
    m_sendCurrentItem = new QAction(Glyphs::icon("send"), QStringLiteral("&Current"), this);

    // The order matters. The toolbar and menus use the actions made above, and showMode needs the
    // mode groups; showMode(0) presses Draw at start.
    buildToolBar(window);
    buildMenus(window);
    showMode(0);
}

QAction* MainActions::make(C command, const QString& text, const QString& hint,
                           const QString& glyph) {
    // Each action is parented to this object, and this object is parented to the window, so
    // destroying the window deletes every action.
    auto* a = new QAction(text, this);
    if (!hint.isEmpty()) {
        a->setToolTip(hint);
    }
    if (!glyph.isEmpty()) {
        a->setIcon(Glyphs::icon(glyph));
    }
    // QHash::insert replaces any earlier action stored under the same command, so each command
    // maps to exactly one action.
    m_actions.insert(command, a);
    return a;
}

void MainActions::buildToolBar(QMainWindow* window) {
    m_toolBar = new QToolBar(QStringLiteral("Toolbar"), window);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolBar->setStyleSheet(QStringLiteral("QToolBar { background: white; border: none; }"));
    window->addToolBar(Qt::TopToolBarArea, m_toolBar);

    // The toolbar follows this list, then Send, Manage Outbox, Manage sent and Format, with Close
    // last.
    const QList<C> order = {
        C::NewButton,       C::LoadImageButton, C::SaveImageAsButton, C::SaveImageButton,
        C::SaveAllButton,   C::DeleteTabButton, C::ClearButton,       C::DrawingPropertiesButton,
        C::DrawModeButton,  C::MoveModeButton,  C::CropImageButton,   C::RedactModeButton,
        C::AddLegendButton, C::ZipAllButton};
    for (C c : order) {
        m_toolBar->addAction(action(c));
    }

    m_sendMenu = new QMenu(window);
    m_sendMenu->addAction(m_sendAllItem);
    m_sendMenu->addAction(m_sendCurrentItem);
    m_toolBar->addAction(action(C::SendButton));
    // widgetForAction finds the button only after the action is on the toolbar, so this must
    // follow addAction. If the widget is not a QToolButton, the send menu stays unattached.
    m_sendButton = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(action(C::SendButton)));
    if (m_sendButton) {
        m_sendButton->setMenu(m_sendMenu);
        // With MenuButtonPopup, a click on the face triggers SendButton and the arrow opens the
        // All/Current menu.
        m_sendButton->setPopupMode(QToolButton::MenuButtonPopup);
    }

    m_toolBar->addAction(action(C::ManageOutboxButton));
    m_toolBar->addAction(action(C::ManageSentButton));

    m_formatMenu = new QMenu(window);
    m_formatMenu->setObjectName(QStringLiteral("mnuFormat"));
    // Indices run from 0 to size-1, matching the keys inserted in the constructor, so the menu
    // lists the formats in number order.
    for (int i = 0; i < m_formatItems.size(); ++i) {
        m_formatMenu->addAction(m_formatItems.value(i));
    }
    action(C::FormatButton)->setMenu(m_formatMenu);
    m_toolBar->addAction(action(C::FormatButton));
    if (auto* b = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(action(C::FormatButton)))) {
        // With InstantPopup, a click anywhere on the Format button opens the menu.
        b->setPopupMode(QToolButton::InstantPopup);
    }
    m_toolBar->addAction(action(C::CloseButton));
    // This runs last so that every button added above, Close included, is reached.
    reachByKeyboard();
}

void MainActions::reachByKeyboard() {
    // Toolbar buttons take no focus by default; a keyboard user reaches them with Tab, and a
    // screen reader names each by its hint, as the tool tip does for the mouse.
    for (QAction* a : m_toolBar->actions()) {
        // An action that has no widget on this toolbar gives null and is skipped.
        if (QWidget* button = m_toolBar->widgetForAction(a)) {
            button->setFocusPolicy(Qt::TabFocus);
            button->setAccessibleName(a->toolTip().trimmed());
        }
    }
}

void MainActions::buildMenus(QMainWindow* window) {
    QMenuBar* bar = window->menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("File"));
    file->addAction(action(C::FileNew));
    file->addAction(action(C::FileLoadImage));
    file->addAction(action(C::FileSaveImage));
    file->addAction(action(C::FileSaveAll));
    file->addSeparator();
    file->addAction(action(C::FileZipAll));
    file->addSeparator();
    file->addAction(action(C::FileProperties));
    file->addSeparator();
    file->addAction(action(C::FileClose));
    file->addSeparator();
    file->addAction(action(C::FileShutdown));

    QMenu* edit = bar->addMenu(QStringLiteral("Edit"));
    // The Edit menu is kept so that addUndoItems can insert at its top later.
    m_editMenu = edit;
    edit->addAction(action(C::EditDeleteTab));
    edit->addSeparator();
    edit->addAction(action(C::EditClear));
    edit->addSeparator();
    m_modeMenu = edit->addMenu(Glyphs::icon("draw"), QStringLiteral("Mode"));
    m_modeMenu->addAction(m_drawItem);
    m_modeMenu->addAction(m_moveItem);
    m_modeMenu->addAction(m_cropItem);
    m_modeMenu->addAction(m_redactItem);
    // Registering the submenu's own action lets apply() grey the whole Mode submenu through
    // EditMode. The four items inside it stay outside m_actions.
    m_actions.insert(C::EditMode, m_modeMenu->menuAction());
    edit->addSeparator();
    edit->addAction(action(C::EditAddLegend));
    edit->addSeparator();
    edit->addAction(action(C::EditCopyImage));
    edit->addAction(action(C::EditPasteImage));

    QMenu* mail = bar->addMenu(QStringLiteral("EMail"));
    mail->addAction(action(C::EmailSendCurrent));
    mail->addAction(action(C::EmailSendAll));
    mail->addSeparator();
    mail->addAction(action(C::EmailManageOutbox));

    buildHelpMenu(bar->addMenu(QStringLiteral("Help")));
}

void MainActions::buildHelpMenu(QMenu* help) {
    // Each item is recorded under its caption exactly as written, ampersand included, so helpItem
    // needs "FA&Q", not "FAQ". A repeated caption would replace the earlier entry.
    auto add = [&](QMenu* menu, const QString& caption, const char* glyph) {
        QAction* a = menu->addAction(Glyphs::icon(QString::fromLatin1(glyph)), caption);
        m_helpItems.insert(caption, a);
        return a;
    };
    add(help, QStringLiteral("Help Contents"), "help")->setShortcut(QKeySequence(Qt::Key_F1));
    QMenu* web = help->addMenu(Glyphs::icon("web"), QStringLiteral("Shotwire on the Web"));
    for (const char* c : {"&Whats New", "FA&Q", "&Forum", "Report a bug"}) {
        add(web, QString::fromLatin1(c), "web");
    }
    QMenu* mail = help->addMenu(Glyphs::icon("mail"), QStringLiteral("Shotwire E-mail"));
    for (const char* c : {"Tell a friend", "Tell us what you think"}) {
        add(mail, QString::fromLatin1(c), "mail");
    }
    add(help, QStringLiteral("Shotwire Update"), "update");
    help->addSeparator();
    add(help, QStringLiteral("A&bout"), "about");
}

void MainActions::addUndoItems(QAction* undo, QAction* redo) {
    undo->setIcon(Glyphs::icon(QStringLiteral("undo")));
    redo->setIcon(Glyphs::icon(QStringLiteral("redo")));
    // Undo, redo and the separator are each inserted before the current first item (Delete tab),
    // which gives Undo, Redo, separator, Delete tab. They stay out of m_actions, so apply() leaves
    // them alone.
    QAction* first = m_editMenu->actions().value(0);
    m_editMenu->insertAction(first, undo);
    m_editMenu->insertAction(first, redo);
    m_editMenu->insertSeparator(first);
}

void MainActions::apply(const CommandState::Facts& facts) {
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        // Every keyed command, including EditMode's submenu action, is set from
        // CommandState::isEnabled. Actions outside the map keep whatever state they have.
        it.value()->setEnabled(CommandState::isEnabled(it.key(), facts));
    }
}

void MainActions::checkFormat(int format) {
    // For example, format 3 checks the Zip item (index 1), and 0 to 2 map to themselves. Any other
    // value finds no item and changes nothing. Checking one item unchecks the others through the
    // exclusive group.
    const int shown = format == 3 ? 1 : format;
    if (QAction* a = m_formatItems.value(shown)) {
        a->setChecked(true);
    }
}

void MainActions::showMode(int mode) {
    QAction* buttons[] = {drawButton(), moveButton(), cropButton(), redactButton()};
    QAction* items[] = {m_drawItem, m_moveItem, m_cropItem, m_redactItem};
    // The arrays are read only after this check, so a mode outside 0..3 changes nothing. For
    // example, mode 2 presses the crop button and checks the Crop item.
    if (mode < 0 || mode > 3) {
        return;
    }
    buttons[mode]->setChecked(true);
    items[mode]->setChecked(true);
}
