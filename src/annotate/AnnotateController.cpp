/*
 * Connects the picture pages to the mouse handling and the comment commands. Each picture's mouse
 * events are mapped to picture pixels and passed to the AnnotateMouse member, which calls back
 * through the AnnotateHost methods here for the current tab, the mode, the comment editor, the
 * legend signals and the crop frame. The constructor builds the pop-up menus, the Redact toggle
 * with its Esc action, and the Undo/Redo actions. Undo/Redo follow a QUndoGroup whose active stack
 * is the current tab's history. A tab switch, or the pages losing their current tab, first drops
 * any half-done drag and selection. Comment commands from the menus pass through here so the arrow
 * cursor is restored before AnnotateCommands runs them.
 */
#include "annotate/AnnotateController.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QUndoGroup>

#include "annotate/FlashingRectangle.h"
#include "annotate/ImageView.h"
#include "annotate/TImagePages.h"
#include "annotate/TImageTab.h"
#include "annotate/TfrmComment.h"
#include "settings/DrawingStyleDialog.h"
#include "settings/Settings.h"
#include "util/ColorValue.h"

// m_mouse takes a reference to m_commands; the header declares m_commands first, so it is built
// before the mouse holds it. m_defaults is a copy of the drawing settings at start and changes
// only through takeDrawingDefaults.
AnnotateController::AnnotateController(TImagePages& pages, Settings& settings, QWidget* window)
    : QObject(window),
      m_pagesAlive(&pages),
      m_pages(pages),
      m_settings(settings),
      m_defaults(settings.drawing()),
      m_commands(*this),
      m_mouse(*this, m_commands) {
    m_editor = new TfrmComment(settings, window);
    // Made ready at start: the first drawn arrow is the first time a user waits for it.
    m_editor->prepare();
    connect(m_editor, &TfrmComment::propertiesRequested, this,
            &AnnotateController::showEditorProperties);
    // The default run is a modal exec that counts only Accepted as OK; Reject or closing the
    // dialog gives false.
    runEditor = [](TfrmComment& editor) { return editor.exec() == QDialog::Accepted; };
    buildMenus(window);
    // From here on every picture's mouse events come to this object; the destructor unbinds it
    // again.
    m_pages.setImageMouseHandler(this);
    // dropHalfDoneActions also points the undo group at the new tab's history, so Undo/Redo act on
    // the tab being shown.
    connect(&m_pages, &TImagePages::tabMadeCurrent, this, &AnnotateController::dropHalfDoneActions);
    // With no current tab, for example while the EMail page shows, the undo group gets no active
    // stack and Undo/Redo go disabled.
    connect(&m_pages, &TImagePages::pagesChanged, this, [this] {
        if (m_pages.currentTab() == nullptr) {
            dropHalfDoneActions();
        }
    });
}

AnnotateController::~AnnotateController() {
    // m_pagesAlive is a QPointer that goes null if the pages are destroyed first; in that case the
    // dangling m_pages reference is not touched.
    if (m_pagesAlive != nullptr) {
        m_pages.setImageMouseHandler(nullptr);
    }
}

void AnnotateController::buildMenus(QWidget* window) {
    mnuImage = new QMenu(window);
    mnuImage->addAction(QStringLiteral("&Save image"), this,
                        &AnnotateController::saveImageRequested);
    mnuImage->addAction(QStringLiteral("&Delete image"), &m_pages, &TImagePages::closeCurrentTab);
    mnuImage->addAction(QStringLiteral("&Clear"), this, [this] { m_commands.clearComments(); });
    buildRedactItems(window);
    buildUndoItems(window);

    // Both comment menus get the same three commands; the loop runs over the members' addresses so
    // each pointer is assigned its own menu.
    for (QMenu** menu : {&mnuArrow, &mnuText}) {
        *menu = new QMenu(window);
        (*menu)->addAction(QStringLiteral("&Properties"), this,
                           &AnnotateController::editCommentStyle);
        (*menu)->addAction(QStringLiteral("&Edit"), this, &AnnotateController::editCommentText);
        (*menu)->addAction(QStringLiteral("&Delete"), this,
                           &AnnotateController::deleteChosenComment);
    }

    mnuCrop = new QMenu(window);
    mnuCrop->addAction(QStringLiteral("Crop"), this, [this] { m_commands.cropToSelection(); });
    mnuCrop->addSeparator();
    // Kept so that updateCropMenu can enable or disable it each time the crop menu is about to
    // show.
    UndoCropItem =
        mnuCrop->addAction(QStringLiteral("Undo crop"), this, [this] { m_commands.undoCrop(); });
    mnuCrop->addSeparator();
    mnuCrop->addAction(QStringLiteral("Save Image"), this, &AnnotateController::saveImageRequested);
    mnuCrop->addSeparator();
    mnuCrop->addAction(QStringLiteral("Delete Image"), &m_pages, &TImagePages::closeCurrentTab);
    connect(mnuCrop, &QMenu::aboutToShow, this, &AnnotateController::updateCropMenu);
}

