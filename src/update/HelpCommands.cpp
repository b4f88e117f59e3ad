/*
 * Routes each Help menu action either to a link opener or to the update check. The constructor
 * takes the caller's UrlOpener or, when none is given, creates and owns a desktop one. It creates
 * the UpdateCheck as a Qt child and forwards that check's restart request as its own signal. All
 * link commands go through open(), which parses the link in tolerant mode.
 */
#include "update/HelpCommands.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "update/DesktopUrlOpener.h"
#include "update/HelpFile.h"
#include "update/HelpLinks.h"
#include "update/TfrmAbout.h"
#include "update/UpdateConfig.h"
#include "util/Prompts.h"

HelpCommands::HelpCommands(const UpdateConfig& config, QSettings& ini, OpenTabs& tabs,
                           UpdateCheck::StatusBar statusBar, QWidget* owner, UrlOpener* opener,
                           QObject* parent)
    : QObject(parent),
      m_programFolder(QFileInfo(config.programPath).absolutePath()),
      m_owner(owner),
      m_ownOpener(opener ? nullptr : std::make_unique<DesktopUrlOpener>()),
      m_opener(opener ? opener : m_ownOpener.get()),
      m_update(new UpdateCheck(config, ini, tabs, statusBar, nullptr, this)) {
    connect(m_update, &UpdateCheck::restartRequested, this, &HelpCommands::restartRequested);
}

HelpCommands::~HelpCommands() = default;

void HelpCommands::open(const QString& link) {
    m_opener->open(QUrl(link, QUrl::TolerantMode));
}

void HelpCommands::showContents() {
    // The search is given the current and program folders. An empty result shows a message, and
    // nothing is opened.
    const QString manual = HelpFile::locate(QDir::currentPath(), m_programFolder);
    if (manual.isEmpty()) {
        Prompts::instance().information(QStringLiteral("Shotwire Help file not found!"));
        return;
    }
    m_opener->open(QUrl::fromLocalFile(manual));
}

void HelpCommands::showWhatsNew() {
    open(HelpLinks::whatsNew());
}

void HelpCommands::openFaq() {
    open(HelpLinks::faq());
}

void HelpCommands::openForum() {
    open(HelpLinks::forum());
}

void HelpCommands::reportBug() {
    open(HelpLinks::reportBug());
}

void HelpCommands::tellFriend() {
    open(HelpLinks::tellAFriend());
}

void HelpCommands::sendFeedback() {
    open(HelpLinks::feedback());
}

void HelpCommands::showAbout() {
    // Every click makes a window of its own; each frees itself when it closes.
    auto* about = new TfrmAbout(m_owner);
    about->show();
}

void HelpCommands::checkNow() {
    m_update->checkNow();
}

void HelpCommands::checkAtStart() {
    m_update->checkAtStart();
}
