#pragma once

#include <QDialog>
#include <QImage>

class QAction;
class QLabel;
class QMenu;
class QScreen;
class QScrollArea;
class QToolBar;
class QToolButton;

// Shows one picture of a message at full size with Previous and Next. Stepping records the
// new position and closes; the message view opens a fresh viewer on the chosen picture. Each
// viewer puts the pointer on the button of the browsing direction, so clicking on repeatedly
// walks through the pictures.
class TImageViewForm : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kToolbarHeight = 36;
    static constexpr int kMinWidth = 170;

    explicit TImageViewForm(QWidget* parent = nullptr);

    void setPicture(const QImage& picture);

    int ViewIndex = 0;
    int MaxIndex = 0;
    int Direction = 0;  // 0 forward (Next), 1 backward (Previous)

    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolButton1 = nullptr;
    QToolButton* ToolButton2 = nullptr;
    QScrollArea* ScrollBoxForPreview = nullptr;
    QLabel* Image1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Close1 = nullptr;

    void FormShow();
    void ToolButton1Click();
    void ToolButton2Click();
    void Close1Click();
    // Esc, Page Up and Page Down; true when the key was one of them.
    bool FormKeyDown(int key);

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildToolBar();
    QScreen* ownerScreen() const;
    void placeOnWorkArea();
    void reverseAtEnds();
    void movePointerToTarget();

    QImage m_picture;
};
