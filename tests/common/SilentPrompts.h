#pragma once

#include <functional>
#include <utility>

#include "util/Prompts.h"

// Answers every question without a window, for runs where nobody reads the questions (random
// edits, benchmarks): each message by the rule given, every file, folder or text dialog as
// cancelled. Installed for its lifetime.
class SilentPrompts : public Prompts {
  public:
    using Rule = std::function<Button(const Message&)>;

    explicit SilentPrompts(Rule rule) : m_rule(std::move(rule)) {
        m_previous = Prompts::install(this);
    }
    ~SilentPrompts() override { Prompts::install(m_previous); }
    SilentPrompts(const SilentPrompts&) = delete;
    SilentPrompts& operator=(const SilentPrompts&) = delete;

    static Button defaultButton(const Message& m) { return m.defaultButton; }
    static Button yes(const Message&) { return Button::Yes; }

    Button message(const Message& m) override { return m_rule(m); }
    std::optional<QString> inputText(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> openFile(const FileQuery&) override { return std::nullopt; }
    std::optional<QStringList> openFiles(const FileQuery&) override { return std::nullopt; }
    std::optional<QString> saveFile(const FileQuery&) override { return std::nullopt; }
    std::optional<QString> folder(const QString&, const QString&) override { return std::nullopt; }

  private:
    Rule m_rule;
    Prompts* m_previous = nullptr;
};
