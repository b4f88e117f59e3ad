#pragma once

#include <QString>

// A place for secrets outside the settings file: the desktop's secret store in the program,
// an in-memory one in tests.
class SecretStore {
  public:
    enum class Result { Ok, NotFound, Unavailable, Failed };

    virtual ~SecretStore() = default;
    virtual Result read(const QString& key, QString& secret) = 0;
    virtual Result write(const QString& key, const QString& secret) = 0;
    virtual Result remove(const QString& key) = 0;
};
