/*
 * Tests ZipAllCommand, which asks for a target file, writes one JPEG per open tab into a zip and,
 * for an .exe target, prepends a self-extracting stub. The fixture opens three tabs that share a
 * document name but have distinct BitmapFileName values. zipAll answers the save prompt, starts
 * the command and waits for the finished signal, whose argument is the success flag. The tests
 * check the entries with Peers::zipEntries and unzip, the prompts asked, and which files are left
 * in the target, temporary and stub folders.
 */
#include <QDir>
#include <QFile>

#include "ComposeFixture.h"
#include "annotate/TImageTab.h"
#include "compose/ZipAllCommand.h"

namespace {

const QString kSfxFailed =
    QStringLiteral("Unable to create SFX archive. Make sure ztv_zip.sfx is in the program folder.");

class ZipAllCommandTest : public ComposeFixture {
  protected:
    ZipAllCommandTest() {
        // With /usr/bin as the stub folder, asking for an .exe fails, as the missing-stub test
        // expects.
        command.setTempFolder(m_temp.path());
        command.setStubFolder(QStringLiteral("/usr/bin"));
        // Three tabs with one caption: the entries must still differ.
        for (int i = 0; i < 3; ++i) {
            // The bitmap names are uppercased whole, e.g. 0xA0 gives "SWA0.SW". The entries
            // SWA0.jpg to SWA2.jpg come from these names, not from the shared "same" caption.
            addTab(QStringLiteral("/d%1/same.sw").arg(i), 20 + i, 10, i).BitmapFileName =
                m_temp.file(QStringLiteral("sw%1.sw").arg(0xA0 + i, 0, 16).toUpper());
        }
    }
    std::optional<bool> zipAll(const QString& chosen) {
        QSignalSpy finished(&command, &ZipAllCommand::finished);
        prompts.answerText(chosen);
        command.zipAllImages();
        // finished may already have been emitted during the call, so the spy is checked before
        // waiting. After 60 s the result is nullopt.
        if (finished.isEmpty() && !finished.wait(60000)) {
            return std::nullopt;
        }
        return finished.first().first().toBool();
    }
    ZipAllCommand command{pages, settings, prompts};
};

TEST_F(ZipAllCommandTest, PlainZipHoldsOneDistinctJpegPerTab) {
    const QString target = QDir(files()).filePath(QStringLiteral("all.zip"));
    ASSERT_EQ(zipAll(target), true);
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(prompts.asked().front().title, QStringLiteral("Create archive file"));
    // The four lines are the three entries followed by the "ok" status line.
    const QStringList lines = Peers::zipEntries(target);
    ASSERT_EQ(lines.size(), 4);
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        names << lines.at(i).section(QLatin1Char('\t'), 0, 0);
    }
    EXPECT_EQ(names, (QStringList{"SWA0.jpg", "SWA1.jpg", "SWA2.jpg"}));
    EXPECT_EQ(lines.last(), QStringLiteral("ok"));
    EXPECT_EQ(Peers::run("unzip", {"-t", target}).exitCode, 0);
    // The documents are not marked saved or changed.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(pages.Tab(i).isModified());
    }
    // No temporary file with "zipall" in its name may remain.
    EXPECT_EQ(tempLeftovers().filter(QStringLiteral("zipall")), QStringList());
}

TEST_F(ZipAllCommandTest, ExeInAnyCaseMakesASelfExtractingFile) {
    // The stub is copied into the files folder under the name the command looks for; the
    // mixed-case "Exe" must still select the self-extracting path.
    QFile::copy(QStringLiteral("/usr/bin/unzipsfx"), QDir(files()).filePath("ztv_zip.sfx"));
    command.setStubFolder(files());
    const QString target = QDir(files()).filePath(QStringLiteral("all.Exe"));
    ASSERT_EQ(zipAll(target), true);
    const auto test = Peers::run(QStringLiteral("unzip"), {QStringLiteral("-t"), target});
    EXPECT_EQ(test.exitCode, 0) << test.out.toStdString();
    // The intermediate sw_tmpzip.zip must be removed once the executable is written.
    EXPECT_FALSE(QFile::exists(m_temp.file(QStringLiteral("sw_tmpzip.zip"))));
}

TEST_F(ZipAllCommandTest, MissingStubLeavesNeitherExeNorTemporaryZip) {
    const QString target = QDir(files()).filePath(QStringLiteral("all.exe"));
    // OK is queued for the failure message, which comes second after the save prompt.
    prompts.answer(Prompts::Button::Ok);
    ASSERT_EQ(zipAll(target), false);
    EXPECT_EQ(prompts.askedTexts().value(1), kSfxFailed);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_FALSE(QFile::exists(m_temp.file(QStringLiteral("sw_tmpzip.zip"))));
    // The files folder must stay empty, with neither the exe nor a hidden partial file.
    EXPECT_EQ(QDir(files()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(ZipAllCommandTest, NoToTheOverwriteQuestionKeepsTheExistingFile) {
    const QString target = QDir(files()).filePath(QStringLiteral("all.exe"));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("mine");
    file.close();
    prompts.answerText(target);
    // Answering No keeps the command from starting. The question is an Information prompt, and the
    // existing bytes stay unchanged.
    prompts.answer(Prompts::Button::No);
    command.zipAllImages();
    EXPECT_FALSE(command.isRunning());
    ASSERT_EQ(prompts.asked().size(), 2u);
    EXPECT_EQ(prompts.asked().back().message.text,
              target + QStringLiteral(" already exists, overwrite?"));
    EXPECT_EQ(prompts.asked().back().message.kind, Prompts::Kind::Information);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("mine"));
}

TEST_F(ZipAllCommandTest, CancelInTheSaveDialogDoesNothing) {
    // The fixture's folders hold only what the test put there: no file in the files folder,
    // the tabs' own files in the temporary folder.
    ASSERT_EQ(QDir(files()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
    // The snapshot lets the test prove that cancelling adds or removes nothing in the temporary
    // folder.
    const QStringList tempBefore = tempLeftovers();
    QSignalSpy finished(&command, &ZipAllCommand::finished);
    prompts.answerText(std::nullopt);
    command.zipAllImages();
    EXPECT_FALSE(command.isRunning());
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(prompts.asked().front().title, QStringLiteral("Create archive file"));
    EXPECT_EQ(QDir(files()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
    EXPECT_EQ(tempLeftovers(), tempBefore);
    EXPECT_FALSE(QFile::exists(m_temp.file(QStringLiteral("sw_tmpzip.zip"))));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/usr/bin/sw_tmpzip.zip")));
    // Processing events lets any queued finished emission arrive before its absence is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.count(), 0);
    ASSERT_EQ(pages.tabCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(pages.Tab(i).isModified());
        EXPECT_EQ(pages.Tab(i).BitmapFileName,
                  m_temp.file(QStringLiteral("sw%1.sw").arg(0xA0 + i, 0, 16).toUpper()));
    }
}

}  // namespace
