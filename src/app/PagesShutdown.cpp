#include "app/PagesShutdown.h"

#include "annotate/TImagePages.h"
#include "annotate/TImageTab.h"
#include "app/TfrmMain.h"
#include "documents/DocumentCommands.h"

PagesShutdown::PagesShutdown(TfrmMain& window, TImagePages& pages, DocumentCommands& documents)
    : m_window(window), m_pages(pages), m_documents(documents) {}

int PagesShutdown::tabCount() const {
    return m_pages.TabCount();
}

bool PagesShutdown::isModified(int index) const {
    return m_pages.Tab(index).IsModified();
}

QString PagesShutdown::fileName(int index) const {
    return m_pages.Tab(index).FileName;
}

bool PagesShutdown::isWorkingFile(const QString& path) const {
    return m_window.files().MayDelete(path);
}

void PagesShutdown::showTab(int index) {
    if (!m_window.isVisible()) {
        m_window.showAndRaise();
    }
    m_pages.ActivateTab(index);
}

void PagesShutdown::writeTab(int index, const QString& path) {
    m_documents.WriteTab(index, path);
}

QString PagesShutdown::swFolder() const {
    return m_documents.SWFolder();
}

void PagesShutdown::dropWorkingFile(const QString& path) {
    m_documents.DropWorkingFile(path);
}
