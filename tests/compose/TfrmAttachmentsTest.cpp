/*
 * Tests the attachments picker and AttachmentView. edit runs the picker modally, so each test
 * queues a zero-delay timer that drives the buttons once the modal loop is running.
 * ScriptedPrompts supplies the file-open answer and records what was asked. edit returns the
 * semicolon-terminated path list, or nullopt when cancelled.
 */
#include <gtest/gtest.h>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "common/ScriptedPrompts.h"
#include "common/TempDir.h"
#include "compose/AttachmentView.h"
#include "compose/TfrmAttachments.h"

namespace {

// The QFile closes when it goes out of scope, so the bytes are on disk before the size is read.
QString makeFile(const TempDir& dir, const QString& name, int size) {
    const QString path = dir.file(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
    return path;
}

TEST(TfrmAttachments, AddSkipsPathsAlreadyListedAndOkGivesTheFieldText) {
    ScriptedPrompts prompts;
    TempDir dir;
    const QString a = makeFile(dir, QStringLiteral("a.txt"), 1023);
    const QString b = makeFile(dir, QStringLiteral("b.pdf"), 1024);
    TfrmAttachments picker(prompts);
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Attachments"));
    // a is already in the starting field and is offered twice more, so only b is added.
    prompts.answerFiles(QStringList{a, b, a});
    QTimer::singleShot(0, &picker, [&] {
        picker.bnAddClick();
        picker.findChild<QPushButton*>(QStringLiteral("bnOK"))->click();
    });
    const std::optional<QString> field = picker.edit(a + QLatin1Char(';'));
    ASSERT_TRUE(field.has_value());
    EXPECT_EQ(*field, a + QLatin1Char(';') + b + QLatin1Char(';'));
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(prompts.asked().front().title, QStringLiteral("Load image from file"));

    QListWidget view;
    // gone.doc is appended after the trailing ';' and never created, so it is captioned 0 bytes.
    // The sizes 1023 and 1024 fall on either side of the KB threshold.
    AttachmentView::refresh(&view, *field + dir.file(QStringLiteral("gone.doc")));
    ASSERT_EQ(view.count(), 3);
    EXPECT_EQ(view.item(0)->text(), QStringLiteral("a.txt (1023 bytes)"));
    EXPECT_EQ(view.item(1)->text(), QStringLiteral("b.pdf (1KB)"));
    EXPECT_EQ(view.item(2)->text(), QStringLiteral("gone.doc (0 bytes)"));
}

TEST(TfrmAttachments, RemoveAndCancelChangeNothingOutside) {
    ScriptedPrompts prompts;
    TfrmAttachments picker(prompts);
    QTimer::singleShot(0, &picker, [&] {
        // Row 0 is /x/a, so removing it leaves /x/b. Cancel then makes edit return nullopt,
        // whatever the list holds.
        picker.list()->setCurrentRow(0);
        picker.bnRemoveClick();
        EXPECT_EQ(picker.paths(), QStringList{QStringLiteral("/x/b")});
        picker.findChild<QPushButton*>(QStringLiteral("bnCancel"))->click();
    });
    EXPECT_EQ(picker.edit(QStringLiteral("/x/a;/x/b;")), std::nullopt);
}

}  // namespace
