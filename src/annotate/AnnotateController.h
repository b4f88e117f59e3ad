#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

#include "annotate/AnnotateCommands.h"
#include "annotate/AnnotateHost.h"
#include "annotate/AnnotateMouse.h"
#include "annotate/ImageMouseHandler.h"

class FlashingRectangle;
class QAction;
class QMenu;
class QWidget;
class TImagePages;
class TfrmComment;

// The main window's drawing, moving and cropping: receives the mouse of every tab's picture,
// owns the crop selection, the comment editor and the pictures' pop-up menus, and runs the
// comment commands. The window connects its actions to the slots and fills in the links.
class AnnotateController : public QObject, public ImageMouseHandler, public AnnotateHost {
    Q_OBJECT
  public:
    // What the controller needs from the rest of the main window.
    struct Links {
        // The main window's mouse mode and its switch (which calls HideCropSelection).
        std::function<int()> mode;
        std::function<void(int)> setMode;
        // The Properties dialog's drawing page: its current choices; showing the dialog with
        // only that page, loaded with a style when one is given (true on OK).
        std::function<CommentStyle()> drawingSettings;
        std::function<bool(const std::optional<CommentStyle>&)> showDrawingProperties;
        // The mail legend (LegendCommands): AddMissingEntries, RemoveEntryOf,
        // ReplaceEntryTextOf.
        std::function<void()> addMissingLegendEntries;
        std::function<void(const TComment&)> removeLegendEntry;
        std::function<void(const TComment&)> replaceLegendText;
        // The pop-up menus' "&Save image" / "Save Image" (bnSaveToFileClick).
        std::function<void()> saveImage;
    };

    // Binds itself to every picture of the pages and deletes comments for their
    // "Delete tab". `window` parents the editor and the menus.
    AnnotateController(TImagePages& pages, QWidget* window);
    ~AnnotateController() override;

    void setLinks(Links links) { m_links = std::move(links); }
    // The drawing defaults (DefPenWidth, DefLineColor, ...): at start and after the
    // Properties dialog's OK from the File or tray menu.
    void setDrawingDefaults(const CommentStyle& style);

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
    // Runs the editor modally; true on OK. Tests replace it.
    std::function<bool(TfrmComment&)> runEditor;

    // ImageMouseHandler
    void ImageMouseDown(ImageView& view, QMouseEvent& event) override;
    void ImageMouseMove(ImageView& view, QMouseEvent& event) override;
    void ImageMouseUp(ImageView& view, QMouseEvent& event) override;
    void ImageDblClick(ImageView& view, QMouseEvent& event) override;
    void ImageContextMenu(ImageView& view, QContextMenuEvent& event) override;

    // AnnotateHost
    TImageTab* CurrentTab() override;
    int& CurIndex() override;
    int Mode() const override;
    void SetMode(int mode) override;
    CommentStyle DrawingSettings() const override;
    bool ShowDrawingProperties(const std::optional<CommentStyle>& style) override;
    CommentStyle DrawingDefaults() const override { return m_defaults; }
    void SetDrawingDefaults(const CommentStyle& style) override;
    std::optional<QString> AskCommentText(const QString& text) override;
    void AddMissingLegendEntries() override;
    void RemoveLegendEntry(const TComment& comment) override;
    void ReplaceLegendText(const TComment& comment) override;
    bool SelectionShowing() const override;
    QRect Selection() const override;
    void SetSelection(const QRect& rect) override;
    void HideSelection() override;

  public slots:
    // Toolbar "Crop image" (asks before cropping).
    void bnCropClick();
    // Crop menu "Crop" (crops without asking).
    void Crop2Click();
    void Undocrop1Click();
    void bnClearClick();
    void bnPropertiesClick();
    void EditText1Click();
    void Properties1Click();
    void Delete1Click();
    // SetMode: a mode switch drops the crop selection.
    void HideCropSelection();
    void mnuCropPopup();

  private:
    void BuildMenus(QWidget* window);
    void TabMadeCurrent();
    void Apply(ImageView& view);
    // The comment commands start with the normal pointer.
    void NormalPointer();

    // The pages may go before the controller when the window takes its children down.
    QPointer<TImagePages> m_pagesAlive;
    TImagePages& m_pages;
    Links m_links;
    CommentStyle m_defaults;
    int m_mode = Draw;
    AnnotateCommands m_commands;
    AnnotateMouse m_mouse;
    TfrmComment* m_editor = nullptr;
    QPointer<FlashingRectangle> FlashingRectangle1;
};
