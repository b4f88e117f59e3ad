#pragma once

#include <QtGlobal>
#include <atomic>

// What one message view may still spend on its archives: the bytes their entries may inflate
// to in total, and whether the view has called the work off. Shared by the threads that
// gather and decode; a refused take() means stop at once.
class WorkBudget {
  public:
    // A few pictures inflate to a few megabytes each; a message that needs more than this is
    // crafted to keep a core busy rather than to be looked at.
    static constexpr qint64 kMessageBytes = qint64{256} * 1024 * 1024;

    explicit WorkBudget(qint64 bytes = kMessageBytes) : m_left(bytes) {}

    // Counts bytes just inflated; false once the budget is spent or the work called off.
    bool take(qint64 bytes);
    void cancel() { m_cancelled = true; }
    bool cancelled() const { return m_cancelled; }
    // True once a take() went beyond the budget.
    bool spent() const { return m_spent; }
    bool usable() const { return !m_cancelled && !m_spent; }

  private:
    std::atomic<qint64> m_left;
    std::atomic<bool> m_spent{false};
    std::atomic<bool> m_cancelled{false};
};
