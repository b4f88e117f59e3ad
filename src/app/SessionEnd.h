#pragma once

// What the main window needs of the desktop session manager when the session ends: whether it
// may ask the user, and how to let the session go on or stop it. QSessionManager cannot be
// made outside a running session, so the window speaks to this instead.
class SessionEnd {
  public:
    virtual ~SessionEnd() = default;
    virtual bool allowsInteraction() = 0;
    // The questions are over; other programs may ask theirs.
    virtual void release() = 0;
    // The user said Cancel: the session does not end.
    virtual void cancel() = 0;
};
