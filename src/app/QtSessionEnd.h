#pragma once

#include "app/SessionEnd.h"

class QSessionManager;

// The desktop session's end as Qt reports it.
class QtSessionEnd : public SessionEnd {
  public:
    explicit QtSessionEnd(QSessionManager& manager) : m_manager(manager) {}
    bool allowsInteraction() override;
    void release() override;
    void cancel() override;

  private:
    QSessionManager& m_manager;
};
