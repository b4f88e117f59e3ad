#pragma once

class ImageView;
class QContextMenuEvent;
class QMouseEvent;

// Receives the mouse of an image tab's picture. The drawing and cropping logic implements it
// and hands one object to the pages controller, which gives it to every tab's picture.
class ImageMouseHandler {
  public:
    virtual ~ImageMouseHandler() = default;
    virtual void imageMouseDown(ImageView& view, QMouseEvent& event) = 0;
    virtual void imageMouseMove(ImageView& view, QMouseEvent& event) = 0;
    virtual void imageMouseUp(ImageView& view, QMouseEvent& event) = 0;
    virtual void imageDoubleClick(ImageView& view, QMouseEvent& event) = 0;
    // The picture's pop-up menu; the default does nothing.
    virtual void imageContextMenu(ImageView& /*view*/, QContextMenuEvent& /*event*/) {}
};
