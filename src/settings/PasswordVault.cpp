/*
 * Moves SMTP passwords between the settings file's old scrambled values and a SecretStore.
 * m_available starts from whether a store was given and drops for the rest of the run once any
 * store call reports Unavailable; m_held records the account numbers this run saw stored, so
 * removals go only to those. Each path that wants to keep a password but finds no store calls
 * tellOnce, which warns at most once per run.
 */
#include "settings/PasswordVault.h"

#include <QStringDecoder>

#include "util/Prompts.h"
#include "util/Scrambler.h"
#include "util/ShotwireError.h"

namespace {

// Older stores were written on Windows in its 8-bit code page; newer texts are UTF-8.
QString bytesToText(const QByteArray& bytes) {
    // Stateless decoding plus hasError detects invalid UTF-8; such bytes are read as Latin-1
    // instead, which maps each byte to one character and cannot fail.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

}  // namespace

PasswordVault::PasswordVault(SecretStore* store) : m_store(store), m_available(store != nullptr) {}

QString PasswordVault::keyFor(int n) {
    return QStringLiteral("SMTPPassword_%1").arg(n);
}

QString PasswordVault::decodeStoredPassword(const QString& hex) {
    // A ShotwireError from malformed stored text yields an empty password, which load treats as
    // nothing to move into the store.
    try {
        uint32_t key = 1;
        return bytesToText(Scrambler::ScrambleText(Scrambler::HexToText(hex.toLatin1()), key));
    } catch (const ShotwireError&) {
        return QString();
    }
}

QString PasswordVault::encodeStoredPassword(const QString& password) {
    uint32_t key = 1;
    return QString::fromLatin1(
        Scrambler::TextToHex(Scrambler::ScrambleText(password.toUtf8(), key)));
}

QString PasswordVault::load(int n, const QString& storedValue, bool savePassword) {
    // An old stored value takes precedence: it is decoded, written to the store when there is one,
    // and returned even when there is none.
    if (!storedValue.isEmpty()) {
        const QString password = decodeStoredPassword(storedValue);
        if (!password.isEmpty() && m_available) {
            noteHeld(n, m_store->write(keyFor(n), password));
        }
        if (!m_available) {
            tellOnce();
        }
        return password;
    }
    // Without an old value, the store is asked only for accounts that save their password; the
    // warning comes only when such an account finds no store.
    if (!savePassword || !m_available) {
        if (savePassword) {
            tellOnce();
        }
        return QString();
    }
    QString password;
    noteHeld(n, m_store->read(keyFor(n), password));
    // The read itself may just have found the store unavailable, so availability is checked again
    // after it.
    if (!m_available) {
        tellOnce();
    }
    return password;
}

QString PasswordVault::store(int n, const EmailAccountType& account) {
    // The store is asked only when there is something to keep or to take back: a desktop
    // service that is slow or gone costs the exit nothing otherwise.
    const bool save = account.SMTPSavePassword && !account.SMTPPassword.isEmpty();
    // E.g. an account that saves its password but has an empty one counts as nothing to save, so
    // any secret held for it is removed.
    if (save && m_available) {
        noteHeld(n, m_store->write(keyFor(n), account.SMTPPassword));
    } else if (!save) {
        removeHeld(n);
    }
    if (save && !m_available) {
        tellOnce();
    }
    // The empty return clears the old settings value, so the password is not written back to the
    // file.
    return QString();
}

void PasswordVault::forget(int first, int last) {
    for (int n = first; n < last; ++n) {
        removeHeld(n);
    }
}

void PasswordVault::noteHeld(int n, SecretStore::Result result) {
    noteResult(result);
    // Ok marks the number as held and NotFound unmarks it; Failed and Unavailable leave the set
    // unchanged.
    if (result == SecretStore::Result::Ok) {
        m_held.insert(n);
    } else if (result == SecretStore::Result::NotFound) {
        m_held.remove(n);
    }
}

void PasswordVault::removeHeld(int n) {
    // Only numbers seen as held are removed, so accounts never stored cost no store call.
    if (m_available && m_held.contains(n)) {
        noteResult(m_store->remove(keyFor(n)));
        m_held.remove(n);
    }
}

void PasswordVault::savePasswordWanted() {
    // The first request probes the store with a read of account 0's key only to learn whether it
    // answers; the text read is dropped.
    if (m_available && !m_probed) {
        QString unused;
        noteResult(m_store->read(keyFor(0), unused));
    }
    if (!m_available) {
        tellOnce();
    }
}

void PasswordVault::noteResult(SecretStore::Result result) {
    // Any answer counts as a probe, so savePasswordWanted asks the store at most once, and not at
    // all after another call reached it.
    m_probed = true;
    if (result == SecretStore::Result::Unavailable) {
        m_available = false;
    }
}

void PasswordVault::tellOnce() {
    if (m_told) {
        return;
    }
    m_told = true;
    Prompts::instance().warning(
        QStringLiteral("No password store is available on this computer, so mail passwords "
                       "cannot be saved. The password you type is kept until Shotwire ends; "
                       "after a restart you will be asked for it again."));
}
