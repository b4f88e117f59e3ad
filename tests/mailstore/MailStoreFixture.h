#pragma once

#include <gtest/gtest.h>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <ostream>

#include "common/MemoryDataPath.h"
#include "common/ScriptedPrompts.h"
#include "common/TempDir.h"
#include "common/TestBytes.h"
#include "mailstore/DataPathSetting.h"
#include "mailstore/TSWDM.h"

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// A data folder with a fresh database, a private temporary folder and scripted prompts.
class MailStoreFixture : public ::testing::Test {
  public:
    // Bytes that differ for every seed.
    static QByteArray pattern(int size, int seed) { return TestBytes::pattern(size, seed); }
    // Runs the sqlite3 command line on a database file; its standard output, trimmed.
    static QString cli(const QString& file, const QString& sql, bool mustSucceed = true);

  protected:
    void SetUp() override;

    // A new data module on the data folder whose tables are open (made when missing).
    std::unique_ptr<TSWDM> openStore(const QString& folder);
    QString dataFolder() const { return m_data.path(); }
    QString tempFolder() const { return m_temp.path(); }
    QString dbFile() const;

    // A file of the given bytes in a folder of its own (the composer's temporary files).
    QString makeFile(const QString& name, const QByteArray& bytes);

    QString cli(const QString& sql) const { return cli(dbFile(), sql); }

    // Entries of the private temporary folder (load folders), recursively as relative paths.
    QStringList tempEntries() const;

    ScriptedPrompts prompts;
    MemoryDataPath dataPath;
    std::unique_ptr<TSWDM> store;

  private:
    TempDir m_data;
    TempDir m_temp;
    TempDir m_files;
};
