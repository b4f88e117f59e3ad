#pragma once

// The Properties dialog as the send command needs it, handed in by the main window.
class SenderSetup {
  public:
    virtual ~SenderSetup() = default;
    // Opens the Properties dialog on the account editor when the account cannot send.
    virtual void CheckSMTPandFrom() = 0;
    // Shows the Properties dialog with only its General page; true when closed with OK.
    virtual bool editSenderAddress() = 0;
};
