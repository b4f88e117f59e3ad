#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <functional>

// A thread of its own with its own connection to the mail database, for the work that moves
// whole attachments: the window hands a job over and hears the result through a queued call
// on its own thread, so it keeps painting while megabytes go in or out. The connection is
// named after the thread and opened on it for each job, so no job reads a file that has
// since been replaced under its name.
class StoreWorker {
  public:
    // Runs on the worker's thread with the worker's connection name; whatever it returns is
    // handed back by the job itself.
    using Job = std::function<void(const QString& connection)>;

    StoreWorker();
    // Waits for the running job; jobs not yet started are dropped.
    ~StoreWorker();
    StoreWorker(const StoreWorker&) = delete;
    StoreWorker& operator=(const StoreWorker&) = delete;

    // Queues a job for file; jobs run one at a time in the order given. The settings
    // statements run first, so the worker's connection behaves as the one they were read from.
    // A job that cannot open the file gets an empty connection name and says so itself.
    void post(const QString& file, const QStringList& settings, Job job);
    // Whether the calling thread is the worker's (for tests of where work runs).
    bool onWorkerThread() const { return QThread::currentThread() == &m_thread; }

  private:
    QString connectionFor(const QString& file, const QStringList& settings);
    bool open(const QString& file);
    void closeConnection();

    QThread m_thread;
    QObject* m_home;  // lives on m_thread; jobs are queued to it
    QString m_connection;
};
