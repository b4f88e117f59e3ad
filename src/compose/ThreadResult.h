#pragma once

#include <QFuture>
#include <QString>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <optional>

#include "util/ShotwireError.h"

// Work run on a pool whose failure keeps its text. QtConcurrent turns any exception that is
// not a QException into a bare QUnhandledException, which would lose the message the user
// should see, so the work's ShotwireError is carried across as text and thrown again by take().
class ThreadResult {
  public:
    template <typename T>
    struct Carried {
        std::optional<T> value;
        QString error;
    };

    template <typename Work>
    static auto start(QThreadPool& pool, Work work) {
        using T = decltype(work());
        return QtConcurrent::run(&pool, [work]() -> Carried<T> {
            try {
                return {work(), {}};
            } catch (const ShotwireError& e) {
                return {std::nullopt, e.message()};
            } catch (const std::exception& e) {
                return {std::nullopt, QString::fromLocal8Bit(e.what())};
            }
        });
    }

    // The work's value; throws ShotwireError with the work's own text when it failed.
    template <typename T>
    static T take(QFuture<Carried<T>>& future) {
        Carried<T> carried = future.result();
        if (!carried.value) {
            throw ShotwireError(carried.error);
        }
        return std::move(*carried.value);
    }
};
