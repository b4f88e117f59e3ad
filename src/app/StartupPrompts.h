#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

#include "util/Prompts.h"

// Stands in for the program's prompts while it starts. A notice that only needs OK waits
// until the start is done (the hot key registered, the splash gone, the event loop running,
// so a signal can still end the program while the notice waits); a question that needs an
// answer at once first takes the splash out of its way.
class StartupPrompts : public Prompts {
  public:
    // Installs itself in front of the current prompts.
    explicit StartupPrompts(QWidget* splash);
    ~StartupPrompts() override;

    // Puts the previous prompts back and shows the held notices from the event loop.
    void release();
    // Off while a step of the start goes on according to a notice the user must have seen
    // first (the data files' repair waits for its box, which a stop may end instead): the
    // notices are shown at once, out of the splash's way.
    void holdNotices(bool hold) { m_hold = hold; }
    int heldCount() const { return static_cast<int>(m_held.size()); }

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
    Prompts& clearedWay();

    Prompts* m_previous;
    QPointer<QWidget> m_splash;
    std::vector<Message> m_held;
    bool m_released = false;
    bool m_hold = true;
};
