#include "update/SelfReplacement.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "update/ReplaceFileSystem.h"

SelfReplacement::SelfReplacement(const QString& programPath, ReplaceFileSystem& files)
    : m_program(programPath), m_files(files) {}

QString SelfReplacement::keptPath() const {
    return m_program + QStringLiteral(".old");
}

QString SelfReplacement::preparedPath() const {
    const QFileInfo info(m_program);
    return info.absoluteDir().filePath(QLatin1Char('.') + info.fileName() +
                                       QStringLiteral(".update"));
}

QString SelfReplacement::prepare(const QString& newProgram) {
    // A leftover of an update that was interrupted is ours to replace.
    m_files.remove(preparedPath());
    const QString error = m_files.writeExecutable(newProgram, preparedPath());
    if (!error.isEmpty()) {
        return QStringLiteral(
                   "Shotwire cannot write to its program folder %1 (%2).\rIf Shotwire was "
                   "installed with your system's package manager, please update it there.")
            .arg(QDir::toNativeSeparators(QFileInfo(m_program).absolutePath()), error);
    }
    m_prepared = true;
    return {};
}

QString SelfReplacement::commit() {
    if (!m_prepared) {
        return QStringLiteral("No new program file has been prepared.");
    }
    // "Nothing was changed" must hold for the folder too: a copy kept for a replacement that
    // then failed goes again, unless it stood there before.
    const bool keptBefore = QFileInfo::exists(keptPath());
    QString error = m_files.keepCopy(m_program, keptPath());
    const bool kept = error.isEmpty();
    if (kept) {
        error = m_files.replace(preparedPath(), m_program);
    }
    if (!error.isEmpty()) {
        if (kept && !keptBefore) {
            m_files.remove(keptPath());
        }
        discard();
        return QStringLiteral("Shotwire could not replace %1 (%2). Nothing was changed.")
            .arg(QDir::toNativeSeparators(m_program), error);
    }
    m_prepared = false;
    return {};
}

void SelfReplacement::discard() {
    if (m_prepared) {
        m_files.remove(preparedPath());
        m_prepared = false;
    }
}

// A new program that cannot even say its version (a damaged or foreign file, a missing
// library) would leave the user with no program at all: the kept one goes back and starts,
// told so through the environment, so it can say what happened.
bool SelfReplacement::startAfterExit(qint64 waitFor) const {
    // "kill -0 0" asks about the whole process group and never stops succeeding.
    if (waitFor <= 0) {
        return false;
    }
    const QString script = QStringLiteral(
        "while kill -0 \"$1\" 2>/dev/null; do sleep 0.2; done\n"
        "if \"$2\" --version >/dev/null 2>&1; then exec \"$2\"; fi\n"
        "mv -f \"$3\" \"$2\" && SHOTWIRE_UPDATE_FAILED=1 exec \"$2\"\n");
    return QProcess::startDetached(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), script, QStringLiteral("shotwire-restart"), QString::number(waitFor),
         m_program, keptPath()});
}
