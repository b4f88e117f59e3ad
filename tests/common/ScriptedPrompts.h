#pragma once

#include <QString>
#include <deque>
#include <optional>
#include <vector>

#include "util/Prompts.h"

// Test double for the prompts seam: records every question and gives scripted answers.
// A question without a scripted answer is recorded, fails the test, and gets the default.
class ScriptedPrompts : public Prompts {
  public:
    struct Asked {
        QString what;  // "message", "input", "openFile", "openFiles", "saveFile", "folder"
        Message message;
        QString title;
        QString text;
        QString checkBoxText;  // set for messageWithCheckBox
    };

    // Installs itself for the lifetime of the object and restores the previous one.
    ScriptedPrompts();
    ~ScriptedPrompts() override;

    void answer(Button button) { m_buttons.push_back(button); }
    void answerText(std::optional<QString> text) { m_texts.push_back(std::move(text)); }
    void answerFiles(std::optional<QStringList> files) { m_files.push_back(std::move(files)); }
    // The state the user leaves the next question's check box in.
    void answerCheckBox(bool checked) { m_checks.push_back(checked); }

    const std::vector<Asked>& asked() const { return m_asked; }
    QStringList askedTexts() const;
    void clear() { m_asked.clear(); }
    bool allAnswersUsed() const {
        return m_buttons.empty() && m_texts.empty() && m_files.empty() && m_checks.empty();
    }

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
    std::optional<QString> nextText(const QString& what, const QString& title, const QString& text);

    Prompts* m_previous = nullptr;
    std::deque<Button> m_buttons;
    std::deque<std::optional<QString>> m_texts;
    std::deque<std::optional<QStringList>> m_files;
    std::deque<bool> m_checks;
    std::vector<Asked> m_asked;
};
