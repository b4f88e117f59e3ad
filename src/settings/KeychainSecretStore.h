#pragma once

#include "settings/SecretStore.h"

// The desktop's secret store through QtKeychain (Secret Service on Linux, the Credential
// Manager on Windows). Each call waits for its job; the event loop runs meanwhile.
class KeychainSecretStore : public SecretStore {
  public:
    explicit KeychainSecretStore(const QString& service = QStringLiteral("Shotwire"));

    Result read(const QString& key, QString& secret) override;
    Result write(const QString& key, const QString& secret) override;
    Result remove(const QString& key) override;

  private:
    QString m_service;
};
