#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

class AnnotateHost;
class TComment;
class TImageTab;

// The commands on the current tab's comments and picture: edit, restyle, delete and clear
// comments, take over the drawing defaults, crop and undo the crop. They act on the comment
// the host's CurIndex names and do nothing while it is -1. Each change is recorded on the tab's
// history, where it can be taken back and made again. Only Delete, Clear and Redact count as
// changes of the document: a crop, an undone crop, an edit and a restyle do not.
class AnnotateCommands {
  public:
    explicit AnnotateCommands(AnnotateHost& host) : m_host(host) {}

    void editCommentText();
    void editCommentStyle();
    void deleteChosenComment();
    // Removes comment `index` of `tab` as Delete does (its legend entry goes too).
    void deleteComment(TImageTab& tab, int index);
    void clearComments();
    void editDrawingDefaults();

    // Toolbar "Crop image" (withSender: asks first) and the crop menu's "Crop" (does not ask).
    void cropImage(bool withSender);
    void cropToSelection() { cropImage(false); }
    void undoCrop();
    // "Undo crop" is offered while the picture from before the crops is larger than the clean
    // picture.
    bool canUndoCrop();

    // Burns the host's redaction over `area` (picture coordinates of the shown picture) into
    // every picture the current tab keeps: the clean one, the shown one and the one from before
    // any crop, so that neither a save, a mail nor "Undo crop" brings the pixels back. The tab
    // becomes modified.
    void redact(const QRect& area);

    // The top-left corner of the last crop, in the picture as it was before that crop.
    int CropX = 0;
    int CropY = 0;
    // Where the current tab's clean picture lies in its picture from before any crop: the sum
    // of the offsets of every crop since then.
    static QPoint cropOffset(const TImageTab& tab);

  private:
    // Erases the comment's old area and draws it again where it is now, above the others.
    void redrawRebuilt(TImageTab& tab, int index, const QRect& oldArea);
    // The clean picture becomes `clean`, the comments move by `shift`, and the change is
    // recorded under `text`.
    static void replacePicture(TImageTab& tab, const QString& text, QImage clean, QPoint cropOffset,
                               QPoint shift);

    AnnotateHost& m_host;
};
