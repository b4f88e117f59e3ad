/*
 * Answers from the local interfaces alone: the first interface that is up, running and not
 * loopback, and that holds a usable address, makes the machine count as online.
 */
#include "util/NetworkState.h"

#include <QNetworkInterface>

namespace NetworkState {

bool IsOnline() {
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        const auto flags = iface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) ||
            !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack)) {
            continue;
        }
        for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            // Link-local addresses are skipped, so an interface that only assigned itself an
            // address does not count.
            if (!ip.isNull() && !ip.isLoopback() && !ip.isLinkLocal()) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace NetworkState
