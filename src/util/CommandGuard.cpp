/*
 * Runs a command and shows any ShotwireError or std::exception it throws in the error box,
 * returning whether it completed.
 */
#include "util/CommandGuard.h"

#include "util/Prompts.h"
#include "util/ShotwireError.h"

bool RunGuarded(const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const ShotwireError& e) {
        Prompts::instance().error(e.message());
    } catch (const std::exception& e) {
        Prompts::instance().error(QString::fromLocal8Bit(e.what()));
    }
    return false;
}
