#pragma once

#include <QtGlobal>

#include <atomic>

// How far the attachment encoder has come, written by the thread that encodes and read by the
// one that reports progress: the attachment being encoded (-1 before the first) and how many of
// its bytes have been fed to the encoder.
struct EncoderCounters {
    std::atomic<int> attachment{-1};
    std::atomic<qint64> fed{0};

    void count(int index, qint64 bytes) {
        if (attachment.load(std::memory_order_relaxed) != index) {
            fed.store(0, std::memory_order_relaxed);
            attachment.store(index, std::memory_order_release);
        }
        fed.fetch_add(bytes, std::memory_order_release);
    }
};
