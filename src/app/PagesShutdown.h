#pragma once

#include "util/OpenTabs.h"

class DocumentCommands;
class TImagePages;
class TfrmMain;

// The view the shutdown and the update's restart have of the main window's image pages and
// their documents.
class PagesShutdown : public OpenTabs {
  public:
    PagesShutdown(TfrmMain& window, TImagePages& pages, DocumentCommands& documents);

    int tabCount() const override;
    bool isModified(int index) const override;
    QString fileName(int index) const override;
    bool isWorkingFile(const QString& path) const override;
    void showTab(int index) override;
    void writeTab(int index, const QString& path) override;
    QString swFolder() const override;
    void dropWorkingFile(const QString& path) override;

  private:
    TfrmMain& m_window;
    TImagePages& m_pages;
    DocumentCommands& m_documents;
};
