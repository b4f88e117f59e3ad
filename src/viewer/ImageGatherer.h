#pragma once

#include <QList>

#include "mail/MailMessage.h"
#include "viewer/ImageCandidate.h"

class Prompts;

// Finds the possible pictures of a loaded message: each temporary attachment in order, an
// archive (".ZIP", ".EXE") giving one candidate per entry. Everything is read into memory, so
// the message can be released as soon as this returns. A file that cannot be read, or an
// archive that cannot be opened, is reported and the next attachment follows.
class ImageGatherer {
  public:
    explicit ImageGatherer(Prompts& prompts) : m_prompts(prompts) {}

    QList<ImageCandidate> gather(const MailMessage& message);
    // True once an archive entry was met: the viewer then starts browsing forward.
    bool browseForward() const { return m_browseForward; }

  private:
    static bool isArchive(const QString& path);
    static QByteArray readFile(const QString& path, qint64 limit);
    void addArchive(const QString& path, QList<ImageCandidate>& found);
    void addFile(const QString& path, QList<ImageCandidate>& found);

    Prompts& m_prompts;
    bool m_browseForward = false;
};