void AnnotateController::buildRedactItems(QWidget* window) {
    mnuImage->addSeparator();
    RedactItem = mnuImage->addAction(QStringLiteral("&Redact"));
    RedactItem->setCheckable(true);
    connect(RedactItem, &QAction::toggled, this, [this](bool checked) {
        // SetMode sets m_mode before it calls setChecked, so the toggled signal this causes finds
        // the mode already matching and does not call SetMode a second time. Unchecking the item
        // returns to Draw.
        if (checked != (m_mode == MouseMode::Redact)) {
            SetMode(checked ? MouseMode::Redact : MouseMode::Draw);
        }
    });
    // Only live in Redact mode, so that Esc keeps its meaning everywhere else in the window.
    LeaveRedactItem = new QAction(QStringLiteral("Leave redact mode"), this);
    LeaveRedactItem->setShortcut(QKeySequence(Qt::Key_Escape));
    LeaveRedactItem->setEnabled(false);
    if (window != nullptr) {
        window->addAction(LeaveRedactItem);
    }
    // Esc ends any drag under way and returns to Draw; SetMode also unchecks RedactItem and
    // disables this action again.
    connect(LeaveRedactItem, &QAction::triggered, this, [this] {
        m_mouse.clearDrag();
        SetMode(MouseMode::Draw);
    });
}

void AnnotateController::buildUndoItems(QWidget* window) {
    m_history = new QUndoGroup(this);
    UndoItem = new QAction(QStringLiteral("Undo"), this);
    RedoItem = new QAction(QStringLiteral("Redo"), this);
    UndoItem->setShortcuts(QKeySequence::Undo);
    // Ctrl+Shift+Z and Ctrl+Y both, whatever the desktop's own list holds.
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    for (const QKeySequence& key :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}) {
        if (!redoKeys.contains(key)) {
            redoKeys << key;
        }
    }
    RedoItem->setShortcuts(redoKeys);
    // Builds a slot that renames an action after the edit it acts on. An undo text of "Move
    // callout" makes "Undo Move callout", and an empty text leaves plain "Undo".
    const auto follow = [](QAction* item, const QString& verb) {
        return [item, verb](const QString& edit) {
            item->setText(edit.isEmpty() ? verb : verb + u' ' + edit);
        };
    };
    connect(m_history, &QUndoGroup::undoTextChanged, UndoItem,
            follow(UndoItem, QStringLiteral("Undo")));
    connect(m_history, &QUndoGroup::redoTextChanged, RedoItem,
            follow(RedoItem, QStringLiteral("Redo")));
    connect(m_history, &QUndoGroup::canUndoChanged, UndoItem, &QAction::setEnabled);
    connect(m_history, &QUndoGroup::canRedoChanged, RedoItem, &QAction::setEnabled);
    // They start disabled because the group reports nothing until a stack becomes active.
    UndoItem->setEnabled(false);
    RedoItem->setEnabled(false);
    connect(UndoItem, &QAction::triggered, this, &AnnotateController::undo);
    connect(RedoItem, &QAction::triggered, this, &AnnotateController::redo);
    mnuImage->addSeparator();
    mnuImage->addAction(UndoItem);
    mnuImage->addAction(RedoItem);
    if (window != nullptr) {
        window->addAction(UndoItem);
        window->addAction(RedoItem);
    }
}

bool AnnotateController::readyForHistory() {
    // Undoing in the middle of a drag would change the comment the drag is moving.
    if (m_mouse.drag() != AnnotateMouse::Drag::None || currentTab() == nullptr) {
        return false;
    }
    // The edits move comments around the list; no index may outlive them.
    chooseComment(-1);
    // The crop frame is hidden too, as an undo may replace the picture beneath it.
    hideSelection();
    return true;
}

void AnnotateController::undo() {
    if (readyForHistory()) {
        m_history->undo();
    }
}

