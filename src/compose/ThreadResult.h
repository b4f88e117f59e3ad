#pragma once

#include <QFuture>
#include <QUnhandledException>
#include <exception>

// The result of work run on another thread. QtConcurrent wraps an exception that is not a
// QException; this hands the original (a ShotwireError with its text) to the caller.
class ThreadResult {
  public:
    template <typename T>
    static T take(QFuture<T>& future) {
        try {
            return future.result();
        } catch (const QUnhandledException& wrapped) {
            if (wrapped.exception()) {
                std::rethrow_exception(wrapped.exception());
            }
            throw;
        }
    }

    static void take(QFuture<void>& future) {
        try {
            future.waitForFinished();
        } catch (const QUnhandledException& wrapped) {
            if (wrapped.exception()) {
                std::rethrow_exception(wrapped.exception());
            }
            throw;
        }
    }
};
