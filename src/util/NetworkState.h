#pragma once

// Whether the machine is on a network, without contacting any host.
namespace NetworkState {

// True when an interface that is up and running carries an address other than loopback.
bool IsOnline();

}  // namespace NetworkState
