/*
 * Adapts the main window's image pages, document commands and document files to the OpenTabs
 * interface by forwarding each call to one of them. Tab indexes go straight to the pages, so
 * callers keep them below tabCount().
 */
#include "app/PagesShutdown.h"

#include "annotate/TImagePages.h"
#include "annotate/TImageTab.h"
#include "documents/DocumentCommands.h"
#include "documents/DocumentFiles.h"

PagesShutdown::PagesShutdown(TImagePages& pages, DocumentCommands& documents,
                             const DocumentFiles& files, std::function<void()> bringWindowUp)
    : m_pages(pages),
      m_documents(documents),
      m_files(files),
      m_bringWindowUp(std::move(bringWindowUp)) {}

int PagesShutdown::tabCount() const {
    return m_pages.tabCount();
}

bool PagesShutdown::isModified(int index) const {
    return m_pages.Tab(index).isModified();
}

QString PagesShutdown::fileName(int index) const {
    return m_pages.Tab(index).FileName;
}

// A path counts as a working file exactly when the document files would allow it to be deleted.
bool PagesShutdown::isWorkingFile(const QString& path) const {
    return m_files.mayDelete(path);
}

// The window is brought up before the tab is activated, so the tab a question is about is visible
// while the question waits.
void PagesShutdown::showTab(int index) {
    m_bringWindowUp();
    m_pages.activateTab(index);
}

void PagesShutdown::writeTab(int index, const QString& path) {
    m_documents.writeTab(index, path);
}

QString PagesShutdown::swFolder() const {
    return m_documents.SWFolder();
}

void PagesShutdown::dropWorkingFile(const QString& path) {
    m_documents.dropWorkingFile(path);
}
