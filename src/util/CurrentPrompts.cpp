/*
 * Forwards each prompt to whatever Prompts::instance() returns at the moment of the call, so
 * holders of this object follow later replacements.
 */
#include "util/CurrentPrompts.h"

CurrentPrompts& CurrentPrompts::get() {
    // Made on first use and kept until the program ends, so references handed out during the start
    // stay valid.
    static CurrentPrompts current;
    return current;
}

Prompts::Button CurrentPrompts::message(const Message& message) {
    // Nothing is kept between calls; each call looks up the current implementation again.
    return Prompts::instance().message(message);
}

std::optional<QString> CurrentPrompts::inputText(const QString& title, const QString& label,
                                                 const QString& initial) {
    return Prompts::instance().inputText(title, label, initial);
}

std::optional<QString> CurrentPrompts::openFile(const FileQuery& query) {
    return Prompts::instance().openFile(query);
}

std::optional<QStringList> CurrentPrompts::openFiles(const FileQuery& query) {
    return Prompts::instance().openFiles(query);
}

std::optional<QString> CurrentPrompts::saveFile(const FileQuery& query) {
    return Prompts::instance().saveFile(query);
}

std::optional<QString> CurrentPrompts::folder(const QString& title, const QString& start) {
    return Prompts::instance().folder(title, start);
}

Prompts::Button CurrentPrompts::messageWithCheckBox(const Message& message,
                                                    const QString& checkBoxText, bool& checked) {
    return Prompts::instance().messageWithCheckBox(message, checkBoxText, checked);
}