void AnnotateController::redo() {
    if (readyForHistory()) {
        m_history->redo();
    }
}

// Image, and any value not listed here, falls through to the picture menu.
QMenu* AnnotateController::menu(AnnotateMouse::Menu which) const {
    switch (which) {
        case AnnotateMouse::Menu::Arrow:
            return mnuArrow;
        case AnnotateMouse::Menu::Text:
            return mnuText;
        case AnnotateMouse::Menu::Crop:
            return mnuCrop;
        case AnnotateMouse::Menu::Image:
            break;
    }
    return mnuImage;
}

void AnnotateController::dropHalfDoneActions() {
    hideSelection();
    m_mouse.clearDrag();
    TImageTab* tab = currentTab();
    if (tab == nullptr) {
        // A null active stack makes the group report that it can neither undo nor redo, which
        // disables both actions.
        m_history->setActiveStack(nullptr);
        return;
    }
    // A member of the group leaves it as it goes, so the group never holds a stale one.
    m_history->addStack(&tab->History.stack());
    m_history->setActiveStack(&tab->History.stack());
}

void AnnotateController::takeDrawingDefaults() {
    m_defaults = m_settings.drawing();
}

// --- mouse -----------------------------------------------------------------------------

void AnnotateController::applyCursor(ImageView& view) {
    view.setCursor(m_mouse.cursor());
}

void AnnotateController::imageMouseDown(ImageView& view, QMouseEvent& event) {
    // AnnotateMouse works only in picture pixels, so each event is mapped from widget points
    // through the view first.
    const QPoint p = view.picturePoint(event.position());
    m_mouse.imageMouseDown(event.button(), p.x(), p.y());
    applyCursor(view);
}

void AnnotateController::imageMouseMove(ImageView& view, QMouseEvent& event) {
    const QPoint p = view.picturePoint(event.position());
    m_mouse.imageMouseMove(p.x(), p.y());
    applyCursor(view);
}

void AnnotateController::imageMouseUp(ImageView& view, QMouseEvent& event) {
    const QPoint p = view.picturePoint(event.position());
    m_mouse.imageMouseUp(event.button(), p.x(), p.y());
    applyCursor(view);
}

void AnnotateController::imageDoubleClick(ImageView& view, QMouseEvent& event) {
    const QPoint p = view.picturePoint(event.position());
    m_mouse.imageDoubleClick(p.x(), p.y());
    // The second press of a double-click arrives as the double-click alone; it is handed on
    // as the press it also is, which a crop by double-click has marked to be skipped.
    m_mouse.imageMouseDown(event.button(), p.x(), p.y());
    applyCursor(view);
}

void AnnotateController::imageContextMenu(ImageView& view, QContextMenuEvent& event) {
    // Only a mouse-opened menu is handled; the keyboard's menu key leaves the event alone.
    if (event.reason() == QContextMenuEvent::Keyboard) {
        return;
    }
    const QPoint p = view.picturePoint(event.pos());
    // contextMenu refuses with no tab or during any drag, and no menu shows then.
    if (!m_mouse.contextMenu(p.x(), p.y())) {
        return;
    }
    applyCursor(view);
    // The menu is chosen from what contextMenu found under the click.
    menu(m_mouse.popupMenu())->exec(event.globalPos());
}

// --- host ------------------------------------------------------------------------------

TImageTab* AnnotateController::currentTab() {
    return m_pages.currentTab();
}

int AnnotateController::CurIndex() const {
    return m_pages.CurIndex();
}

void AnnotateController::chooseComment(int index) {
    m_pages.chooseComment(index);
}

// Switching mode hides the crop frame first, so no selection from one mode carries over into
// another.
void AnnotateController::SetMode(MouseMode mode) {
    // A mode switch drops the crop selection.
    hideSelection();
    m_mode = mode;
    RedactItem->setChecked(mode == MouseMode::Redact);
    LeaveRedactItem->setEnabled(mode == MouseMode::Redact);
    emit modeChanged(mode);
}

CommentStyle AnnotateController::drawingSettings() const {
    return m_settings.drawing();
}

Redaction::Style AnnotateController::redactionStyle() const {
    return Redaction::styleOf(m_settings.values().redactStyle);
}

QColor AnnotateController::redactionColor() const {
    return ColorValue::toQColor(m_settings.values().redactColor);
}

bool AnnotateController::showDrawingProperties(const std::optional<CommentStyle>& style) {
    // Without a dialog set, this counts as Cancel.
    return m_styleDialog != nullptr && m_styleDialog->editDrawingStyle(style);
}

