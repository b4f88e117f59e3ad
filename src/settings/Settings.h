#pragma once

#include <QObject>
#include <QString>

#include "settings/MailAccounts.h"
#include "util/CommentStyle.h"

// The live settings: every value of the settings table as the program runs. SettingsReader
// fills it at start and SettingsWriter writes it at exit; the Properties dialog edits a copy of
// values() and hands it back through commit(). Code that needs a value reads it here, where it
// uses it, so a change takes effect without anyone copying it around.
class Settings : public QObject {
    Q_OBJECT
  public:
    struct Values {
        int jpegQuality = 0;
        QString hotKey;
        QString captureMode;
        bool startMinimized = false;
        bool autoAddLegend = false;
        bool moveToSentItems = false;
        // The documents folder in use, with a trailing separator; empty until start-up
        // resolved it.
        QString swFolder;
        int format = 0;
        // The Drawing page's style: what the next new comment is drawn with.
        CommentStyle drawing;
        QString dataPath;
        // How Redact mode covers an area: "Box" in redactColor, or "Pixelate".
        uint32_t redactColor = 0;
        QString redactStyle;
        // The user was told once how to bind the grab to a key where the desktop owns keys.
        bool hotKeyHelpShown = false;

        bool operator==(const Values&) const = default;
    };

    // Every value at its default, as the settings table gives them.
    static Values defaults();

    explicit Settings(QObject* parent = nullptr);

    const Values& values() const { return m_values; }
    // Takes the values over and emits changed().
    void commit(const Values& values);

    // The mail accounts with the selected one, which the account editor edits in place.
    MailAccounts& accounts() { return m_accounts; }
    const MailAccounts& accounts() const { return m_accounts; }

    int jpegQuality() const { return m_values.jpegQuality; }
    QString captureMode() const { return m_values.captureMode; }
    const CommentStyle& drawing() const { return m_values.drawing; }
    // The hot key as a shortcut value (0: none).
    quint16 hotKeyShortcut() const;

    // Set while the start-up or send check opens the Properties dialog for a missing account
    // setting, so the dialog opens the account editor at once.
    bool accountPromptPending() const { return m_accountPromptPending; }
    void setAccountPromptPending(bool pending) { m_accountPromptPending = pending; }

  signals:
    void changed();

  private:
    Values m_values;
    MailAccounts m_accounts;
    bool m_accountPromptPending = false;
};
