/*
 * Packs the pictures of the chosen tabs into JPEGs, a zip or a self-extracting file on a worker,
 * so the send command and "Zip All" share one sequence. A caller builds a PackagingRequest with
 * requestFromTabs, calls open to turn busy and get a private folder, fills in the targets, calls
 * start, and then close once packed() arrives, or at once when open reports an error. The
 * watcher's finished signal leads to packed(), and the worker's archive progress is passed on as
 * progress(). The private folder, the wait cursor and the busy flag all last from open or start
 * until close.
 */
#include "compose/PackagingRun.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include "annotate/TImagePages.h"
#include "annotate/TImageTab.h"
#include "compose/ComposeLog.h"
#include "compose/JpegNames.h"
#include "settings/Settings.h"
#include "util/Paths.h"
#include "util/TempFolder.h"
#include "util/WaitCursor.h"

// Only 0 and 2 have their own case, so 1, 3 ("Viewer") and any unknown stored value all give Zip.
PackagingRun::Format PackagingRun::formatOfSetting(int format) {
    switch (format) {
        case 0:
            return Format::Jpegs;
        case 2:
            return Format::SelfExtracting;
        default:
            return Format::Zip;
    }
}

PackagingRun::PackagingRun(TImagePages& pages, const Settings& settings,
                           const QString& folderPrefix, QObject* parent)
    : QObject(parent),
      m_pages(pages),
      m_settings(settings),
      m_folderPrefix(folderPrefix),
      m_stubFolder(QCoreApplication::applicationDirPath()) {
    // Only the second ZIPProgress argument is passed on as the percentage; the first is dropped.
    connect(&m_packaging, &ImagePackaging::ZIPProgress, this,
            [this](int, int byArchive) { emit progress(byArchive); });
    connect(&m_watcher, &QFutureWatcher<PackagingResult>::finished, this, &PackagingRun::finished);
}

// Blocks until any running packing future has finished, so the members are not destroyed while the
// worker runs.
PackagingRun::~PackagingRun() {
    m_watcher.waitForFinished();
}

QString PackagingRun::tempFolder() const {
    // An empty m_tempFolder means setTempFolder was never called, so the program's temporary
    // folder is used instead.
    return Paths::IncludeBackslash(m_tempFolder.isEmpty() ? TempFolder::TempFolderPath()
                                                          : m_tempFolder);
}

QString PackagingRun::stubPath() const {
    return Paths::IncludeBackslash(m_stubFolder) + QStringLiteral("ztv_zip.sfx");
}

// The pointer-to-member chooses which TImageTab string names each JPEG. Pictures and names are
// appended in the same order, so names[i] belongs to pictures[i]. Tabs::Current with no current
// tab gives an empty request.
PackagingRequest PackagingRun::requestFromTabs(Tabs tabs, QString TImageTab::*name) const {
    QList<TImageTab*> chosen;
    if (tabs == Tabs::All) {
        for (int i = 0; i < m_pages.tabCount(); ++i) {
            chosen.append(&m_pages.Tab(i));
        }
    } else if (TImageTab* current = m_pages.currentTab()) {
        chosen.append(current);
    }
    PackagingRequest request;
    QStringList documents;
    for (TImageTab* tab : chosen) {
        request.pictures.append(tab->ShownImage());
        documents.append(tab->*name);
    }
    request.names = JpegNames::UniqueJpegNames(documents);
    request.quality = m_settings.jpegQuality();
    return request;
}

QString PackagingRun::open(PackagingRequest& request) {
    // The run is busy before the folder is tried, so close() is needed even when this returns an
    // error.
    setBusy(true);
    // QTemporaryDir replaces the trailing "XXXXXX" with random characters and removes the folder,
    // with its contents, when m_folder is reset.
    m_folder =
        std::make_unique<QTemporaryDir>(tempFolder() + m_folderPrefix + QStringLiteral("-XXXXXX"));
    if (!m_folder->isValid()) {
        const QString error = m_folder->errorString();
        qCWarning(lcCompose).noquote() << "no private folder in" << tempFolder() << ":" << error;
        return error;
    }
    request.folder = m_folder->path();
    return QString();
}

void PackagingRun::start(const PackagingRequest& request) {
    // The cursor stays up until close() resets it, not just until packed().
    m_cursor = std::make_unique<WaitCursor>();
    // The archive's name comes from the subject, which stays out of a log.
    const char* into = !request.sfxTarget.isEmpty() ? "a self-extracting file"
                       : !request.zipPath.isEmpty() ? "a zip"
                                                    : "JPEG files";
    qCDebug(lcCompose) << "packing" << request.pictures.size() << "pictures into" << into;
    // The watcher's finished signal is connected in the constructor, so finished() runs on this
    // object's thread once the worker returns.
    m_watcher.setFuture(m_packaging.start(request));
}

void PackagingRun::finished() {
    const PackagingResult result = m_watcher.result();
    // A failure's text takes priority over sfxFailed; packed() is emitted in every case, and the
    // receiver decides what to tell the user.
    if (!result.error.isEmpty()) {
        qCWarning(lcCompose).noquote() << "packing failed:" << result.error;
    } else if (result.sfxFailed) {
        qCWarning(lcCompose) << "the self-extracting file was not made";
    }
    emit packed(result);
}

void PackagingRun::close() {
    m_folder.reset();
    m_cursor.reset();
    setBusy(false);
}

void PackagingRun::setBusy(bool busy) {
    // Emits only on a real change, so a second close() or open() sends no repeated busyChanged.
    if (m_busy != busy) {
        m_busy = busy;
        emit busyChanged(busy);
    }
}
