#pragma once

#include <QDialog>
#include <QStringList>
#include <optional>

class Prompts;
class QListWidget;

// The attachment picker "Attachments": a list of paths with "Add" and "Remove".
class TfrmAttachments : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmAttachments(Prompts& prompts, QWidget* parent = nullptr);

    void setPaths(const QStringList& paths);
    QStringList paths() const;
    QListWidget* list() const { return m_list; }

    // chooseAttachments: the field's new text on OK, nothing otherwise.
    std::optional<QString> edit(const QString& fieldText);

    void bnAddClick();
    void bnRemoveClick();

  private:
    Prompts& m_prompts;
    QListWidget* m_list;
};
