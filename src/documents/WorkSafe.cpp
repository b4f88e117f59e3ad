/*
 * Saves modified image tabs so their edits can be recovered. A tab whose working file
 * DocumentFiles may delete is rewritten in place. Any other tab gets its own copy in the recovery
 * folder. m_written records, per tab address, the last written fingerprint, path and encoded JPEG,
 * so an unchanged tab is skipped and a changed comment set reuses the JPEG. m_copies holds each
 * tab's recovery path. keepModified first calls dropStaleCopies, so copies of saved or closed tabs
 * are removed before anything new is written.
 */
#include "documents/WorkSafe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "annotate/TImagePages.h"
#include "annotate/TImageTab.h"
#include "documents/AtomicFile.h"
#include "documents/DocumentFiles.h"
#include "documents/ImageDocument.h"
#include "documents/JpegCodec.h"
#include "documents/SwCodec.h"
#include "settings/Settings.h"
#include "util/ShotwireError.h"

WorkSafe::WorkSafe(TImagePages& pages, DocumentFiles& files, const Settings& settings,
                   const QString& recoveryFolder)
    : m_pages(pages), m_files(files), m_settings(settings), m_folder(recoveryFolder) {}

QString WorkSafe::defaultRecoveryFolder() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is ignored, as the XDG rules require, and ~/.local/state is used
    // instead.
    if (state.isEmpty() || !QDir::isAbsolutePath(state)) {
        state = QDir::homePath() + QStringLiteral("/.local/state");
    }
    return state + QStringLiteral("/Shotwire/recovery");
}

size_t WorkSafe::fingerprintOf(const TImageTab& tab) {
    // The comments as the document stores them, and the picture's identity: a crop or a new
    // picture gives the image a new cache key.
    const QByteArray records = SwCodec::Encode(QByteArrayView(), ImageDocument::RecordsOf(tab));
    // A tab counts as changed when its comment bytes, its image's cache key or its file name
    // differ.
    return qHashMulti(0, records, tab.CleanImage.cacheKey(), tab.FileName);
}

QStringList WorkSafe::keepModified(When when, QStringList* failures) {
    dropStaleCopies();
    QStringList written;
    for (int i = 0; i < m_pages.tabCount(); ++i) {
        const TImageTab& tab = m_pages.Tab(i);
        if (!tab.isModified() || tab.CleanImage.isNull()) {
            continue;
        }
        const size_t fingerprint = fingerprintOf(tab);
        Written& done = m_written[&tab];
        // Under When::Settled, a tab whose fingerprint changed since the previous call is skipped.
        // It is written only after it has held still across two calls.
        const bool settling = when == When::Settled && done.lastSeen != fingerprint;
        done.lastSeen = fingerprint;
        if ((done.fingerprint == fingerprint && !done.path.isEmpty()) || settling) {
            continue;
        }
        try {
            write(tab, done, fingerprint);
            written << done.path;
        } catch (const ShotwireError& e) {
            if (failures) {
                *failures << e.message();
            }
        }
    }
    return written;
}

void WorkSafe::write(const TImageTab& tab, Written& written, size_t fingerprint) {
    const QString path = targetFor(tab);
    // The JPEG is encoded again only when there is none yet or the image itself changed. A comment
    // edit re-encodes only the records.
    if (written.jpeg.isEmpty() || written.pictureKey != tab.CleanImage.cacheKey()) {
        written.jpeg = JpegCodec::Encode(tab.CleanImage, m_settings.jpegQuality());
        written.pictureKey = tab.CleanImage.cacheKey();
    }
    const QByteArray bytes = SwCodec::Encode(written.jpeg, ImageDocument::RecordsOf(tab));
    // The working document itself is scratch in the private temporary folder; a copy beside a
    // document the user owns is the only one left after a crash of the whole machine.
    const bool scratch = path == tab.FileName;
    AtomicFile::Write(path, {QByteArrayView(bytes)},
                      scratch ? AtomicFile::Durability::Scratch : AtomicFile::Durability::Synced);
    written.path = path;
    written.fingerprint = fingerprint;
}

QString WorkSafe::targetFor(const TImageTab& tab) {
    if (m_files.mayDelete(tab.FileName)) {
        return tab.FileName;
    }
    // The recovery path is chosen once per tab and reused, so later writes replace the same copy.
    QString& copy = m_copies[&tab];
    if (copy.isEmpty()) {
        if (!QDir().mkpath(m_folder)) {
            throw ShotwireError(QStringLiteral("Cannot make the recovery folder \"%1\".")
                                    .arg(QDir::toNativeSeparators(m_folder)));
        }
        // The recovery folder is limited to its owner (0700).
        QFile::setPermissions(
            m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        copy = newRecoveryPath(tab);
    }
    return copy;
}

QString WorkSafe::newRecoveryPath(const TImageTab& tab) const {
    const QString base = QFileInfo(tab.FileName).completeBaseName();
    const QString stem = base.isEmpty() ? QStringLiteral("picture") : base;
    QString path = m_folder + u'/' + stem + QStringLiteral(".sw");
    // Example: if shot.sw is taken, shot-2.sw and then shot-3.sw are tried. A tab with no base
    // name uses picture.sw.
    for (int n = 2; QFileInfo::exists(path); ++n) {
        path = m_folder + u'/' + stem + QStringLiteral("-%1.sw").arg(n);
    }
    return path;
}

void WorkSafe::dropStaleCopies() {
    QSet<const TImageTab*> open;
    QSet<const TImageTab*> modified;
    for (int i = 0; i < m_pages.tabCount(); ++i) {
        open.insert(&m_pages.Tab(i));
        if (m_pages.Tab(i).isModified()) {
            modified.insert(&m_pages.Tab(i));
        }
    }
    // A tab that was saved or closed has nothing left to recover.
    for (auto it = m_copies.begin(); it != m_copies.end();) {
        // A closed tab is absent from both sets, so this one test covers both saved and closed
        // tabs.
        if (!modified.contains(it.key())) {
            QFile::remove(it.value());
            it = m_copies.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_written.begin(); it != m_written.end();) {
        // Entries for closed or unmodified tabs are dropped, so a later tab at the same address
        // starts with no record.
        it = (open.contains(it.key()) && modified.contains(it.key())) ? std::next(it)
                                                                      : m_written.erase(it);
    }
}

QStringList WorkSafe::modifiedWorkingFiles() const {
    QStringList paths;
    for (int i = 0; i < m_pages.tabCount(); ++i) {
        const TImageTab& tab = m_pages.Tab(i);
        // Only working files DocumentFiles may delete are listed. Tabs backed by user-owned files
        // are left out.
        if (tab.isModified() && m_files.mayDelete(tab.FileName)) {
            paths << tab.FileName;
        }
    }
    return paths;
}

void WorkSafe::dropRecoveryCopies() {
    // Only the files are removed; m_written is kept.
    for (const QString& copy : std::as_const(m_copies)) {
        QFile::remove(copy);
    }
    m_copies.clear();
}
