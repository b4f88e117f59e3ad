/*
 * Walks the open tabs at program end, asking about each modified one; Cancel or a failed save
 * returns false at once and leaves the tabs not yet reached untouched.
 */
#include "app/ShutdownRoutine.h"

#include <QFileInfo>

#include "util/CommandGuard.h"
#include "util/OpenTabs.h"
#include "util/Prompts.h"

bool ShutdownRoutine::run(OpenTabs& tabs) {
    for (int i = 0; i < tabs.tabCount(); ++i) {
        if (!tabs.isModified(i)) {
            continue;
        }
        tabs.showTab(i);
        const Prompts::Button answer =
            Prompts::instance().yesNoCancel(QStringLiteral("Save changes?"));
        if (answer == Prompts::Button::Cancel) {
            return false;
        }
        const QString working = tabs.fileName(i);
        QString written;
        if (answer == Prompts::Button::Yes) {
            // Yes saves under the save folder with the working file's own name, so working
            // ".../a.png" is written to swFolder() + "a.png".
            written = tabs.swFolder() + QFileInfo(working).fileName();
            // A failed save must not be followed by deleting the only other copy.
            if (!RunGuarded([&] { tabs.writeTab(i, written); })) {
                return false;
            }
        }
        // On No, written stays empty and the working file is dropped; after Yes it is dropped only
        // when the saved copy has a different path.
        if (working != written) {
            tabs.dropWorkingFile(working);
        }
    }
    return true;
}
