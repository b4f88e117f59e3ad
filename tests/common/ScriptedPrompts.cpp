/*
 * Records each question put to the prompts seam in m_asked and answers it from queues the test
 * fills. Messages take buttons; input, openFile, saveFile and folder share one queue of optional
 * texts; openFiles takes optional lists; and check box states have their own queue. Because those
 * four text questions share one queue, their answers are used strictly in the order the questions
 * come, whatever their kind. A question with no answer left adds a non-fatal test failure and gets
 * the message's default button or nullopt, so the run goes on.
 */
#include "common/ScriptedPrompts.h"

#include <gtest/gtest.h>

// Keeps what install returns so the destructor can put the earlier object back.
ScriptedPrompts::ScriptedPrompts() {
    m_previous = Prompts::install(this);
}

ScriptedPrompts::~ScriptedPrompts() {
    Prompts::install(m_previous);
}

QStringList ScriptedPrompts::askedTexts() const {
    QStringList texts;
    for (const Asked& a : m_asked) {
        // Messages keep their text inside the stored Message; every other kind keeps it in text.
        texts << (a.what == QLatin1String("message") ? a.message.text : a.text);
    }
    return texts;
}

Prompts::Button ScriptedPrompts::message(const Message& message) {
    // Recorded before the queue is checked, so an unscripted question still shows in asked().
    m_asked.push_back({QStringLiteral("message"), message, message.title, message.text, {}});
    if (m_buttons.empty()) {
        ADD_FAILURE() << "unscripted message: " << message.text.toStdString();
        return message.defaultButton;
    }
    const Button b = m_buttons.front();
    m_buttons.pop_front();
    return b;
}

std::optional<QString> ScriptedPrompts::nextText(const QString& what, const QString& title,
                                                 const QString& text) {
    m_asked.push_back({what, {}, title, text, {}});
    if (m_texts.empty()) {
        ADD_FAILURE() << "unscripted " << what.toStdString() << ": " << title.toStdString();
        return std::nullopt;
    }
    // Copied out before the pop: GCC 12 at -O2 misreads a moved-from optional as uninitialized.
    const bool given = m_texts.front().has_value();
    const QString answer = m_texts.front().value_or(QString());
    m_texts.pop_front();
    // A scripted nullopt stands for a cancelled dialog, while a scripted empty string is still an
    // answer.
    return given ? std::optional<QString>(answer) : std::nullopt;
}

std::optional<QString> ScriptedPrompts::inputText(const QString& title, const QString& label,
                                                  const QString&) {
    return nextText(QStringLiteral("input"), title, label);
}

std::optional<QString> ScriptedPrompts::openFile(const FileQuery& query) {
    return nextText(QStringLiteral("openFile"), query.title, query.filter);
}

std::optional<QStringList> ScriptedPrompts::openFiles(const FileQuery& query) {
    m_asked.push_back({QStringLiteral("openFiles"), {}, query.title, query.filter, {}});
    if (m_files.empty()) {
        ADD_FAILURE() << "unscripted openFiles: " << query.title.toStdString();
        return std::nullopt;
    }
    const bool given = m_files.front().has_value();
    const QStringList files = m_files.front().value_or(QStringList());
    m_files.pop_front();
    return given ? std::optional<QStringList>(files) : std::nullopt;
}

std::optional<QString> ScriptedPrompts::saveFile(const FileQuery& query) {
    return nextText(QStringLiteral("saveFile"), query.title, query.filter);
}

std::optional<QString> ScriptedPrompts::folder(const QString& title, const QString& start) {
    return nextText(QStringLiteral("folder"), title, start);
}

Prompts::Button ScriptedPrompts::messageWithCheckBox(const Message& message,
                                                     const QString& checkBoxText, bool& checked) {
    // Goes through message() so the button queue and the recording apply, which leaves its entry
    // last in m_asked. With no scripted check state, checked keeps the caller's value.
    const Button b = this->message(message);
    m_asked.back().checkBoxText = checkBoxText;
    if (!m_checks.empty()) {
        checked = m_checks.front();
        m_checks.pop_front();
    }
    return b;
}
