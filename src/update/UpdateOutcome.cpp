/*
 * Reports once per process that the restart after an update fell back to the kept program, and
 * clears that mark from the environment.
 */
#include "update/UpdateOutcome.h"

#include <QtGlobal>

QString UpdateOutcome::takeFailure() {
    if (!qEnvironmentVariableIsSet(kFailedVariable)) {
        return {};
    }
    qunsetenv(kFailedVariable);
    return QStringLiteral(
        "The new version of Shotwire could not be started, so the previous version was put "
        "back. Please try the update again later, or install the new version with your "
        "system's package manager.");
}
