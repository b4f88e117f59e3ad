/*
 * Checks which writes wait for the disk. SyncWatch replaces AtomicFile's sync step with a counting
 * one that can also fail, and restores the default when destroyed. DiskWaits counts the C
 * library's fsync and fdatasync calls below every layer. Durable writes (the save command and
 * plain atomic writes) flush twice: the file, then its folder. Capture working documents and
 * scratch writes never flush.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <cerrno>
#include <vector>

#include <unistd.h>

#include "DiskWaits.h"
#include "annotate/TImageTab.h"
#include "common/TempDir.h"
#include "documents/AtomicFile.h"
#include "documents/ImageDocument.h"
#include "util/ShotwireError.h"

namespace {

// Counts what reaches the disk's flush; optionally fails it the way a full disk on a file
// system that reserves blocks late does.
class SyncWatch {
  public:
    // The sync step is process-wide, so only one SyncWatch may live at a time. A failing watch
    // sets errno to ENOSPC and returns -1 without calling fsync.
    explicit SyncWatch(bool fail = false) {
        AtomicFile::setSyncStep([this, fail](int fd) {
            ++m_calls;
            if (fail) {
                errno = ENOSPC;
                return -1;
            }
            return ::fsync(fd);
        });
    }
    // An empty function puts back the default sync step, so later tests are not affected.
    ~SyncWatch() { AtomicFile::setSyncStep({}); }
    int calls() const { return m_calls; }

  private:
    int m_calls = 0;
};

// "<missing>" stands in for an unreadable file, so a failed read cannot pass for real contents.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QImage Picture() {
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(10, 120, 200));
    return picture;
}

}  // namespace

TEST(DocumentDurability, SavesWaitForTheDiskWorkingDocumentsDoNot) {
    TempDir temp;
    TImageTab tab;
    tab.CleanImage = Picture();
    const struct {
        const char* name;
        std::function<void(const QString&)> write;
        bool synced;
    } cases[] = {
        {"a grab's working document",
         [](const QString& path) { ImageDocument::WriteCaptureDocument(path, Picture(), 50); },
         false},
        {"a save command's document",
         [&tab](const QString& path) { ImageDocument::WriteImageDocument(tab, path, 50); }, true},
        {"a plain atomic write", [](const QString& path) { AtomicFile::Write(path, "x"); }, true},
        {"a scratch write",
         [](const QString& path) {
             AtomicFile::Write(path, {QByteArrayView("a"), QByteArrayView("b")},
                               AtomicFile::Durability::Scratch);
         },
         false},
    };
    // A fresh SyncWatch per case starts the count at zero; all cases write the same path, so later
    // cases replace the earlier file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = temp.file(QStringLiteral("doc.sw"));
        SyncWatch watch;
        c.write(path);
        // The file itself and the folder that holds its new name.
        EXPECT_EQ(watch.calls(), c.synced ? 2 : 0);
        EXPECT_NE(ReadAll(path), QByteArray("<missing>"));
    }
}

// Counted at the C library, below every layer: a wait a library adds on its own shows too.
TEST(DocumentDurability, ASaveWaitsForTheDiskTwiceAndAWorkingDocumentNever) {
    TempDir temp;
    TImageTab tab;
    tab.CleanImage = Picture();
    const QString path = temp.file(QStringLiteral("doc.sw"));
    // The second pass writes over the doc.sw of the first, covering both a new file and a
    // replacement. Counts are taken as differences because the counter is process-wide.
    for (const bool replacing : {false, true}) {
        SCOPED_TRACE(replacing ? "over the last save" : "a new file");
        int before = DiskWaits::count();
        ImageDocument::WriteImageDocument(tab, path, 50);
        // The new file's bytes before the rename, then the folder's entry after it.
        EXPECT_EQ(DiskWaits::count() - before, 2);
        before = DiskWaits::count();
        ImageDocument::WriteCaptureDocument(temp.file(QStringLiteral("working.sw")), Picture(), 50);
        EXPECT_EQ(DiskWaits::count() - before, 0);
    }
    // Listing only the two documents shows each write renamed its temporary file into place.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("doc.sw"), QStringLiteral("working.sw")}))
        << "no temporary file left beside them";
}

// The failing flush makes the write throw before the rename, so the old contents stay.
TEST(DocumentDurability, AFailedFlushKeepsTheOldFileAndAScratchWriteNeverAsks) {
    TempDir temp;
    const QString path = temp.file(QStringLiteral("doc.sw"));
    AtomicFile::Write(path, "the user's document");
    {
        SyncWatch failing(true);
        EXPECT_THROW(AtomicFile::Write(path, QByteArray(1000, 'n')), ShotwireError);
        EXPECT_EQ(ReadAll(path), QByteArray("the user's document"));
        // The scratch write succeeds under the same failing watch because it never flushes, which
        // is why the count stays at 1.
        EXPECT_NO_THROW(AtomicFile::Write(path, {QByteArrayView("scr"), QByteArrayView("atch")},
                                          AtomicFile::Durability::Scratch));
        EXPECT_EQ(failing.calls(), 1);
    }
    // Written after the watch is gone; the two pieces are stored back to back.
    EXPECT_EQ(ReadAll(path), QByteArray("scratch")) << "the pieces one after the other";
}
