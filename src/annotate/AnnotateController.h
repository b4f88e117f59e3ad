#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

#include "annotate/AnnotateCommands.h"
#include "annotate/AnnotateHost.h"
#include "annotate/AnnotateMouse.h"
#include "annotate/FlashingRectangle.h"
#include "annotate/ImageMouseHandler.h"

class DrawingStyleDialog;
class QAction;
class QUndoGroup;
class QMenu;
class QWidget;
class Settings;
class TComment;
class TImagePages;
class TImageTab;
class TfrmComment;

// The main window's drawing, moving and cropping: receives the mouse of every tab's picture,
// owns the mouse mode, the crop selection, the comment editor and the pictures' pop-up menus,
// and runs the comment commands. The window connects its actions to the slots and the mail
// legend to the signals.
class AnnotateController : public QObject, public ImageMouseHandler, public AnnotateHost {
    Q_OBJECT
  public:
    // Binds itself to every picture of the pages and deletes comments for their
    // "Delete tab". `window` parents the editor and the menus. The settings give the drawing
    // settings of new comments.
    AnnotateController(TImagePages& pages, Settings& settings, QWidget* window);
    ~AnnotateController() override;

    // The Properties dialog's Drawing page (not owned); without one, its commands do nothing.
    void setDrawingStyleDialog(DrawingStyleDialog* dialog) { m_styleDialog = dialog; }

    TfrmComment* commentEditor() const { return m_editor; }
    AnnotateMouse& mouse() { return m_mouse; }
    AnnotateCommands& commands() { return m_commands; }
    FlashingRectangle* cropSelection() const { return FlashingRectangle1; }
    QMenu* menu(AnnotateMouse::Menu which) const;
    QMenu* mnuImage = nullptr;
    QMenu* mnuArrow = nullptr;
    QMenu* mnuText = nullptr;
    QMenu* mnuCrop = nullptr;
    QAction* UndoCropItem = nullptr;
    // The picture menu's "&Redact", checked in Redact mode; Esc on the window leaves the mode.
    QAction* RedactItem = nullptr;
    QAction* LeaveRedactItem = nullptr;
    // "Undo" and "Redo" of the current tab's edits, named after the edit they act on, with the
    // desktop's keys; on the picture menu here, on the Edit menu by the window.
    QAction* UndoItem = nullptr;
    QAction* RedoItem = nullptr;
    // Runs the editor modally; true on OK. Tests replace it, as a modal run would wait for a
    // user.
    std::function<bool(TfrmComment&)> runEditor;

    // ImageMouseHandler
    void imageMouseDown(ImageView& view, QMouseEvent& event) override;
    void imageMouseMove(ImageView& view, QMouseEvent& event) override;
    void imageMouseUp(ImageView& view, QMouseEvent& event) override;
    void imageDoubleClick(ImageView& view, QMouseEvent& event) override;
    void imageContextMenu(ImageView& view, QContextMenuEvent& event) override;

    // AnnotateHost
    TImageTab* currentTab() override;
    int CurIndex() const override;
    void chooseComment(int index) override;
    MouseMode Mode() const override { return m_mode; }
    void SetMode(MouseMode mode) override;
    CommentStyle drawingSettings() const override;
    bool showDrawingProperties(const std::optional<CommentStyle>& style) override;
    CommentStyle drawingDefaults() const override { return m_defaults; }
    Redaction::Style redactionStyle() const override;
    QColor redactionColor() const override;
    std::optional<QString> askCommentText(const QString& text) override;
    void addMissingLegendEntries() override;
    void removeLegendEntry(const TComment& comment) override;
    void replaceLegendText(const TComment& comment) override;
    void restoreLegendEntry(TComment& comment, int legendNumber) override;
    bool isSelectionShowing() const override;
    QRect selectionRect() const override;
    void setSelection(const QRect& rect) override;
    void hideSelection() override;

  signals:
    void modeChanged(MouseMode mode);
    // The mail legend follows the comments: new comments of the current tab want entries,
    // a deleted comment's entry goes, an edited comment's entry shows its new text.
    void commentsAdded();
    void commentRemoving(const TComment& comment);
    void commentTextChanged(const TComment& comment);
    void commentRestored(TComment* comment, int legendNumber);
    // The pop-up menus' "&Save image" / "Save Image".
    void saveImageRequested();

  public slots:
    // The drawing defaults take the drawing settings, as after the Properties dialog's OK from
    // the File or tray menu.
    void takeDrawingDefaults() override;
    // The pop-up menus' comment commands start with the normal pointer.
    void editCommentText();
    void editCommentStyle();
    void deleteChosenComment();
    void updateCropMenu();
    // Take back or make again the current tab's last edit; nothing while a drag is under way.
    void undo();
    void redo();

  private:
    void buildMenus(QWidget* window);
    void buildRedactItems(QWidget* window);
    void buildUndoItems(QWidget* window);
    // No drag is under way on the current tab: the history may act, once the chosen comment
    // and the selection are dropped.
    bool readyForHistory();
    void dropHalfDoneActions();
    void applyCursor(ImageView& view);
    // The comment commands start with the normal pointer.
    void normalPointer();
    void showEditorProperties();

    // The pages may go before the controller when the window takes its children down.
    QPointer<TImagePages> m_pagesAlive;
    TImagePages& m_pages;
    Settings& m_settings;
    DrawingStyleDialog* m_styleDialog = nullptr;
    CommentStyle m_defaults;
    MouseMode m_mode = MouseMode::Draw;
    AnnotateCommands m_commands;
    AnnotateMouse m_mouse;
    TfrmComment* m_editor = nullptr;
    QPointer<FlashingRectangle> FlashingRectangle1;
    QUndoGroup* m_history = nullptr;
};
