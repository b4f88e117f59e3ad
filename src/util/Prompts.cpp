/*
 * Builds each convenience prompt as a Message and passes it to the virtual message(). The one
 * installed implementation is kept in a static pointer that instance() reads and install() swaps.
 */
#include "util/Prompts.h"

#include <cassert>

Prompts* Prompts::s_instance = nullptr;

void Prompts::error(const QString& text, const QString& title) {
    message({Kind::Error, title, text, {Button::Ok}, Button::Ok});
}

void Prompts::information(const QString& text, const QString& title) {
    message({Kind::Information, title, text, {Button::Ok}, Button::Ok});
}

void Prompts::warning(const QString& text, const QString& title) {
    message({Kind::Warning, title, text, {Button::Ok}, Button::Ok});
}

// Only Yes counts as consent; No, or any other button an implementation returns, gives false.
bool Prompts::confirm(const QString& text, const QString& title, Button defaultButton) {
    return message({Kind::Confirmation, title, text, {Button::Yes, Button::No}, defaultButton}) ==
           Button::Yes;
}

// Base behaviour: asks the plain question and leaves the check state untouched. Implementations
// that can show a box override this.
Prompts::Button Prompts::messageWithCheckBox(const Message& message, const QString&, bool&) {
    return this->message(message);
}

Prompts::Button Prompts::yesNoCancel(const QString& text, const QString& title) {
    // The default button is always Yes here; callers cannot choose it.
    return message(
        {Kind::Confirmation, title, text, {Button::Yes, Button::No, Button::Cancel}, Button::Yes});
}

Prompts& Prompts::instance() {
    assert(s_instance != nullptr && "no Prompts implementation installed");
    return *s_instance;
}

Prompts* Prompts::install(Prompts* prompts) {
    Prompts* previous = s_instance;
    s_instance = prompts;
    return previous;
}
