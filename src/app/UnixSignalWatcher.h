#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into a Qt signal on the main thread (self-pipe), so the program
// can end through its ordinary exit path instead of dying mid-write.
class UnixSignalWatcher : public QObject {
    Q_OBJECT
  public:
    // Takes over the signals (when installHandlers() has not yet) and reports the ones that
    // arrived before it existed as soon as the event loop runs.
    explicit UnixSignalWatcher(QObject* parent = nullptr);
    ~UnixSignalWatcher() override;

    // Catches SIGTERM and SIGINT from this moment on; a signal that arrives before a watcher
    // exists is kept for it. Call first thing in main(), before anything can wait.
    static bool installHandlers();

  signals:
    void terminationRequested(int signalNumber);

  private:
    static void handler(int signalNumber);
    void readSignal();

    static int s_fds[2];
    QSocketNotifier* m_notifier = nullptr;
};
