#pragma once

class QWidget;

// Closes the program's open modal windows as if the user had cancelled them, so that a
// grab taken while a dialog is open ends with the main window in front.
class ModalDialogs {
  public:
    // Closes them from the innermost outwards; `keep` (the main window) is left open.
    // Returns how many were closed.
    static int CloseAll(const QWidget* keep);
};
