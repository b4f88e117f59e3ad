#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVersionNumber>

// Everything the update check needs to know about where updates come from and what is
// running. builtIn() gives the values the program was built with; tests make their own.
struct UpdateConfig {
    // The server's base address; "/update/swupdate.INF" is looked up below it.
    QUrl baseUrl;
    // The publisher's Ed25519 public key (32 bytes); empty means no update is accepted.
    QByteArray publicKey;
    QVersionNumber currentVersion;
    // The section of the control file that describes this build ("linux-x86_64").
    QString platform;
    // The running program's file, replaced by the update.
    QString programPath;
    // Where the download is kept until it is checked and used.
    QString downloadFolder;
    // Proxy login for a proxy that asks for one; the proxy itself comes from the system.
    QString proxyUser;
    QString proxyPassword;
    // Set in builds made for a distribution's package, whose updates come through its package
    // manager.
    bool packageManaged = false;
    // How long reading the control file may take in all: a server that sends a byte now and
    // then would otherwise keep the check open for ever.
    int checkDeadlineMs = 30000;

    QUrl controlFileUrl() const;
    // Both an address and a key: without either no update could be fetched and accepted, so
    // none is asked for.
    bool hasServer() const;

    // The environment variable SHOTWIRE_UPDATE_URL overrides the built-in base address.
    static UpdateConfig builtIn();
    static QString thisPlatform();
};
