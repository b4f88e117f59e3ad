#pragma once

#include <functional>

#include "util/OpenTabs.h"

class DocumentCommands;
class DocumentFiles;
class TImagePages;

// The view the shutdown and the update's restart have of the main window's image pages and
// their documents.
class PagesShutdown : public OpenTabs {
  public:
    // `bringWindowUp` shows the window around the pages when it is hidden, so that the tab a
    // question is about can be seen.
    PagesShutdown(TImagePages& pages, DocumentCommands& documents, const DocumentFiles& files,
                  std::function<void()> bringWindowUp);

    int tabCount() const override;
    bool isModified(int index) const override;
    QString fileName(int index) const override;
    bool isWorkingFile(const QString& path) const override;
    void showTab(int index) override;
    void writeTab(int index, const QString& path) override;
    QString swFolder() const override;
    void dropWorkingFile(const QString& path) override;

  private:
    TImagePages& m_pages;
    DocumentCommands& m_documents;
    const DocumentFiles& m_files;
    std::function<void()> m_bringWindowUp;
};
