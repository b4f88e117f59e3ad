#pragma once

#include <chrono>
#include <string>

// A Unix stream socket whose every wait ends at a deadline. A running copy that hangs stops
// accepting; once its listen queue is full a blocking connect() would wait for ever, and each
// press of a desktop shortcut would leave one more process behind.
class LocalSocket {
  public:
    using Clock = std::chrono::steady_clock;

    LocalSocket();
    ~LocalSocket();
    LocalSocket(const LocalSocket&) = delete;
    LocalSocket& operator=(const LocalSocket&) = delete;

    bool connectTo(const std::string& path, Clock::time_point deadline);
    bool writeAll(const std::string& bytes, Clock::time_point deadline);
    // True when a byte arrived before the deadline.
    bool awaitByte(Clock::time_point deadline);

  private:
    // Waits until the socket is ready for `events` or the deadline has passed.
    bool waitFor(short events, Clock::time_point deadline);

    int m_fd;
};
