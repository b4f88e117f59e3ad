#include "settings/KeychainSecretStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>

namespace {

SecretStore::Result resultOf(QKeychain::Error error) {
    switch (error) {
        case QKeychain::NoError:
            return SecretStore::Result::Ok;
        case QKeychain::EntryNotFound:
            return SecretStore::Result::NotFound;
        case QKeychain::NoBackendAvailable:
        case QKeychain::NotImplemented:
        case QKeychain::AccessDenied:
        case QKeychain::AccessDeniedByUser:
        // Without a session bus the jobs end in OtherError: that is no store as well.
        case QKeychain::OtherError:
            return SecretStore::Result::Unavailable;
        case QKeychain::CouldNotDeleteEntry:
            break;
    }
    return SecretStore::Result::Failed;
}

// Runs the job to its end; it may finish before start() returns.
SecretStore::Result runJob(QKeychain::Job& job) {
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    bool finished = false;
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    job.start();
    if (!finished) {
        loop.exec();
    }
    return resultOf(job.error());
}

}  // namespace

KeychainSecretStore::KeychainSecretStore(const QString& service) : m_service(service) {}

SecretStore::Result KeychainSecretStore::read(const QString& key, QString& secret) {
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(key);
    const Result result = runJob(job);
    secret = result == Result::Ok ? job.textData() : QString();
    return result;
}

SecretStore::Result KeychainSecretStore::write(const QString& key, const QString& secret) {
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(key);
    job.setTextData(secret);
    return runJob(job);
}

SecretStore::Result KeychainSecretStore::remove(const QString& key) {
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(key);
    return runJob(job);
}
