#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Every question the program puts to the user goes through this seam, so logic can be
// tested with scripted answers. The program installs the Qt implementation at start.
class Prompts {
  public:
    enum class Kind { Information, Warning, Error, Confirmation };
    enum class Button { Ok, Cancel, Yes, No, Abort, Retry, Ignore };

    struct Message {
        Kind kind = Kind::Information;
        QString title;
        QString text;
        QList<Button> buttons{Button::Ok};
        Button defaultButton = Button::Ok;
    };

    struct FileQuery {
        QString title;
        QString folder;
        QString filter;
        QString fileName;
    };

    virtual ~Prompts() = default;

    virtual Button message(const Message& message) = 0;
    // Input box: nullopt when cancelled.
    virtual std::optional<QString> inputText(const QString& title, const QString& label,
                                             const QString& initial) = 0;
    virtual std::optional<QString> openFile(const FileQuery& query) = 0;
    virtual std::optional<QStringList> openFiles(const FileQuery& query) = 0;
    virtual std::optional<QString> saveFile(const FileQuery& query) = 0;
    virtual std::optional<QString> folder(const QString& title, const QString& start) = 0;
    // A question with a check box under its text (such as "don't ask again"); `checked` gives
    // the box's first state and receives its state when the box closes. Implementations that
    // cannot show a check box ask the plain question and leave `checked` as it was.
    virtual Button messageWithCheckBox(const Message& message, const QString& checkBoxText,
                                       bool& checked);

    // Conveniences over message().
    void error(const QString& text, const QString& title = QString());
    void information(const QString& text, const QString& title = QString());
    void warning(const QString& text, const QString& title = QString());
    // Yes/No question; true on Yes.
    bool confirm(const QString& text, const QString& title = QString(),
                 Button defaultButton = Button::Yes);
    // Yes/No/Cancel question.
    Button yesNoCancel(const QString& text, const QString& title = QString());

    // The installed implementation. Never null after install().
    static Prompts& instance();
    // Installs an implementation (not owned); returns the previous one.
    static Prompts* install(Prompts* prompts);

  private:
    static Prompts* s_instance;
};
