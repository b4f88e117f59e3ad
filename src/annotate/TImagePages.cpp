/*
 * Keeps the page control's image pages and the vector of tabs in step, page i + 1 showing
 * m_tabs[i], and tracks which tab is current. Changes to the pages run under a Restructuring guard
 * that mutes the control's currentChanged handler. Once the pages and the vector agree again,
 * followCurrentPage is called once to pick the current tab and emit pagesChanged. Closing and
 * renaming ask the user through Prompts, hand the document side to TabDocuments when one is set,
 * and report removed comments and new captions through signals.
 */
#include "annotate/TImagePages.h"

#include <QEvent>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include "annotate/ImageView.h"
#include "annotate/TImageTab.h"
#include "util/Paths.h"
#include "util/Prompts.h"
#include "util/TempFolder.h"

namespace {

// The extension is compared without regard to letter case wherever it is tested.
const QString kSwExtension = QStringLiteral(".sw");

// Page switches that happen while pages are added or removed are handled once afterwards.
class Restructuring {
  public:
    // The flag's earlier value is saved so guards can nest: when an inner guard ends, the flag
    // stays set for the outer one.
    explicit Restructuring(bool& flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
    ~Restructuring() { m_flag = m_previous; }

  private:
    bool& m_flag;
    bool m_previous;
};

}  // namespace

TImagePages::TImagePages(QTabWidget* pageControl, QObject* parent)
    : QObject(parent), PageControl1(pageControl) {
    // While a guard is active, page switches are ignored because m_tabs may not yet match the
    // pages; the code that set the guard calls followCurrentPage itself afterwards.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (!m_restructuring) {
            followCurrentPage();
        }
    });
    // Lets eventFilter see double-clicks on the tabs, which start a rename.
    PageControl1->tabBar()->installEventFilter(this);
}

TImagePages::~TImagePages() {
    // Freeing tabs switches pages; the guard keeps those switches from making a dying tab current
    // or emitting pagesChanged.
    Restructuring guard(m_restructuring);
    clearCurrent();
    while (!m_tabs.empty()) {
        freeTab(0);
    }
}

QString TImagePages::captionFromFileName(const QString& fileName) {
    // Only '/' separates folders here; for example "/tmp/Shot.SW" gives "Shot", and "notes.txt"
    // stays whole.
    const QString name = fileName.section(u'/', -1);
    if (name.endsWith(kSwExtension, Qt::CaseInsensitive)) {
        return name.chopped(kSwExtension.size());
    }
    return name;
}

TImageTab& TImagePages::addTab(const QString& caption) {
    auto* page = new QWidget;
    auto tab = std::make_unique<TImageTab>(page);
    tab->View->setMouseHandler(m_mouseHandler);
    // The reference is taken before the move: the object stays where it is when the unique_ptr
    // changes hands.
    TImageTab& added = *tab;
    {
        Restructuring guard(m_restructuring);
        // The tab enters m_tabs before its page enters the control, so the page index the control
        // reports has a tab to map to.
        m_tabs.push_back(std::move(tab));
        PageControl1->addTab(page, caption);
        PageControl1->setCurrentWidget(page);
    }
    followCurrentPage();
    return added;
}

void TImagePages::removeTab(TImageTab& tab) {
    const int index = indexOf(tab);
    if (index < 0) {
        return;
    }
    {
        Restructuring guard(m_restructuring);
        // The current tab is cleared first, so m_currentTab cannot point into the tab freed on the
        // next line.
        clearCurrent();
        freeTab(static_cast<std::size_t>(index));
        // After the erase, the right-hand neighbour has the removed index. For example, removing
        // index 2 of three tabs leaves two and shows index 1 (page 2); removing the only tab gives
        // -1, which is page 0, "EMail".
        const int next = std::min(index, tabCount() - 1);
        PageControl1->setCurrentIndex(next + 1);
    }
    followCurrentPage();
}

