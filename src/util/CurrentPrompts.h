#pragma once

#include "util/Prompts.h"

// Asks through whichever implementation is installed at the moment of asking. Objects that keep
// a Prompts& and are made during the start, while the splash screen's prompts stand in front,
// hold this one: the stand-in goes away when the start ends, this one does not. Never install
// it itself.
class CurrentPrompts : public Prompts {
  public:
    static CurrentPrompts& get();

    Button message(const Message& message) override;
    std::optional<QString> inputText(const QString& title, const QString& label,
                                     const QString& initial) override;
    std::optional<QString> openFile(const FileQuery& query) override;
    std::optional<QStringList> openFiles(const FileQuery& query) override;
    std::optional<QString> saveFile(const FileQuery& query) override;
    std::optional<QString> folder(const QString& title, const QString& start) override;
    Button messageWithCheckBox(const Message& message, const QString& checkBoxText,
                               bool& checked) override;
};
