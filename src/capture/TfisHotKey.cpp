/*
 * Keeps the enabled flag, the key value and the backend's registration in step: the combination is
 * claimed only while enabled and only when its key part is non-zero, and it is released and
 * claimed again when the key changes. Presses the backend reports are queued onto this object's
 * event loop before OnHotKey is emitted.
 */
#include "capture/TfisHotKey.h"

#include <QMetaObject>

#include "capture/CaptureBackends.h"
#include "util/ShortcutText.h"

TfisHotKey::TfisHotKey(std::unique_ptr<HotKeyBackend> backend, QObject* parent)
    : QObject(parent),
      m_backend(backend ? std::move(backend) : CaptureBackends::CreateHotKeyBackend()) {
    m_backend->setPressedHandler([this] {
        QMetaObject::invokeMethod(this, &TfisHotKey::deliverPress, Qt::QueuedConnection);
    });
}

TfisHotKey::~TfisHotKey() {
    // Releases first and then clears the handler, so the backend keeps no callback into this
    // object once it is gone.
    UnregisterKey();
    m_backend->setPressedHandler(nullptr);
}

void TfisHotKey::setEnabled(bool enabled) {
    m_enabled = enabled;
    if (enabled) {
        RegisterKey();
    } else {
        UnregisterKey();
    }
}

void TfisHotKey::setKey(std::uint16_t key) {
    if (key == m_key) {
        return;
    }
    m_key = key;
    // The old combination is released before the new one is claimed, because RegisterKey does
    // nothing while m_registered is set.
    UnregisterKey();
    if (m_enabled) {
        RegisterKey();
    }
}

void TfisHotKey::loaded() {
    if (m_enabled) {
        RegisterKey();
    }
}

void TfisHotKey::RegisterKey() {
    if (m_registered) {
        return;
    }
    // A value without a key (an unknown setting text gives 0) claims nothing.
    if ((m_key & ShortcutText::KeyMask) == 0) {
        return;
    }
    // A refused claim leaves m_registered false, so a later setEnabled(true), setKey or loaded()
    // tries again.
    m_registered = m_backend->registerKey(m_key);
}

void TfisHotKey::UnregisterKey() {
    if (!m_registered) {
        return;
    }
    m_backend->unregisterKey();
    m_registered = false;
}

void TfisHotKey::deliverPress() {
    // Presses still queued when the key was released are dropped here.
    if (m_registered) {
        emit OnHotKey(this);
    }
}
