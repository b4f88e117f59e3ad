/*
 * Answers each Prompts request with a modal Qt message box, input dialog or file dialog. Every
 * method first puts up a PromptCursor and picks an owner with parentWindow. Message boxes are
 * built by fill, and answerOf maps the box's Qt result back to the program's Button. File dialogs
 * get their filters converted by toQtFilter and report an empty result as nullopt, taken as a
 * cancel.
 */
#include "app/QtPrompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QShortcut>

#include "app/PromptCursor.h"

namespace {

// Maps each Button to the QMessageBox button of the same meaning; the return after the switch
// covers a value outside the enum.
QMessageBox::StandardButton toStandard(Prompts::Button b) {
    switch (b) {
        case Prompts::Button::Ok:
            return QMessageBox::Ok;
        case Prompts::Button::Cancel:
            return QMessageBox::Cancel;
        case Prompts::Button::Yes:
            return QMessageBox::Yes;
        case Prompts::Button::No:
            return QMessageBox::No;
        case Prompts::Button::Abort:
            return QMessageBox::Abort;
        case Prompts::Button::Retry:
            return QMessageBox::Retry;
        case Prompts::Button::Ignore:
            return QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

// Error shows the Critical icon and Confirmation the Question icon.
QMessageBox::Icon toIcon(Prompts::Kind kind) {
    switch (kind) {
        case Prompts::Kind::Information:
            return QMessageBox::Information;
        case Prompts::Kind::Warning:
            return QMessageBox::Warning;
        case Prompts::Kind::Error:
            return QMessageBox::Critical;
        case Prompts::Kind::Confirmation:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Qt file dialogs take "Shotwire Files (*.sw)"; the program's filters read "Name|*.ext".
QString toQtFilter(const QString& filter) {
    // Names and patterns alternate, e.g. "Images|*.png;*.jpg|All|*.*" gives "Images (*.png
    // *.jpg);;All (*.*)". An unpaired last part is dropped, and a filter without '|' is passed on
    // unchanged.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        out << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(';', ' '));
    }
    return out.isEmpty() ? filter : out.join(QStringLiteral(";;"));
}

// The program's texts break lines with CR LF or a lone CR; a message box knows only LF.
QString toBoxText(const QString& text) {
    // CR LF is replaced first, so "a\r\nb" becomes "a\nb" and not "a\n\nb".
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
}

// Returns the offered button whose Qt value equals exec's result. When none matches, the answer is
// Cancel if it was offered, else the default button.
Prompts::Button answerOf(const Prompts::Message& m, int result) {
    for (Prompts::Button b : m.buttons) {
        if (toStandard(b) == result) {
            return b;
        }
    }
    return m.buttons.contains(Prompts::Button::Cancel) ? Prompts::Button::Cancel : m.defaultButton;
}

}  // namespace

void QtPrompts::fill(QMessageBox& box, const Message& m) {
    // An empty title falls back to the program's name, used both as caption and accessible name.
    const QString title = m.title.isEmpty() ? QStringLiteral("Shotwire") : m.title;
    box.setWindowTitle(title);
    box.setText(toBoxText(m.text));
    // Window managers and screen readers that show no title bar still name the box.
    box.setAccessibleName(title);
    // The accessible description keeps the unconverted text.
    box.setAccessibleDescription(m.text);
    for (Button b : m.buttons) {
        box.addButton(toStandard(b));
    }
    box.setDefaultButton(toStandard(m.defaultButton));
    // Ctrl+C copies the box's title and text, as message boxes do on Windows, so a user can
    // paste an error into a report.
    auto* copy = new QShortcut(QKeySequence::Copy, &box);
    // The lambda holds the box by reference. The shortcut is the box's child and the box is the
    // connection's context, so neither outlives the box.
    QObject::connect(copy, &QShortcut::activated, &box, [&box] {
        QGuiApplication::clipboard()->setText(box.windowTitle() + QLatin1Char('\n') + box.text());
    });
}

QWidget* QtPrompts::parentWindow() {
    // An active but hidden window is not used as owner, so the dialog is not tied to a window the
    // user cannot see.
    QWidget* w = QApplication::activeWindow();
    return (w && w->isVisible()) ? w : nullptr;
}

Prompts::Button QtPrompts::message(const Message& m) {
    // Lives until the method returns, so the arrow covers any hourglass for as long as the box is
    // open.
    const PromptCursor cursor;
    QMessageBox box(toIcon(m.kind), QString(), QString(), QMessageBox::NoButton, parentWindow());
    fill(box, m);
    return answerOf(m, box.exec());
}

Prompts::Button QtPrompts::messageWithCheckBox(const Message& m, const QString& checkBoxText,
                                               bool& checked) {
    const PromptCursor cursor;
    // No parent: the box is centred on the screen, also while the main window is hidden.
    QMessageBox box(toIcon(m.kind), QString(), QString(), QMessageBox::NoButton, nullptr);
    fill(box, m);
    // The box owns the check box, and check is still valid after exec because the box lives until
    // return.
    auto* check = new QCheckBox(checkBoxText, &box);
    // Mnemonic markers are removed for screen readers, e.g. "&Don't ask again" becomes "Don't ask
    // again".
    check->setAccessibleName(QString(checkBoxText).remove(QLatin1Char('&')));
    QFont small(QStringLiteral("Tahoma"));
    small.setPointSize(8);
    check->setFont(small);
    // checked is in and out: the caller's value is shown, and the state at close is written back
    // whatever button was chosen.
    check->setChecked(checked);
    box.setCheckBox(check);
    const int result = box.exec();
    checked = check->isChecked();
    return answerOf(m, result);
}

std::optional<QString> QtPrompts::inputText(const QString& title, const QString& label,
                                            const QString& initial) {
    const PromptCursor cursor;
    bool ok = false;
    const QString text =
        QInputDialog::getText(parentWindow(), title, label, QLineEdit::Normal, initial, &ok);
    // An accepted empty text is returned as an empty string; only Cancel gives nullopt.
    return ok ? std::optional<QString>(text) : std::nullopt;
}

std::optional<QString> QtPrompts::openFile(const FileQuery& q) {
    const PromptCursor cursor;
    // The starting path joins folder and file name with no separator added between them.
    const QString f = QFileDialog::getOpenFileName(parentWindow(), q.title, q.folder + q.fileName,
                                                   toQtFilter(q.filter));
    return f.isEmpty() ? std::nullopt : std::optional<QString>(f);
}

std::optional<QStringList> QtPrompts::openFiles(const FileQuery& q) {
    const PromptCursor cursor;
    const QStringList f =
        QFileDialog::getOpenFileNames(parentWindow(), q.title, q.folder, toQtFilter(q.filter));
    // An empty list means the user cancelled.
    return f.isEmpty() ? std::nullopt : std::optional<QStringList>(f);
}

std::optional<QString> QtPrompts::saveFile(const FileQuery& q) {
    const PromptCursor cursor;
    // Without a file name the dialog opens on the folder alone.
    const QString start = q.fileName.isEmpty() ? q.folder : q.folder + q.fileName;
    const QString f =
        QFileDialog::getSaveFileName(parentWindow(), q.title, start, toQtFilter(q.filter));
    return f.isEmpty() ? std::nullopt : std::optional<QString>(f);
}

std::optional<QString> QtPrompts::folder(const QString& title, const QString& start) {
    const PromptCursor cursor;
    const QString f = QFileDialog::getExistingDirectory(parentWindow(), title, start);
    return f.isEmpty() ? std::nullopt : std::optional<QString>(f);
}
