#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "annotate/TComment.h"

class ImageMouseHandler;
class QImage;
class QScrollArea;
class QTabWidget;
class TImageTab;

// The image pages of the main window's page control. Page 0 is the "EMail" page, owned by
// the window; page i + 1 shows Tabs[i]. Keeps the references to the current tab's parts that
// the mouse, comment and save commands work on.
class TImagePages : public QObject {
    Q_OBJECT
  public:
    explicit TImagePages(QTabWidget* pageControl, QObject* parent = nullptr);
    ~TImagePages() override;

    // Caption of a document: its file name less a final ".sw" in any letter case.
    static QString CaptionFromFileName(const QString& fileName);

    // A new page at the end with a tab on it, made current and shown.
    TImageTab& AddTab(const QString& caption);
    // Takes a tab's page away without asking and without touching its document (a load
    // that failed); the neighbour to the right, else the last tab, else "EMail" is shown.
    void RemoveTab(TImageTab& tab);

    int TabCount() const { return static_cast<int>(Tabs.size()); }
    TImageTab& Tab(int index) const { return *Tabs.at(static_cast<std::size_t>(index)); }
    int IndexOf(const TImageTab& tab) const;
    // Shows the tab's page; the page switch makes it current.
    void ActivateTab(int index);
    void ActivateEmailPage();
    bool EmailPageActive() const;
    // The current tab, nullptr on the "EMail" page.
    TImageTab* CurrentTab() const { return CurTab; }
    QString Caption(const TImageTab& tab) const;
    void SetCaption(const TImageTab& tab, const QString& caption);
    QTabWidget* PageControl() const { return PageControl1; }

    // Every picture, present and future, sends its mouse to this handler (not owned).
    void SetImageMouseHandler(ImageMouseHandler* handler);

    void MakeCurrent(TImageTab& tab);
    void PageControl1Change();
    void bnCloseTabClick();
    void bnDeleteAllClick();
    void PageControl1DblClick();

    std::vector<std::unique_ptr<TImageTab>> Tabs;
    TImageTab* CurTab = nullptr;
    TCommentList* CurComments = nullptr;  // nullptr on the "EMail" page
    QImage* CurImage = nullptr;
    QImage* CurCleanImage = nullptr;
    QImage* CurUncroppedImage = nullptr;
    QScrollArea* CurScrollBox = nullptr;
    int CurIndex = -1;  // the comment the commands act on, -1 for none

    // Removes comment `index` of the tab the way the Delete command does, so it also leaves
    // the mail legend. Unset: the comment is simply dropped.
    std::function<void(TImageTab& tab, int index)> deleteComment;
    // A tab is going away: delete its document when the deletion rule allows it.
    std::function<void(TImageTab& tab)> discardDocument;
    // The tab is renamed to newPath: move or copy its document there and set its FileName.
    // Returns false when the name is refused; nothing has changed then.
    std::function<bool(TImageTab& tab, const QString& newPath)> renameDocument;
    // Keeps the mail legend in step with a caption change.
    std::function<void(const QString& oldCaption, const QString& newCaption)> changeCaption;

  signals:
    // After every page switch and every change of the number of tabs: the main window sets
    // its commands (and the Send button's drop-down) from these.
    void pagesChanged(int tabCount, bool emailPageActive);
    // A tab became current: half-done mouse actions and the crop selection are dropped.
    void tabMadeCurrent(TImageTab* tab);
    // "New" cleared every tab: the mail being composed is reset too.
    void mailResetRequested();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ClearCurrent();
    void FreeTab(std::size_t index);
    QString NewNameFromUser(const QString& caption) const;

    QTabWidget* PageControl1;
    ImageMouseHandler* m_mouseHandler = nullptr;
    bool m_restructuring = false;
};
