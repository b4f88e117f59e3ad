#include "compose/ZipAllCommand.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "annotate/TImagePages.h"
#include "annotate/TImageTab.h"
#include "compose/JpegNames.h"
#include "settings/Settings.h"
#include "util/Paths.h"
#include "util/Prompts.h"
#include "util/TempFolder.h"
#include "util/WaitCursor.h"

ZipAllCommand::ZipAllCommand(TImagePages& pages, Settings& settings, Prompts& prompts,
                             QObject* parent)
    : QObject(parent),
      m_pages(pages),
      m_settings(settings),
      m_prompts(prompts),
      m_stubFolder(QCoreApplication::applicationDirPath()) {
    connect(&m_packaging, &ImagePackaging::ZIPProgress, this,
            [this](int, int byArchive) { emit progress(byArchive); });
    connect(&m_watcher, &QFutureWatcher<PackagingResult>::finished, this, &ZipAllCommand::packed);
}

ZipAllCommand::~ZipAllCommand() {
    m_watcher.waitForFinished();
}

QString ZipAllCommand::tempFolder() const {
    return Paths::IncludeBackslash(m_tempFolder.isEmpty() ? TempFolder::TempFolderPath()
                                                          : m_tempFolder);
}

bool ZipAllCommand::sfxStubExists(const QString& fileName) {
    Prompts::Message question;
    question.kind = Prompts::Kind::Information;
    question.text = fileName + QStringLiteral(" already exists, overwrite?");
    question.buttons = {Prompts::Button::Yes, Prompts::Button::No};
    question.defaultButton = Prompts::Button::Yes;
    return m_prompts.message(question) == Prompts::Button::Yes;
}

void ZipAllCommand::zipAllImages() {
    if (m_running || m_pages.TabCount() == 0) {
        return;
    }
    const std::optional<QString> chosen = m_prompts.saveFile(
        {QStringLiteral("Create archive file"), QString(),
         QStringLiteral("WinZip files|*.zip|SelfExtracted files|*.exe"), QString()});
    if (!chosen || chosen->isEmpty()) {
        return;
    }
    const bool selfExtracting = chosen->toUpper().endsWith(QStringLiteral(".EXE"));
    // Asked before the work rather than after it: a No then costs nothing.
    if (selfExtracting && QFile::exists(*chosen) && !sfxStubExists(*chosen)) {
        return;
    }
    PackagingRequest request;
    QStringList documents;
    for (int i = 0; i < m_pages.TabCount(); ++i) {
        request.pictures.append(m_pages.Tab(i).Image);
        documents.append(m_pages.Tab(i).BitmapFileName);
    }
    request.names = JpegNames::UniqueJpegNames(documents);
    request.quality = m_settings.jpegQuality();
    request.zipPath = *chosen;
    if (selfExtracting) {
        m_tempZip = tempFolder() + QStringLiteral("sw_tmpzip.zip");
        QFile::remove(m_tempZip);
        request.zipPath = m_tempZip;
        request.sfxTarget = *chosen;
        request.stubPath = Paths::IncludeBackslash(m_stubFolder) + QStringLiteral("ztv_zip.sfx");
    }
    m_running = true;
    m_folder = std::make_unique<QTemporaryDir>(tempFolder() + QStringLiteral("zipall-XXXXXX"));
    if (!m_folder->isValid()) {
        const QString error = m_folder->errorString();
        cleanUp();
        m_prompts.error(error);
        emit finished(false);
        return;
    }
    request.folder = m_folder->path();
    m_cursor = std::make_unique<WaitCursor>();
    m_watcher.setFuture(m_packaging.start(request));
}

void ZipAllCommand::packed() {
    const PackagingResult result = m_watcher.result();
    cleanUp();
    if (!result.error.isEmpty()) {
        m_prompts.error(result.error);
    } else if (result.sfxFailed) {
        m_prompts.error(QStringLiteral(
            "Unable to create SFX archive. Make sure ztv_zip.sfx is in the program folder."));
    }
    emit finished(result.error.isEmpty() && !result.sfxFailed);
}

void ZipAllCommand::cleanUp() {
    if (!m_tempZip.isEmpty()) {
        QFile::remove(std::exchange(m_tempZip, {}));
    }
    m_folder.reset();
    m_cursor.reset();
    m_running = false;
}
