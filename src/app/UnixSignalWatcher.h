#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into a Qt signal on the main thread (self-pipe), so the program
// can end through its ordinary exit path instead of dying mid-write.
class UnixSignalWatcher : public QObject {
    Q_OBJECT
  public:
    explicit UnixSignalWatcher(QObject* parent = nullptr);
    ~UnixSignalWatcher() override;

  signals:
    void terminationRequested(int signalNumber);

  private:
    static void handler(int signalNumber);
    void readSignal();

    static int s_fds[2];
    QSocketNotifier* m_notifier = nullptr;
};