int TImagePages::indexOf(const TImageTab& tab) const {
    for (std::size_t i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs[i].get() == &tab) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void TImagePages::activateTab(int index) {
    // Page indices are tab indices plus one for the "EMail" page; the resulting page switch makes
    // the tab current.
    PageControl1->setCurrentIndex(index + 1);
}

void TImagePages::activateEmailPage() {
    PageControl1->setCurrentIndex(0);
}

bool TImagePages::emailPageActive() const {
    // A current index of -1, a control without pages, also counts as the "EMail" page.
    return PageControl1->currentIndex() <= 0;
}

QString TImagePages::captionOf(const TImageTab& tab) const {
    return PageControl1->tabText(indexOf(tab) + 1);
}

void TImagePages::setCaption(const TImageTab& tab, const QString& caption) {
    const QString old = captionOf(tab);
    PageControl1->setTabText(indexOf(tab) + 1, caption);
    // Setting an unchanged caption sends no signal.
    if (caption != old) {
        emit captionChanged(old, caption);
    }
}

void TImagePages::setImageMouseHandler(ImageMouseHandler* handler) {
    // The handler is kept for the tabs that addTab creates later.
    m_mouseHandler = handler;
    for (const auto& tab : m_tabs) {
        tab->View->setMouseHandler(handler);
    }
}

void TImagePages::MakeCurrent(TImageTab& tab) {
    m_currentTab = &tab;
    // A comment index refers to the previous tab's comment list, so it is dropped.
    m_curIndex = -1;
    emit tabMadeCurrent(&tab);
}

void TImagePages::clearCurrent() {
    m_currentTab = nullptr;
    m_curIndex = -1;
}

void TImagePages::followCurrentPage() {
    const int page = PageControl1->currentIndex();
    if (page >= 1 && page <= tabCount()) {
        MakeCurrent(Tab(page - 1));
    } else {
        // Nothing may keep pointing into a tab once its page is not shown.
        clearCurrent();
    }
    // pagesChanged is emitted on every call, even when the current tab stayed the same.
    emit pagesChanged(tabCount(), emailPageActive());
}

void TImagePages::freeTab(std::size_t index) {
    // The tab leaves m_tabs before its page leaves the control, so the pages and tabs match again
    // by the time the control switches pages.
    std::unique_ptr<TImageTab> tab = std::move(m_tabs[index]);
    m_tabs.erase(m_tabs.begin() + static_cast<std::ptrdiff_t>(index));
    QWidget* page = tab->Sheet;
    // QTabWidget::removeTab leaves the page widget alive; it is deleted below, after the tab, and
    // takes the scroll area and view with it.
    PageControl1->removeTab(PageControl1->indexOf(page));
    // The tab's destructor removes its reserved bitmap file.
    tab.reset();
    delete page;
}

void TImagePages::closeCurrentTab() {
    if (emailPageActive() || m_currentTab == nullptr) {
        return;
    }
    if (!Prompts::instance().confirm(
            QStringLiteral("Are you sure you want to delete this image?"))) {
        return;
    }
    TImageTab& tab = *m_currentTab;
    // Last to first, so each legend entry that goes has no later entry of this tab to renumber.
    for (int k = static_cast<int>(tab.Comments.size()) - 1; k >= 0; --k) {
        // CurIndex is set while each signal is sent, so receivers can read the index of the
        // comment being removed.
        m_curIndex = k;
        emit commentRemoving(*tab.Comments[static_cast<std::size_t>(k)]);
        tab.Comments.erase(tab.Comments.begin() + k);
    }
    m_curIndex = -1;
    if (m_documents != nullptr) {
        // The document is discarded before the page goes, because removeTab itself leaves
        // documents alone.
        m_documents->discardDocument(tab);
    }
    removeTab(tab);
}

void TImagePages::closeAllTabs() {
    if (!Prompts::instance().confirm(
            QStringLiteral("Are you sure you want to delete all images?"))) {
        return;
    }
    {
        Restructuring guard(m_restructuring);
        clearCurrent();
        while (!m_tabs.empty()) {
            if (m_documents != nullptr) {
                m_documents->discardDocument(*m_tabs.front());
            }
            freeTab(0);
        }
        // The switch happens inside the guard, so followCurrentPage below handles it once: it
        // clears the current tab and reports no tabs.
        activateEmailPage();
    }
    emit mailResetRequested();
    followCurrentPage();
}

QString TImagePages::newNameFromUser(const QString& caption) const {
    // Cancelling gives back the caption, as the box returns its text either way. What was
    // typed only ever names a file in the program's temporary folder.
    const std::optional<QString> typed = Prompts::instance().inputText(
        QStringLiteral("Rename"), QStringLiteral("Enter new name"), caption);
    QString name = Paths::BareFileName(typed.value_or(caption));
    // An empty result, or one that is only the extension, falls back to the caption's bare name;
    // the extension is then added when it is missing in any letter case.
    if (name.isEmpty() || name.compare(kSwExtension, Qt::CaseInsensitive) == 0) {
        name = Paths::BareFileName(caption);
    }
    if (!name.endsWith(kSwExtension, Qt::CaseInsensitive)) {
        name += kSwExtension;
    }
    return name;
}

void TImagePages::renameCurrentTab() {
    if (emailPageActive() || m_currentTab == nullptr) {
        return;
    }
    TImageTab& tab = *m_currentTab;
    const QString caption = captionOf(tab);
    const QString name = newNameFromUser(caption);
    const QString newPath = TempFolder::TempFolderPath() + name;
    if (m_documents != nullptr) {
        // A refused name leaves the file name and the caption as they were.
        if (!m_documents->renameDocument(tab, newPath)) {
            return;
        }
    } else {
        tab.FileName = newPath;
    }
    // The caption drops the extension again, and setCaption emits captionChanged only if the
    // caption differs.
    setCaption(tab, captionFromFileName(name));
}

bool TImagePages::eventFilter(QObject* watched, QEvent* event) {
    // The event is passed on, not consumed; on the "EMail" page the queued rename does nothing.
    if (watched == PageControl1->tabBar() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // After the tab bar has handled the click itself.
        QMetaObject::invokeMethod(this, &TImagePages::renameCurrentTab, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}
