/*
 * Keeps secrets in an in-memory map and counts every read, write and remove. With available false,
 * each call returns Unavailable before the map is touched.
 */
#pragma once

#include <QMap>

#include "settings/SecretStore.h"

// An in-memory secret store that can also play a desktop without one.
class FakeSecretStore : public SecretStore {
  public:
    bool available = true;
    QMap<QString, QString> secrets;
    // Raised before the availability check, so attempts on an absent store are counted too.
    int calls = 0;

    Result read(const QString& key, QString& secret) override {
        ++calls;
        if (!available) {
            return Result::Unavailable;
        }
        if (!secrets.contains(key)) {
            return Result::NotFound;
        }
        secret = secrets.value(key);
        return Result::Ok;
    }
    Result write(const QString& key, const QString& secret) override {
        ++calls;
        if (!available) {
            return Result::Unavailable;
        }
        secrets.insert(key, secret);
        return Result::Ok;
    }
    Result remove(const QString& key) override {
        ++calls;
        if (!available) {
            return Result::Unavailable;
        }
        // QMap::remove returns how many entries it took out, so a key that is not there gives
        // NotFound.
        return secrets.remove(key) > 0 ? Result::Ok : Result::NotFound;
    }
};
