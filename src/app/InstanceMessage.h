#pragma once

#include <QByteArray>
#include <QStringList>

// Reads the request a later start sends to the running copy: its command-line arguments as
// a QDataStream QStringList (a 32-bit count, then per string a 32-bit byte length and UTF-16
// big-endian code units). Bytes arrive in pieces; each piece is looked at once, and every
// length is checked against a small limit before anything waits for it, so a client cannot
// make the reader hold or wait for more than kMaxBytes.
class InstanceMessage {
  public:
    enum class State { Incomplete, Complete, Invalid };

    // A command line of a few options fits many times over.
    static constexpr qsizetype kMaxBytes = 8 * 1024;
    static constexpr quint32 kMaxArguments = 64;

    // Takes the next bytes; returns the state after them.
    State feed(const QByteArray& bytes);
    State state() const { return m_state; }
    // How many more bytes may come before the message is too long.
    qsizetype room() const { return kMaxBytes - m_buffer.size(); }
    // The arguments once Complete.
    const QStringList& arguments() const { return m_arguments; }

    static QByteArray encode(const QStringList& arguments);

  private:
    State parse();

    QByteArray m_buffer;
    QStringList m_arguments;
    State m_state = State::Incomplete;
};
