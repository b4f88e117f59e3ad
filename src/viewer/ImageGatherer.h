#pragma once

#include <QList>
#include <QStringList>

#include "mail/MailMessage.h"
#include "viewer/ImageCandidate.h"

class WorkBudget;

// Finds the possible pictures of a loaded message: each temporary attachment in order, an
// archive (".ZIP", ".EXE") giving one candidate per entry. Everything is read into memory, so
// the message can be released as soon as this returns. A file that cannot be read, or an
// archive that cannot be opened, gives a note and the next attachment follows. Runs on any
// thread: it asks nothing, the caller shows the notes.
class ImageGatherer {
  public:
    // Gathering ends early once the budget's work is called off.
    explicit ImageGatherer(const WorkBudget& budget) : m_budget(budget) {}

    QList<ImageCandidate> gather(const MailMessage& message);
    // True once an archive entry was met: the viewer then starts browsing forward.
    bool browseForward() const { return m_browseForward; }
    // What went wrong, one text per attachment, for the user.
    const QStringList& notes() const { return m_notes; }

  private:
    static bool isArchive(const QString& path);
    static QByteArray readFile(const QString& path, qint64 limit);
    void addArchive(const QString& path, QList<ImageCandidate>& found);
    void addFile(const QString& path, QList<ImageCandidate>& found);

    const WorkBudget& m_budget;
    QStringList m_notes;
    bool m_browseForward = false;
};
