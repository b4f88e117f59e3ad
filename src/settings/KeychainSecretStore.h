#pragma once

#include "settings/SecretStore.h"

namespace QKeychain {
class Job;
}

// The desktop's secret store through QtKeychain (Secret Service on Linux, the Credential
// Manager on Windows). Each call waits for its job, the event loop running meanwhile, but no
// longer than a short bound: a service that holds its name on the bus and never answers must
// not hold up the program, least of all its exit. After one such silence the store counts as
// absent for the rest of the run.
class KeychainSecretStore : public SecretStore {
  public:
    static constexpr int kDefaultBoundMs = 3000;

    explicit KeychainSecretStore(const QString& service = QStringLiteral("Shotwire"),
                                 int boundMs = kDefaultBoundMs);

    Result read(const QString& key, QString& secret) override;
    Result write(const QString& key, const QString& secret) override;
    Result remove(const QString& key) override;

    // True once a job went unanswered within the bound.
    bool silent() const { return m_silent; }

  private:
    // Runs a job made with new; frees it, or leaves it to free itself when the service
    // answers late. Reads the secret of a read job into secret when given.
    Result run(QKeychain::Job* job, QString* secret = nullptr);

    QString m_service;
    int m_boundMs;
    bool m_silent = false;
};
