#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "annotate/TComment.h"
#include "annotate/TabDocuments.h"

class ImageMouseHandler;
class QImage;
class QScrollArea;
class QTabWidget;
class TImageTab;

// The image pages of the main window's page control. Page 0 is the "EMail" page, owned by
// the window; page i + 1 shows Tab(i). Knows the current tab, whose parts the mouse, comment
// and save commands work on.
class TImagePages : public QObject {
    Q_OBJECT
  public:
    explicit TImagePages(QTabWidget* pageControl, QObject* parent = nullptr);
    ~TImagePages() override;

    // Caption of a document: its file name less a final ".sw" in any letter case.
    static QString captionFromFileName(const QString& fileName);

    // A new page at the end with a tab on it, made current and shown.
    TImageTab& addTab(const QString& caption);
    // Takes a tab's page away without asking and without touching its document (a load
    // that failed); the neighbour to the right, else the last tab, else "EMail" is shown.
    void removeTab(TImageTab& tab);

    int tabCount() const { return static_cast<int>(m_tabs.size()); }
    TImageTab& Tab(int index) const { return *m_tabs.at(static_cast<std::size_t>(index)); }
    // Every tab, in page order.
    const std::vector<std::unique_ptr<TImageTab>>& tabs() const { return m_tabs; }
    // The comment of the current tab the commands act on, -1 for none.
    int CurIndex() const { return m_curIndex; }
    void chooseComment(int index) { m_curIndex = index; }
    int indexOf(const TImageTab& tab) const;
    // Shows the tab's page; the page switch makes it current.
    void activateTab(int index);
    void activateEmailPage();
    bool emailPageActive() const;
    // The current tab, nullptr on the "EMail" page.
    TImageTab* currentTab() const { return m_currentTab; }
    QString captionOf(const TImageTab& tab) const;
    // Emits captionChanged when the caption is a new one.
    void setCaption(const TImageTab& tab, const QString& caption);
    QTabWidget* pageControl() const { return PageControl1; }

    // Every picture, present and future, sends its mouse to this handler (not owned).
    void setImageMouseHandler(ImageMouseHandler* handler);
    // The documents behind the tabs (not owned); without them a closed tab's document stays
    // and a rename only changes the tab's FileName.
    void setDocuments(TabDocuments* documents) { m_documents = documents; }

    void MakeCurrent(TImageTab& tab);
    void followCurrentPage();
    void closeCurrentTab();
    void closeAllTabs();
    void renameCurrentTab();

  signals:
    // After every page switch and every change of the number of tabs: the main window sets
    // its commands (and the Send button's drop-down) from these.
    void pagesChanged(int tabCount, bool emailPageActive);
    // A tab became current: half-done mouse actions and the crop selection are dropped.
    void tabMadeCurrent(TImageTab* tab);
    // "New" cleared every tab: the mail being composed is reset too.
    void mailResetRequested();
    // A tab's caption changed (a rename, a save under another name).
    void captionChanged(const QString& oldCaption, const QString& newCaption);
    // A tab is being closed with its comments; each one is announced before it goes.
    void commentRemoving(const TComment& comment);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void clearCurrent();
    void freeTab(std::size_t index);
    QString newNameFromUser(const QString& caption) const;

    QTabWidget* PageControl1;
    std::vector<std::unique_ptr<TImageTab>> m_tabs;
    int m_curIndex = -1;
    ImageMouseHandler* m_mouseHandler = nullptr;
    TImageTab* m_currentTab = nullptr;
    TabDocuments* m_documents = nullptr;
    bool m_restructuring = false;
};
