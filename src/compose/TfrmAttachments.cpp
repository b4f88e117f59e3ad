/*
 * Edits the attachment field as a list. edit() splits the field's text into paths, runs the dialog
 * modally, and on OK joins the list back into field text. "Add" appends files picked through
 * Prompts, and "Remove" deletes the current row. Cancel gives nothing, and the caller's field
 * keeps its old text.
 */
#include "compose/TfrmAttachments.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "compose/AttachmentList.h"
#include "util/Prompts.h"

TfrmAttachments::TfrmAttachments(Prompts& prompts, QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_list(new QListWidget(this)) {
    setObjectName(QStringLiteral("frmAttachments"));
    setWindowTitle(QStringLiteral("Attachments"));
    auto* label = new QLabel(QStringLiteral("Files to attach:"), this);
    // The buddy lets the label's shortcut move focus to the list.
    label->setBuddy(m_list);
    m_list->setObjectName(QStringLiteral("lbFiles"));
    m_list->setAccessibleName(QStringLiteral("Files to attach"));
    const auto button = [this](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    QPushButton* add = button("bnAdd", "Add");
    QPushButton* remove = button("bnRemove", "Remove");
    QPushButton* ok = button("bnOK", "&OK");
    QPushButton* cancel = button("bnCancel", "&Cancel");
    // Enter in the dialog triggers OK.
    ok->setDefault(true);
    connect(add, &QPushButton::clicked, this, &TfrmAttachments::bnAddClick);
    connect(remove, &QPushButton::clicked, this, &TfrmAttachments::bnRemoveClick);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {add, remove, ok, cancel}) {
        buttons->addWidget(b);
    }
    // The stretch keeps the four buttons packed at the top of their column.
    buttons->addStretch();
    auto* row = new QHBoxLayout;
    // The stretch factor 1 gives the list all the extra width when the dialog is resized.
    row->addWidget(m_list, 1);
    row->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(row);
    resize(460, 260);
}

void TfrmAttachments::setPaths(const QStringList& paths) {
    m_list->clear();
    m_list->addItems(paths);
}

QStringList TfrmAttachments::paths() const {
    QStringList paths;
    for (int i = 0; i < m_list->count(); ++i) {
        paths.append(m_list->item(i)->text());
    }
    return paths;
}

std::optional<QString> TfrmAttachments::edit(const QString& fieldText) {
    // Paths from earlier edits replace whatever the list held before.
    setPaths(AttachmentList::paths(fieldText));
    if (exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return AttachmentList::fieldText(paths());
}

void TfrmAttachments::bnAddClick() {
    const std::optional<QStringList> chosen =
        m_prompts.openFiles({QStringLiteral("Load image from file"), QString(),
                             QStringLiteral("Attachments|*.*"), QString()});
    if (!chosen) {
        return;
    }
    QStringList present = paths();
    for (const QString& path : *chosen) {
        // Paths that are not files are skipped. Adding each path to present also drops duplicates
        // within the same pick, not only those already listed. The comparison is exact text.
        if (QFileInfo(path).isFile() && !present.contains(path)) {
            m_list->addItem(path);
            present.append(path);
        }
    }
}

void TfrmAttachments::bnRemoveClick() {
    // Deleting a QListWidgetItem takes it out of the list; with no current item this deletes a
    // null pointer and does nothing.
    delete m_list->currentItem();
}
