/*
 * Accumulates the pieces of one instance request and parses the whole buffer again after each
 * piece. The state stays Incomplete until every declared string has arrived. It becomes Complete
 * when the bytes end exactly at the last string, and Invalid on excess bytes or a bad count or
 * length. Once Complete or Invalid, the state does not return to Incomplete.
 */
#include "app/InstanceMessage.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

namespace {

// QDataStream's marker for a null QString, written in place of a byte length.
constexpr quint32 kNullString = 0xFFFFFFFFu;

quint32 readLength(const QByteArray& bytes, qsizetype at) {
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

}  // namespace

QByteArray InstanceMessage::encode(const QStringList& arguments) {
    QByteArray block;
    QDataStream out(&block, QIODevice::WriteOnly);
    out << arguments;
    return block;
}

InstanceMessage::State InstanceMessage::feed(const QByteArray& bytes) {
    // After completion, only an empty piece keeps the state Complete; any further bytes make it
    // Invalid, and Invalid never recovers.
    if (m_state != State::Incomplete) {
        // Anything after the message (or after garbage) is garbage.
        m_state = bytes.isEmpty() && m_state == State::Complete ? m_state : State::Invalid;
        return m_state;
    }
    if (bytes.size() > room()) {
        m_state = State::Invalid;
        return m_state;
    }
    m_buffer.append(bytes);
    m_state = parse();
    return m_state;
}

InstanceMessage::State InstanceMessage::parse() {
    // The buffer is at most kMaxBytes, so parsing it again from the start stays cheap.
    if (m_buffer.size() < 4) {
        return State::Incomplete;
    }
    const quint32 count = readLength(m_buffer, 0);
    // Checked before waiting for more bytes, so a count above 64 fails at once.
    if (count > kMaxArguments || qsizetype{4} + qsizetype{4} * count > kMaxBytes) {
        return State::Invalid;
    }
    QStringList arguments;
    qsizetype at = 4;
    for (quint32 i = 0; i < count; ++i) {
        if (m_buffer.size() - at < 4) {
            return State::Incomplete;
        }
        const quint32 length = readLength(m_buffer, at);
        at += 4;
        if (length == kNullString) {
            arguments << QString();
            continue;
        }
        // An odd length cannot hold whole UTF-16 units. A length beyond what kMaxBytes leaves
        // after 'at' fails now instead of waiting.
        if (length % 2 != 0 || qsizetype{length} > kMaxBytes - at) {
            return State::Invalid;
        }
        if (m_buffer.size() - at < qsizetype{length}) {
            return State::Incomplete;
        }
        // Uninitialized is filled entirely by the byte-swapping copy of length / 2 code units.
        QString text(static_cast<qsizetype>(length / 2), Qt::Uninitialized);
        qFromBigEndian<char16_t>(m_buffer.constData() + at, length / 2, text.data());
        arguments << text;
        at += length;
    }
    // Bytes left after the last declared string make the message Invalid.
    if (at != m_buffer.size()) {
        return State::Invalid;
    }
    m_arguments = arguments;
    return State::Complete;
}
