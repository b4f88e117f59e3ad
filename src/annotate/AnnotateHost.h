#pragma once

#include <QRect>
#include <QString>
#include <optional>

#include "annotate/MouseMode.h"
#include "annotate/Redaction.h"
#include "util/CommentStyle.h"

class TComment;
class TImageTab;

// What the mouse handling and the comment commands need from the window around them: the
// current tab, the mode, the comment editor, the drawing settings, the mail legend and the crop
// selection. The main window's controller implements it; tests script it.
class AnnotateHost {
  public:
    virtual ~AnnotateHost() = default;

    // The current tab, nullptr when the "EMail" page is shown.
    virtual TImageTab* currentTab() = 0;
    // The comment the commands act on, -1 for none.
    virtual int CurIndex() const = 0;
    virtual void chooseComment(int index) = 0;
    virtual MouseMode Mode() const = 0;
    virtual void SetMode(MouseMode mode) = 0;

    // The choices on the Properties dialog's drawing page: the style of the next new comment.
    virtual CommentStyle drawingSettings() const = 0;
    // Shows the Properties dialog with only its drawing page, loaded with `style` when given;
    // true on OK.
    virtual bool showDrawingProperties(const std::optional<CommentStyle>& style) = 0;
    // The main window's drawing defaults (the rubber line's pen), and their taking over the
    // drawing settings.
    virtual CommentStyle drawingDefaults() const = 0;
    virtual void takeDrawingDefaults() = 0;

    // How Redact mode covers an area: the settings' style and box colour.
    virtual Redaction::Style redactionStyle() const = 0;
    virtual QColor redactionColor() const = 0;

    // The comment editor, styled from the drawing settings and filled with `text` (CR LF
    // line breaks, no soft breaks), shown modally: the text with the editor's soft breaks,
    // nothing on Cancel.
    virtual std::optional<QString> askCommentText(const QString& text) = 0;

    // The mail legend: entries for every comment of the current tab that has none yet; the
    // entry of a comment that is deleted; the entry of a comment whose text was edited; the
    // entry of a comment that came back (a delete taken back), put back as number
    // `legendNumber`, the later entries moving down.
    virtual void addMissingLegendEntries() = 0;
    virtual void removeLegendEntry(const TComment& comment) = 0;
    virtual void replaceLegendText(const TComment& comment) = 0;
    virtual void restoreLegendEntry(TComment& comment, int legendNumber) = 0;

    // The crop selection, in picture coordinates. Setting it shows it.
    virtual bool isSelectionShowing() const = 0;
    virtual QRect selectionRect() const = 0;
    virtual void setSelection(const QRect& rect) = 0;
    virtual void hideSelection() = 0;
};
