/*
 * Prompts double that installs itself on construction and reinstalls the previous handler on
 * destruction, so its lifetime scopes the override. message picks a random button from the
 * question's own list using a caller-owned generator, so a fixed seed replays the same answers.
 * Every text, file and folder prompt is declined.
 */
#pragma once

#include <random>

#include "util/Prompts.h"

// Answers every question with one of its buttons, at random.
class RandomPrompts : public Prompts {
  public:
    explicit RandomPrompts(std::mt19937& random) : m_random(random) {
        m_previous = Prompts::install(this);
    }
    ~RandomPrompts() override { Prompts::install(m_previous); }

    Button message(const Message& m) override {
        // Taking the random value modulo the button count keeps the pick within the buttons
        // offered.
        return m.buttons.at(m_random() % m.buttons.size());
    }
    std::optional<QString> inputText(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> openFile(const FileQuery&) override { return std::nullopt; }
    std::optional<QStringList> openFiles(const FileQuery&) override { return std::nullopt; }
    std::optional<QString> saveFile(const FileQuery&) override { return std::nullopt; }
    std::optional<QString> folder(const QString&, const QString&) override { return std::nullopt; }

  private:
    // Held by reference, so the generator must outlive this object.
    std::mt19937& m_random;
    Prompts* m_previous = nullptr;
};
