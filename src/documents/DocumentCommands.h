#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "annotate/TabDocuments.h"

class DocumentFiles;
class Settings;
class TImagePages;
class TImageTab;

// The main window's load and save commands for image documents, and the naming rules that
// go with them. Works on the pages controller and the one DocumentFiles of the window; the
// JPEG quality and the documents folder are read from the settings when a command runs.
class DocumentCommands : public QObject, public TabDocuments {
    Q_OBJECT
  public:
    static constexpr const char* kFilter = "Shotwire Files|*.sw";

    // Becomes the documents behind the pages' tabs.
    DocumentCommands(TImagePages& pages, DocumentFiles& files, const Settings& settings,
                     QObject* parent = nullptr);
    ~DocumentCommands() override;

    // Folder for saved documents, ending with a separator.
    QString SWFolder() const;

    // A new tab with the document, made current. When the document cannot be read the new
    // tab is taken away again and the error (DamagedDocumentError for a damaged one) is thrown.
    TImageTab& OpenImageDocument(const QString& path);

    void loadDocument();
    void loadDocumentFromTray();
    void saveAs();
    void save();
    void saveAll();

    // For the shutdown: writes the tab to the path, which then counts as kept, and clears
    // Modified. Throws ShotwireError on failure.
    void writeTab(int index, const QString& path);
    // Where "Save changes?" puts a tab: SWFolder plus the file name of its document.
    QString shutdownPath(int index) const;
    // Deletes a working document that no save kept.
    void dropWorkingFile(const QString& path);

    // TabDocuments
    void discardDocument(TImageTab& tab) override;
    bool renameDocument(TImageTab& tab, const QString& newPath) override;

  signals:
    // A load from the tray menu brings the main window to the front.
    void showMainWindowRequested();

  private:
    void saveTab(TImageTab& tab, const QString& path);
    std::optional<QString> askOpenPath() const;
    TImageTab* currentImageTab() const;

    TImagePages& m_pages;
    DocumentFiles& m_files;
    const Settings& m_settings;
};
