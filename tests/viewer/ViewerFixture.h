#pragma once

#include <gtest/gtest.h>
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>
#include <ostream>

#include "common/MemoryDataPath.h"
#include "common/ScriptedPrompts.h"
#include "common/TempDir.h"
#include "mailstore/DataPathSetting.h"
#include "mailstore/TSWDM.h"

class TfrmEditMessage;

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// "DataPath" kept in memory.
// A mail store in a fresh data folder, a private temporary folder inside a watched parent,
// and helpers that make pictures and archives with tools other than the code under test.
class ViewerFixture : public ::testing::Test {
  protected:
    void SetUp() override;

    // A JPEG made by cjpeg from a picture of that size (each seed another pattern).
    QByteArray jpeg(int width, int height, int seed = 0);
    // A file with these bytes in a folder of its own; its path.
    QString makeFile(const QString& name, const QByteArray& bytes);
    // An archive written by Python's zipfile: entries given as name, file holding the bytes.
    QByteArray zipOf(const QList<std::pair<QString, QByteArray>>& entries, bool deflate = true);
    // A self-extracting file: the unzipsfx stub with the zip behind it, offsets fixed by
    // "zip -A" when asked.
    QByteArray selfExtracting(const QByteArray& zip, bool fixOffsets);

    // A message with these temporary attachments (name, bytes) stored in the table; its ID.
    qint64 storeMessage(const QList<std::pair<QString, QByteArray>>& attachments,
                        TSWDM::MailTable table = TSWDM::MailTable::Outbox,
                        const QStringList& plainPaths = {});
    // A view on the row, shown, once every picture is in.
    std::unique_ptr<TfrmEditMessage> openView(qint64 id, bool readOnly = false,
                                              TSWDM::MailTable table = TSWDM::MailTable::Outbox);
    // The row's column as the sqlite3 command line reads it.
    QString cli(const QString& sql) const;
    // Every file under the watched parent of the private temporary folder, outside it.
    QStringList filesOutsidePrivateFolder() const;

    ScriptedPrompts prompts;
    MemoryDataPath dataPath;
    std::unique_ptr<TSWDM> store;
    QString privateFolder;

  private:
    QString run(const QString& program, const QStringList& args, const QByteArray& input = {});

    TempDir m_data;
    TempDir m_parent;
    TempDir m_files;
};
