#pragma once

class GrabTarget;
class Settings;
class TImagePages;

// "Copy image" and "Paste image": the current tab's picture, callouts drawn in, goes to the
// clipboard; a picture from the clipboard becomes a new tab on a working document, as a grab
// does.
class ClipboardImage {
  public:
    // None is owned; all must outlive this object.
    ClipboardImage(TImagePages& pages, GrabTarget& target, const Settings& settings);

    // False when no image tab is current.
    bool copyImage();
    // False when the clipboard holds no picture. A failed write leaves no file and no tab.
    bool pasteImage();

  private:
    TImagePages& m_pages;
    GrabTarget& m_target;
    const Settings& m_settings;
};
