/*
 * Runs QtKeychain read, write and delete jobs as blocking calls: each public method builds a job
 * and hands it to run, which spins a local event loop until the job finishes or the bound timer
 * fires. Job errors are folded into the four SecretStore results. A job that times out sets
 * m_silent, and from then on each call deletes its job without starting it and reports
 * Unavailable.
 */
#include "settings/KeychainSecretStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

namespace {

// CouldNotDeleteEntry, like any value the switch does not list, falls through to Failed rather
// than Unavailable.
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

}  // namespace

KeychainSecretStore::KeychainSecretStore(const QString& service, int boundMs)
    : m_service(service), m_boundMs(boundMs) {}

SecretStore::Result KeychainSecretStore::run(QKeychain::Job* job, QString* secret) {
    if (m_silent) {
        delete job;
        return Result::Unavailable;
    }
    // Auto delete is off so the job still exists after finished fires, and its error and data can
    // be read; this call or the late-answer path below frees it.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    // Both the answer and the timeout quit the same loop, so this flag tells them apart.
    bool finished = false;
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    // The job may finish before start() returns.
    job->start();
    // The timer starts only after start(), so the bound measures the wait for the answer; e.g.
    // with the default 3000 ms, a service that never answers costs about three seconds once.
    if (!finished) {
        bound.start(m_boundMs);
        loop.exec();
    }
    if (!finished) {
        // The backend keeps a pointer to the job until the service answers, so the job
        // must outlive this call; it frees itself if an answer ever comes.
        m_silent = true;
        // The finished lambda captures this frame's locals; disconnecting it from the loop keeps
        // it from running after return.
        QObject::disconnect(job, nullptr, &loop, nullptr);
        QObject::connect(job, &QKeychain::Job::finished, job, &QObject::deleteLater);
        return Result::Unavailable;
    }
    const Result result = resultOf(job->error());
    // Only a read job that ended Ok yields text; any other outcome leaves the caller's secret
    // empty.
    if (secret != nullptr) {
        auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(job);
        *secret = result == Result::Ok && read != nullptr ? read->textData() : QString();
    }
    job->deleteLater();
    return result;
}

SecretStore::Result KeychainSecretStore::read(const QString& key, QString& secret) {
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    return run(job, &secret);
}

SecretStore::Result KeychainSecretStore::write(const QString& key, const QString& secret) {
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(secret);
    return run(job);
}

SecretStore::Result KeychainSecretStore::remove(const QString& key) {
    auto* job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    return run(job);
}
