/*
 * Strips every attachment part from a loaded message. It deletes each temporary attachment's file
 * and, through LoadFolder, removes the file's folder once that folder is empty.
 */
#include "mailstore/ReleaseMessage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "mailstore/LoadFolder.h"

void releaseMessage(MailMessage& message) {
    // Walking backward lets removeAt drop parts without shifting the indexes still to be visited.
    for (qsizetype i = message.parts.size() - 1; i >= 0; --i) {
        const MailPart& part = message.parts.at(i);
        if (!part.isAttachment()) {
            continue;
        }
        if (part.isTemporary()) {
            QFile::remove(part.fileName);
            LoadFolder::removeIfEmpty(QFileInfo(part.fileName).absolutePath());
        }
        message.parts.removeAt(i);
    }
}
