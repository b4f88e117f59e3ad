/*
 * Declares the Qt implementation of Prompts, where each override opens a modal dialog and returns
 * only once the user has answered. The two private statics are shared helpers: parentWindow
 * chooses the dialog's owner, and fill sets a message box's texts, buttons and copy shortcut.
 */
#pragma once

#include "util/Prompts.h"

class QMessageBox;
class QWidget;

// The prompts seam answered by real message boxes and file dialogs.
class QtPrompts : public Prompts {
  public:
    Button message(const Message& message) override;
    std::optional<QString> inputText(const QString& title, const QString& label,
                                     const QString& initial) override;
    std::optional<QString> openFile(const FileQuery& query) override;
    std::optional<QStringList> openFiles(const FileQuery& query) override;
    std::optional<QString> saveFile(const FileQuery& query) override;
    std::optional<QString> folder(const QString& title, const QString& start) override;
    Button messageWithCheckBox(const Message& message, const QString& checkBoxText,
                               bool& checked) override;

  private:
    static QWidget* parentWindow();
    static void fill(QMessageBox& box, const Message& m);
};
