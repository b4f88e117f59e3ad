/*
 * Carries out the main window's open and save commands for image documents and answers the pages'
 * discard and rename requests through TabDocuments. Each command runs inside RunGuarded and acts
 * on the current image tab, or on none while the e-mail page is active. A save writes through
 * ImageDocument with the JPEG quality read at that moment, then records the path as kept in
 * DocumentFiles and marks the tab saved. The object registers with the pages on construction and
 * withdraws on destruction, so the pages must outlive it.
 */
#include "documents/DocumentCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTabWidget>
#include <algorithm>

#include "annotate/TImagePages.h"
#include "annotate/TImageTab.h"
#include "documents/DocumentFiles.h"
#include "documents/ImageDocument.h"
#include "documents/JpegCodec.h"
#include "settings/Settings.h"
#include "util/CommandGuard.h"
#include "util/Paths.h"
#include "util/Prompts.h"
#include "util/WaitCursor.h"

namespace {

const QString kExtension = QStringLiteral(".sw");

// A name typed without an extension is a document all the same.
QString WithExtension(const QString& path) {
    // Only a missing suffix adds .sw: "shot" becomes "shot.sw", but "shot.png" keeps its own
    // extension.
    if (QFileInfo(path).suffix().isEmpty()) {
        return path + kExtension;
    }
    return path;
}

}  // namespace

DocumentCommands::DocumentCommands(TImagePages& pages, DocumentFiles& files,
                                   const Settings& settings, QObject* parent)
    : QObject(parent), m_pages(pages), m_files(files), m_settings(settings) {
    m_pages.setDocuments(this);
}

DocumentCommands::~DocumentCommands() {
    m_pages.setDocuments(nullptr);
}

QString DocumentCommands::SWFolder() const {
    return Paths::IncludeBackslash(m_settings.values().swFolder);
}

void DocumentCommands::discardDocument(TImageTab& tab) {
    m_files.deleteIfAllowed(tab.FileName);
}

TImageTab& DocumentCommands::OpenImageDocument(const QString& path) {
    // The caption comes from the file name alone, and the tab exists before the read so that the
    // read fills it in place.
    TImageTab& tab = m_pages.addTab(TImagePages::captionFromFileName(QFileInfo(path).fileName()));
    tab.FileName = path;
    try {
        ImageDocument::ReadImageDocument(tab, path);
    } catch (...) {
        // A tab without a picture would only confuse every command after it.
        m_pages.removeTab(tab);
        throw;
    }
    // Only a successful read makes the pages follow the new current page.
    m_pages.followCurrentPage();
    return tab;
}

std::optional<QString> DocumentCommands::askOpenPath() const {
    Prompts::FileQuery query;
    query.title = QStringLiteral("Load image from file");
    query.filter = QString::fromLatin1(kFilter);
    return Prompts::instance().openFile(query);
}

void DocumentCommands::loadDocument() {
    RunGuarded([this] {
        const std::optional<QString> path = askOpenPath();
        if (!path) {
            return;
        }
        // A document already open is brought forward instead of being read twice; paths are
        // compared as exact strings.
        for (int i = 0; i < m_pages.tabCount(); ++i) {
            if (m_pages.Tab(i).FileName == *path) {
                m_pages.activateTab(i);
                return;
            }
        }
        WaitCursor wait;
        OpenImageDocument(*path);
    });
}

void DocumentCommands::loadDocumentFromTray() {
    RunGuarded([this] {
        const std::optional<QString> path = askOpenPath();
        if (!path) {
            return;
        }
        {
            WaitCursor wait;
            // Lets the wait cursor show before the read blocks. The inner block ends it before the
            // main window is asked to appear.
            QCoreApplication::processEvents();
            OpenImageDocument(*path);
        }
        emit showMainWindowRequested();
    });
}

TImageTab* DocumentCommands::currentImageTab() const {
    return m_pages.emailPageActive() ? nullptr : m_pages.currentTab();
}

void DocumentCommands::saveTab(TImageTab& tab, const QString& path) {
    ImageDocument::WriteImageDocument(tab, path, m_settings.jpegQuality());
    // These steps follow the write, which throws on failure, so a failed save leaves the path
    // unkept and the tab still modified.
    m_files.markKept(path);
    tab.markSaved();
}

void DocumentCommands::saveAs() {
    RunGuarded([this] {
        TImageTab* tab = currentImageTab();
        if (tab == nullptr) {
            return;
        }
        Prompts::FileQuery query;
        query.title = QStringLiteral("Save image to file");
        query.folder = SWFolder();
        query.filter = QString::fromLatin1(kFilter);
        const std::optional<QString> chosen = Prompts::instance().saveFile(query);
        // A cancelled dialog or an empty name ends the command without writing.
        if (!chosen || chosen->isEmpty()) {
            return;
        }
        const QString path = WithExtension(*chosen);
        WaitCursor wait;
        saveTab(*tab, path);
        const QString newCaption = TImagePages::captionFromFileName(QFileInfo(path).fileName());
        // Caption and FileName change only after the save succeeded, so a failed write leaves the
        // tab under its old name.
        m_pages.setCaption(*tab, newCaption);
        tab->FileName = path;
    });
}

void DocumentCommands::save() {
    RunGuarded([this] {
        TImageTab* tab = currentImageTab();
        if (tab == nullptr) {
            return;
        }
        WaitCursor wait;
        saveTab(*tab, tab->FileName);
    });
}

void DocumentCommands::saveAll() {
    RunGuarded([this] {
        if (currentImageTab() == nullptr) {
            return;
        }
        WaitCursor wait;
        // Every tab is saved under its own FileName. The first write that throws stops the loop,
        // leaving later tabs unsaved.
        for (int i = 0; i < m_pages.tabCount(); ++i) {
            TImageTab& tab = m_pages.Tab(i);
            saveTab(tab, tab.FileName);
        }
    });
}

bool DocumentCommands::renameDocument(TImageTab& tab, const QString& newPath) {
    // Renaming to the same path skips the clash check but still goes through relocate.
    if (newPath != tab.FileName) {
        // Another open tab's document or a document a save kept would be overwritten.
        bool taken = m_files.isKept(newPath);
        // The tab being renamed is skipped by address, so its own name never counts as taken; the
        // loop stops at the first clash.
        for (int i = 0; i < m_pages.tabCount() && !taken; ++i) {
            taken = &m_pages.Tab(i) != &tab && m_pages.Tab(i).FileName == newPath;
        }
        if (taken) {
            Prompts::instance().error(
                QStringLiteral("The name \"%1\" is already used by another image.")
                    .arg(TImagePages::captionFromFileName(QFileInfo(newPath).fileName())));
            return false;
        }
    }
    // Relocation happens before FileName changes, so DocumentFiles is given both the old and the
    // new path.
    m_files.relocate(tab.FileName, newPath);
    tab.FileName = newPath;
    return true;
}

void DocumentCommands::writeTab(int index, const QString& path) {
    saveTab(m_pages.Tab(index), path);
}

QString DocumentCommands::shutdownPath(int index) const {
    // Only the file name is kept: a tab whose document is some folder's "shot.sw" goes to SWFolder
    // plus "shot.sw".
    return SWFolder() + QFileInfo(m_pages.Tab(index).FileName).fileName();
}

void DocumentCommands::dropWorkingFile(const QString& path) {
    m_files.deleteIfAllowed(path);
}
