/*
 * Runs "Zip All". It asks for an archive name, builds a packaging request from every image tab's
 * bitmap file and hands it to PackagingRun, which reports back through progress and packed. A
 * self-extracting target is first packed into a temporary zip in the run's temp folder, which the
 * run then wraps with the stub. cleanUp removes that temporary zip and closes the run, both when
 * opening fails and when packing ends, and finished says whether an archive was made.
 */
#include "compose/ZipAllCommand.h"

#include <QFile>

#include "annotate/TImagePages.h"
#include "annotate/TImageTab.h"
#include "util/Prompts.h"

ZipAllCommand::ZipAllCommand(TImagePages& pages, Settings& settings, Prompts& prompts,
                             QObject* parent)
    : QObject(parent),
      m_pages(pages),
      m_prompts(prompts),
      m_run(pages, settings, QStringLiteral("zipall")) {
    // Forwarded unchanged, so listeners of this command see the run's own percentages.
    connect(&m_run, &PackagingRun::progress, this, &ZipAllCommand::progress);
    connect(&m_run, &PackagingRun::packed, this, &ZipAllCommand::packed);
}

ZipAllCommand::~ZipAllCommand() = default;

bool ZipAllCommand::confirmOverwrite(const QString& fileName) {
    Prompts::Message question;
    question.kind = Prompts::Kind::Information;
    question.text = fileName + QStringLiteral(" already exists, overwrite?");
    question.buttons = {Prompts::Button::Yes, Prompts::Button::No};
    question.defaultButton = Prompts::Button::Yes;
    return m_prompts.message(question) == Prompts::Button::Yes;
}

// The archive the user names, a zip or a self-extracting file by its extension; nothing when
// the user cancels or will not overwrite.
std::optional<PackagingRun::Format> ZipAllCommand::chooseArchive(QString& chosen) {
    const std::optional<QString> name = m_prompts.saveFile(
        {QStringLiteral("Create archive file"), QString(),
         QStringLiteral("WinZip files|*.zip|SelfExtracted files|*.exe"), QString()});
    if (!name || name->isEmpty()) {
        return std::nullopt;
    }
    chosen = *name;
    // The test ignores case, so "Pack.Exe" counts as self-extracting. Any other name packs a plain
    // zip and skips the overwrite question below.
    if (!chosen.toUpper().endsWith(QStringLiteral(".EXE"))) {
        return PackagingRun::Format::Zip;
    }
    // Asked before the work rather than after it: a No then costs nothing.
    if (QFile::exists(chosen) && !confirmOverwrite(chosen)) {
        return std::nullopt;
    }
    return PackagingRun::Format::SelfExtracting;
}

void ZipAllCommand::zipAllImages() {
    // A call while a run is busy, or with no tabs open, does nothing and emits no finished.
    if (m_run.isBusy() || m_pages.tabCount() == 0) {
        return;
    }
    QString chosen;
    const std::optional<PackagingRun::Format> format = chooseArchive(chosen);
    if (!format) {
        return;
    }
    PackagingRequest request =
        m_run.requestFromTabs(PackagingRun::Tabs::All, &TImageTab::BitmapFileName);
    request.zipPath = chosen;
    if (*format == PackagingRun::Format::SelfExtracting) {
        // Any leftover temporary zip from an earlier run is removed before the new one is written.
        m_tempZip = m_run.tempFolder() + QStringLiteral("sw_tmpzip.zip");
        QFile::remove(m_tempZip);
        request.zipPath = m_tempZip;
        request.sfxTarget = chosen;
        request.stubPath = m_run.stubPath();
    }
    // A non-empty text means the run could not be opened, so the command ends at once with
    // finished(false) and no packing starts.
    const QString folderError = m_run.open(request);
    if (!folderError.isEmpty()) {
        cleanUp();
        m_prompts.error(folderError);
        emit finished(false);
        return;
    }
    m_run.start(request);
}

void ZipAllCommand::packed(const PackagingResult& result) {
    cleanUp();
    if (!result.error.isEmpty()) {
        m_prompts.error(result.error);
    } else if (result.sfxFailed) {
        m_prompts.error(QStringLiteral(
            "Unable to create SFX archive. Make sure ztv_zip.sfx is in the program folder."));
    }
    // Counts as made only when there is no error text and the stub step did not fail.
    emit finished(result.error.isEmpty() && !result.sfxFailed);
}

void ZipAllCommand::cleanUp() {
    if (!m_tempZip.isEmpty()) {
        QFile::remove(std::exchange(m_tempZip, {}));
    }
    m_run.close();
}
