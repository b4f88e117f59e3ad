#pragma once

#include <gtest/gtest.h>
#include <QImage>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <deque>
#include <memory>
#include <optional>

#include "annotate/TImagePages.h"
#include "common/MemoryDataPath.h"
#include "common/ScriptedAddressBook.h"
#include "common/ScriptedPrompts.h"
#include "common/TempDir.h"
#include "compose/MessageBuilder.h"
#include "compose/RecipientChooser.h"
#include "compose/RecipientsField.h"
#include "mailstore/DataPathSetting.h"
#include "mailstore/TSWDM.h"
#include "settings/Settings.h"

// Peers no one here wrote: Python's zipfile, unzip, djpeg and the sqlite3 command line.
namespace Peers {
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};
Run run(const QString& program, const QStringList& arguments, const QString& folder = QString());
// "name crc size" per entry, then "ok" when testzip found every CRC right.
QStringList zipEntries(const QString& archive);
// The size of the JPEG as djpeg decodes it; invalid when djpeg refuses it.
QSize jpegSize(const QString& file);
QString sql(const QString& db, const QString& statement);
}  // namespace Peers

// A mail store in a fresh data folder, pages with an "EMail" page, an account that can send,
// and the builder over them.
class ComposeFixture : public ::testing::Test {
  protected:
    ComposeFixture();

    // A tab whose picture is a w x h pattern that differs for each seed.
    TImageTab& addTab(const QString& documentPath, int w = 64, int h = 48, int seed = 0);
    static QImage picture(int w, int h, int seed);
    void setFormat(int format);
    // Runs a build of all images (kind 1) or the current one (2) to its end; the value of
    // finished(), or nothing when none came.
    std::optional<bool> build(int kind, const MailFields& fields);
    std::optional<bool> send(int tag, const MailFields& fields);
    QString db() const;
    // Writes the body of attachment row `id` to a file and returns its path.
    QString attachmentFile(const QString& id, const QString& name);
    QStringList tempLeftovers() const;
    QString files() const { return m_files.path(); }

    ScriptedPrompts prompts;
    MemoryDataPath dataPath;
    TempDir m_data;
    TempDir m_storeTemp;
    TempDir m_temp;
    TempDir m_files;
    std::unique_ptr<TSWDM> store;
    Settings settings;
    QTabWidget pageControl;
    TImagePages pages{&pageControl};
    ScriptedAddressBook chooser;
    RecipientsField recipients{prompts};
    std::unique_ptr<MessageBuilder> builder;
};
