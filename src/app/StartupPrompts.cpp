/*
 * Takes the place of the installed prompts during start-up and passes each request on to the
 * previous ones, except OK-only notices, which are kept while holding is on and answered OK at
 * once. release() reinstalls the previous prompts and posts the kept notices to the event loop,
 * where they go through whatever prompts are installed by then. Each other request first hides the
 * splash.
 */
#include "app/StartupPrompts.h"

#include <QCoreApplication>
#include <QMetaObject>

StartupPrompts::StartupPrompts(QWidget* splash)
    : m_previous(Prompts::install(this)), m_splash(splash) {}

StartupPrompts::~StartupPrompts() {
    release();
}

void StartupPrompts::release() {
    // Runs once, so the destructor after an explicit release() does nothing more.
    if (m_released) {
        return;
    }
    m_released = true;
    Prompts::install(m_previous);
    // Without an application object there is no event loop to post to, and the kept notices are
    // never shown.
    if (m_held.empty() || !QCoreApplication::instance()) {
        return;
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [held = std::move(m_held)] {
            for (const Message& m : held) {
                Prompts::instance().message(m);
            }
        },
        Qt::QueuedConnection);
    m_held.clear();
}

Prompts& StartupPrompts::clearedWay() {
    // The splash stays on top; a question behind it could never be answered.
    if (m_splash) {
        m_splash->hide();
    }
    return *m_previous;
}

Prompts::Button StartupPrompts::message(const Message& message) {
    // Only a notice whose single button is OK can be answered in advance; any other set of buttons
    // needs a real answer.
    if (m_hold && message.buttons == QList<Button>{Button::Ok}) {
        m_held.push_back(message);
        return Button::Ok;
    }
    return clearedWay().message(message);
}

std::optional<QString> StartupPrompts::inputText(const QString& title, const QString& label,
                                                 const QString& initial) {
    return clearedWay().inputText(title, label, initial);
}

std::optional<QString> StartupPrompts::openFile(const FileQuery& query) {
    return clearedWay().openFile(query);
}

std::optional<QStringList> StartupPrompts::openFiles(const FileQuery& query) {
    return clearedWay().openFiles(query);
}

std::optional<QString> StartupPrompts::saveFile(const FileQuery& query) {
    return clearedWay().saveFile(query);
}

std::optional<QString> StartupPrompts::folder(const QString& title, const QString& start) {
    return clearedWay().folder(title, start);
}

Prompts::Button StartupPrompts::messageWithCheckBox(const Message& message,
                                                    const QString& checkBoxText, bool& checked) {
    return clearedWay().messageWithCheckBox(message, checkBoxText, checked);
}