void AnnotateController::showEditorProperties() {
    // After OK the editor is restyled so that it shows the new drawing settings at once.
    if (showDrawingProperties(std::nullopt)) {
        m_editor->StyleEditor();
    }
}

std::optional<QString> AnnotateController::askCommentText(const QString& text) {
    // The editor is styled from the current settings before the text is filled in. On Cancel no
    // value is returned, so callers can tell a cancelled edit from a text that was emptied.
    m_editor->StyleEditor();
    m_editor->setText(text);
    if (!runEditor(*m_editor)) {
        return std::nullopt;
    }
    m_editor->StyleEditor();
    return m_editor->Text();
}

void AnnotateController::addMissingLegendEntries() {
    // The legend code listening to these signals does the work; this object only passes each
    // request on.
    emit commentsAdded();
}

void AnnotateController::removeLegendEntry(const TComment& comment) {
    emit commentRemoving(comment);
}

void AnnotateController::replaceLegendText(const TComment& comment) {
    emit commentTextChanged(comment);
}

void AnnotateController::restoreLegendEntry(TComment& comment, int legendNumber) {
    emit commentRestored(&comment, legendNumber);
}

bool AnnotateController::isSelectionShowing() const {
    return FlashingRectangle1 != nullptr && !FlashingRectangle1->isHidden();
}

QRect AnnotateController::selectionRect() const {
    if (FlashingRectangle1 == nullptr) {
        return QRect();
    }
    // The frame's rectangle is in the picture widget's points and is mapped to picture pixels
    // through its ImageView parent. With another parent it is returned unmapped, and an empty
    // QRect comes back before any frame exists.
    const auto* view = qobject_cast<const ImageView*>(FlashingRectangle1->parentWidget());
    return view != nullptr ? view->pictureRect(FlashingRectangle1->spannedRect())
                           : FlashingRectangle1->spannedRect();
}

void AnnotateController::setSelection(const QRect& rect) {
    TImageTab* tab = currentTab();
    // Without a tab or a view to lie on, the request is ignored.
    if (tab == nullptr || tab->View == nullptr) {
        return;
    }
    // The frame lies on the picture itself, so it scrolls with it; its rectangle is in the
    // picture widget's points, which the view maps to the picture's pixels.
    if (FlashingRectangle1 == nullptr) {
        // The frame is created once, on the first selection, and lives as a child of the view; the
        // QPointer member goes null if the view deletes it.
        FlashingRectangle1 = new FlashingRectangle(tab->View);
        connect(FlashingRectangle1, &FlashingRectangle::doubleClicked, this,
                [this](const QPoint& point) {
                    // A double-click inside the frame is mapped to picture pixels and handed to
                    // the mouse, which crops when in Crop mode.
                    const auto* view =
                        qobject_cast<const ImageView*>(FlashingRectangle1->parentWidget());
                    const QPoint p = view != nullptr ? view->picturePoint(point) : point;
                    m_mouse.selectionDoubleClick(p.x(), p.y());
                });
    } else if (FlashingRectangle1->parentWidget() != tab->View) {
        // After a tab switch the one frame moves to the current tab's view rather than being
        // rebuilt.
        FlashingRectangle1->setParent(tab->View);
    }
    FlashingRectangle1->setRect(tab->View->widgetRect(rect));
}

void AnnotateController::hideSelection() {
    if (FlashingRectangle1 != nullptr) {
        FlashingRectangle1->hide();
    }
}

// --- commands --------------------------------------------------------------------------

void AnnotateController::normalPointer() {
    // The pop-up menus' commands may open modal dialogs, and they start with the normal pointer
    // rather than the hover cursor shown over a comment.
    TImageTab* tab = currentTab();
    if (tab != nullptr && tab->View != nullptr) {
        tab->View->setCursor(Qt::ArrowCursor);
    }
}

void AnnotateController::editCommentText() {
    normalPointer();
    m_commands.editCommentText();
}

void AnnotateController::editCommentStyle() {
    normalPointer();
    m_commands.editCommentStyle();
}

void AnnotateController::deleteChosenComment() {
    normalPointer();
    m_commands.deleteChosenComment();
}

void AnnotateController::updateCropMenu() {
    // Recomputed on each showing, because crops and undone crops change the answer between
    // showings.
    UndoCropItem->setEnabled(m_commands.canUndoCrop());
}
