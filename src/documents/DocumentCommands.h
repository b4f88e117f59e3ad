#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class DocumentFiles;
class TImagePages;
class TImageTab;

// The main window's load and save commands for image documents, and the naming rules that
// go with them. Works on the pages controller and the one DocumentFiles of the window.
class DocumentCommands : public QObject {
    Q_OBJECT
  public:
    static constexpr const char* kFilter = "Shotwire Files|*.sw";

    // Installs itself as the pages' handler for discarding and renaming documents.
    DocumentCommands(TImagePages& pages, DocumentFiles& files, QObject* parent = nullptr);

    // Live settings, handed in by whoever owns them.
    void setJpegQuality(int quality);
    int JpegQuality() const { return m_quality; }
    // Folder for saved documents; a separator is appended when missing.
    void setSWFolder(const QString& folder);
    const QString& SWFolder() const { return m_swFolder; }

    // A new tab with the document, made current. When the document cannot be read the new
    // tab is taken away again and the error (DamagedDocumentError for a damaged one) is thrown.
    TImageTab& OpenImageDocument(const QString& path);

    void bnLoadFromFileClick();
    void Loadimage1Click();
    void bnSaveToFileClick();
    void bnSaveClick();
    void bnSaveAllClick();

    static QString CaptionFromFileName(const QString& fileName);
    // Renames the document name inside the mail legend; the legend does the work.
    void ChangeCmntFilename(const QString& oldCaption, const QString& newCaption);

    // For the shutdown: writes the tab to the path, which then counts as kept, and clears
    // Modified. Throws ShotwireError on failure.
    void WriteTab(int index, const QString& path);
    // Where "Save changes?" puts a tab: SWFolder plus the file name of its document.
    QString ShutdownPath(int index) const;
    // Deletes a working document that no save kept.
    void DropWorkingFile(const QString& path);

    // The legend half of ChangeCmntFilename.
    std::function<void(const QString& oldCaption, const QString& newCaption)> legendRename;
    // Brings the main window to the front after a load from the tray menu.
    std::function<void()> showMainWindow;

  private:
    void SaveTab(TImageTab& tab, const QString& path);
    bool RenameDocument(TImageTab& tab, const QString& newPath);
    std::optional<QString> AskOpenPath() const;
    TImageTab* CurrentImageTab() const;

    TImagePages& m_pages;
    DocumentFiles& m_files;
    int m_quality;
    QString m_swFolder;
};
