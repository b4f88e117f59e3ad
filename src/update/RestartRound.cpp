#include "update/RestartRound.h"

#include <QFileInfo>

#include "util/CommandGuard.h"
#include "util/OpenTabs.h"
#include "util/Prompts.h"

bool RestartRound::run(OpenTabs& tabs) {
    for (int i = 0; i < tabs.tabCount(); ++i) {
        if (!tabs.isModified(i)) {
            continue;
        }
        tabs.showTab(i);
        const QString file = tabs.fileName(i);
        // Cancel (or Esc) stops the update with every tab as it is; taken as No, it would
        // delete the grab of someone who only meant to step back.
        const Prompts::Button answer =
            Prompts::instance().yesNoCancel(QStringLiteral("Save changes?"));
        if (answer == Prompts::Button::Cancel) {
            return false;
        }
        if (answer != Prompts::Button::Yes) {
            tabs.dropWorkingFile(file);
            continue;
        }
        // A grab lives in the private temporary folder, where a saved copy would be lost to
        // the user; it goes to the documents folder, as at shutdown.
        const bool working = tabs.isWorkingFile(file);
        const QString target = working ? tabs.swFolder() + QFileInfo(file).fileName() : file;
        if (!RunGuarded([&] { tabs.writeTab(i, target); })) {
            return false;
        }
        if (working && target != file) {
            tabs.dropWorkingFile(file);
        }
    }
    return true;
}
