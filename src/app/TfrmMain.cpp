/*
 * Builds the main window and ties its actions, tray menu and Help items to the verbs handed in
 * through attach(); until then no command is connected and m_verbs is null. Command enabling
 * follows the page control: updateCommandState() counts the image tabs, which are all tabs but the
 * EMail page, and applies a state for none, one or several. Ending goes through Shutdown1Click(),
 * endSession(), endWithoutQuestions() or endForRestart(), and terminateRequested is emitted only
 * after m_shutdownConfirmed is true. Closing or minimising only hides the window to the tray or
 * the task bar.
 */
#include "app/TfrmMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QSessionManager>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

#include "annotate/AnnotateController.h"
#include "annotate/TImagePages.h"
#include "app/EmailPage.h"
#include "app/Glyphs.h"
#include "app/MainActions.h"
#include "app/PagesShutdown.h"
#include "app/QtSessionEnd.h"
#include "app/ShutdownRoutine.h"
#include "app/TrayIcon.h"
#include "capture/GrabCommand.h"
#include "compose/LegendCommands.h"
#include "documents/DocumentCommands.h"
#include "settings/AccountCheck.h"
#include "settings/Settings.h"
#include "settings/TfrmProperties.h"
#include "update/HelpCommands.h"
#include "util/CommandGuard.h"
#include "util/PictureMemory.h"

using C = CommandState::Command;

// Members are built in declaration order, so m_pageControl exists before m_emailPage is made
// inside it.
TfrmMain::TfrmMain(Settings& settings, TrayIcon* tray, QWidget* parent)
    : QMainWindow(parent),
      m_settings(settings),
      m_actions(new MainActions(this)),
      m_pageControl(new QTabWidget(this)),
      m_emailPage(new EmailPage(m_pageControl)),
      m_tray(tray ? tray : new TrayIcon(this)) {
    // Reparenting makes a tray icon that was handed in the window's child, so it is deleted with
    // the window.
    m_tray->setParent(this);
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Shotwire"));
    setWindowIcon(Glyphs::appIcon());
    setMinimumSize(685, 400);
    resize(685, 427);

    m_pageControl->setObjectName(QStringLiteral("PageControl1"));
    m_pageControl->setAccessibleName(QStringLiteral("Pages"));
    m_pageControl->addTab(m_emailPage, QStringLiteral("EMail"));
    setCentralWidget(m_pageControl);
    buildStatusBar();
    m_tray->show();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::attach(const Verbs& verbs) {
    m_verbs = std::make_unique<Verbs>(verbs);
    connectCommands();
    connectDocumentCommands();
    connectHelp();
}

void TfrmMain::buildStatusBar() {
    // Sunken panes read as panes; the window is maximised on first use, so no size grip.
    const auto pane = [this](const char* name, const char* accessibleName) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->setAccessibleName(QString::fromLatin1(accessibleName));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        return label;
    };
    m_status1 = pane("StatusPane1", "Status");
    m_status1->setFixedWidth(378);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setAccessibleName(QStringLiteral("Progress"));
    m_progress->setTextVisible(false);
    m_progress->setFixedWidth(150);
    m_progress->setRange(0, 100);
    // Idle shows an empty bar, not a chunk.
    m_progress->reset();
    m_status2 = pane("StatusPane2", "Details");
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addWidget(m_status1);
    statusBar()->addWidget(m_progress);
    // Only the details pane has a stretch factor, so it alone grows with the window.
    statusBar()->addWidget(m_status2, 1);
}

void TfrmMain::connectCommands() {
    auto on = [this](QAction* a, void (TfrmMain::*slot)()) {
        connect(a, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
    };
    on(m_actions->action(C::CloseButton), &TfrmMain::bnQuitClick);
    on(m_actions->action(C::FileClose), &TfrmMain::bnQuitClick);
    on(m_actions->action(C::FileShutdown), &TfrmMain::Shutdown1Click);
    on(m_actions->action(C::FileProperties), &TfrmMain::Options1Click);
    on(m_tray->shutdownItem(), &TfrmMain::Shutdown1Click);
    on(m_tray->editItem(), &TfrmMain::EditImagesClick);
    on(m_tray->propertiesItem(), &TfrmMain::Options1Click);
    connect(m_tray, &TrayIcon::doubleClicked, this, &TfrmMain::EditImagesClick);
    // Hands the tray the current sending flag each time its menu is about to open.
    connect(m_tray, &TrayIcon::aboutToPopup, this, [this] { m_tray->mnuMainPopup(Sending); });

    // Three format items, indexes 0 to 2, each storing its own index as the format setting.
    for (int f = 0; f < 3; ++f) {
        connect(m_actions->formatItem(f), &QAction::triggered, this,
                [this, f] { chooseFormat(f); });
    }
}

void TfrmMain::connectDocumentCommands() {
    auto on = [this](QAction* a, void (TfrmMain::*slot)()) {
        connect(a, &QAction::triggered, this, slot);
    };
    on(m_actions->action(C::NewButton), &TfrmMain::bnDeleteAllClick);
    on(m_actions->action(C::FileNew), &TfrmMain::bnDeleteAllClick);
    on(m_actions->action(C::LoadImageButton), &TfrmMain::bnLoadFromFileClick);
    on(m_actions->action(C::FileLoadImage), &TfrmMain::bnLoadFromFileClick);
    on(m_tray->loadImageItem(), &TfrmMain::Loadimage1Click);
    on(m_actions->action(C::SaveImageAsButton), &TfrmMain::bnSaveToFileClick);
    on(m_actions->action(C::FileSaveImage), &TfrmMain::bnSaveToFileClick);
    on(m_actions->action(C::SaveImageButton), &TfrmMain::bnSaveClick);
    on(m_actions->action(C::SaveAllButton), &TfrmMain::bnSaveAllClick);
    on(m_actions->action(C::FileSaveAll), &TfrmMain::bnSaveAllClick);
    on(m_actions->action(C::DeleteTabButton), &TfrmMain::bnCloseTabClick);
    on(m_actions->action(C::EditDeleteTab), &TfrmMain::bnCloseTabClick);
    for (C c : {C::AddLegendButton, C::EditAddLegend}) {
        on(m_actions->action(c), &TfrmMain::bnLegendClick);
    }
}

void TfrmMain::connectHelp() {
    const std::pair<const char*, void (TfrmMain::*)()> items[] = {
        {"Help Contents", &TfrmMain::HelpContents1Click},
        {"&Whats New", &TfrmMain::WhatsNew1Click},
        {"FA&Q", &TfrmMain::ShotwireFAQ1Click},
        {"&Forum", &TfrmMain::ShotwireForum1Click},
        {"Report a bug", &TfrmMain::Reportabug1Click},
        {"Tell a friend", &TfrmMain::Tellafriend1Click},
        {"Tell us what you think", &TfrmMain::Telluswhatyouthink1Click},
        {"Shotwire Update", &TfrmMain::ShotwireUpdate1Click},
        {"A&bout", &TfrmMain::About1Click},
    };
    // A Help item that MainActions does not return is skipped rather than connected.
    for (const auto& [caption, slot] : items) {
        if (QAction* item = m_actions->helpItem(QString::fromLatin1(caption))) {
            connect(item, &QAction::triggered, this, slot);
        }
    }
}

void TfrmMain::endForRestart() {
    // Set before the signal, so a receiver reading shutdownConfirmed() sees a confirmed end
    // without the questions of Shutdown1Click().
    m_shutdownConfirmed = true;
    emit terminateRequested();
}

void TfrmMain::HKHotKey(CaptureArea area) {
    m_verbs->grab.grab(area);
}

void TfrmMain::followPages(int tabCount) {
    if (tabCount < m_tabCount) {
        // A closed tab's pictures are freed; without this the memory stays with the process.
        QMetaObject::invokeMethod(this, &PictureMemory::returnFreeMemory, Qt::QueuedConnection);
    }
    m_tabCount = tabCount;
    updateCommandState();
    // With one image tab the send button sends at once; with more it offers "All"/"Current".
    if (QToolButton* send = m_actions->sendButton()) {
        // Two or more tabs put the All/Current menu on the button, one tab takes it off, and zero
        // leaves the button as it was.
        if (tabCount >= 2) {
            send->setMenu(m_actions->sendMenu());
            send->setPopupMode(QToolButton::InstantPopup);
        } else if (tabCount == 1) {
            send->setMenu(nullptr);
        }
    }
}

void TfrmMain::chooseFormat(int format) {
    // Copies all values, changes only the format and commits the whole copy.
    Settings::Values v = m_settings.values();
    v.format = format;
    m_settings.commit(v);
}

void TfrmMain::CheckSMTPandFrom() {
    AccountCheck::CheckSMTPandFrom(m_settings, [this] { Options1Click(); });
}

bool TfrmMain::editSenderAddress() {
    return m_properties->execWithTabs(TfrmProperties::General);
}

void TfrmMain::SetMode(MouseMode mode) {
    m_verbs->annotate.SetMode(mode);
}

void TfrmMain::DisableTabCommands(bool oneTab) {
    applyCommandState(oneTab ? 1 : 0);
}

void TfrmMain::EnableTabCommands(bool severalTabs) {
    applyCommandState(severalTabs ? 2 : 1);
}

void TfrmMain::applyCommandState(int tabCount) {
    // The second field is true while the EMail page (index 0) or no tab (-1) is current.
    m_actions->apply({tabCount, m_pageControl->currentIndex() <= 0, Sending});
    SyncDisabledItems();
}

void TfrmMain::SyncDisabledItems() {
    // Each command is one action shown greyed in place when disabled, so menus and toolbar
    // follow its state by themselves; nothing to swap.
}

void TfrmMain::updateCommandState() {
    // The EMail page is tab 0, so image tabs are count minus one. With count 3 there are 2 tabs:
    // only EnableTabCommands(true) runs, giving state 2. Count 2 gives 1 tab, so both branches run
    // and each applies state 1. Count 1 gives 0 tabs: only DisableTabCommands(false) runs, giving
    // state 0.
    const int tabs = m_pageControl->count() - 1;
    if (tabs <= 1) {
        DisableTabCommands(tabs == 1);
    }
    if (tabs > 0) {
        EnableTabCommands(tabs > 1);
    }
}

void TfrmMain::setSending(bool sending) {
    Sending = sending;
    updateCommandState();
}

void TfrmMain::Shutdown1Click() {
    // Stays false on Cancel or a failed save, so nothing ends and the window remains.
    m_shutdownConfirmed = ShutdownRoutine::run(m_verbs->shutdownTabs);
    if (m_shutdownConfirmed) {
        emit terminateRequested();
    }
}

void TfrmMain::bnQuitClick() {
    // Shift held while quitting ends the program; otherwise the window only goes to the tray.
    if (QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier)) {
        Shutdown1Click();
    } else {
        hideToTray();
    }
}

void TfrmMain::EditImagesClick() {
    showAndRaise();
}

void TfrmMain::Options1Click() {
    // Does nothing until setProperties() has given a dialog; the drawing defaults are read again
    // only when the dialog returns true.
    if (m_properties && m_properties->execWithTabs(TfrmProperties::AllTabs)) {
        m_verbs->annotate.takeDrawingDefaults();
    }
}

void TfrmMain::bnLoadFromFileClick() {
    RunGuarded([this] { m_verbs->documents.loadDocument(); });
}

void TfrmMain::Loadimage1Click() {
    RunGuarded([this] { m_verbs->documents.loadDocumentFromTray(); });
}

void TfrmMain::bnSaveToFileClick() {
    RunGuarded([this] { m_verbs->documents.saveAs(); });
}

void TfrmMain::bnSaveClick() {
    RunGuarded([this] { m_verbs->documents.save(); });
}

void TfrmMain::bnSaveAllClick() {
    RunGuarded([this] { m_verbs->documents.saveAll(); });
}

void TfrmMain::bnCloseTabClick() {
    RunGuarded([this] { m_verbs->pages.closeCurrentTab(); });
}

void TfrmMain::bnDeleteAllClick() {
    RunGuarded([this] { m_verbs->pages.closeAllTabs(); });
}

void TfrmMain::bnLegendClick() {
    RunGuarded([this] { m_verbs->legend.addLegend(); });
}

void TfrmMain::HelpContents1Click() {
    m_verbs->help.showContents();
}

void TfrmMain::WhatsNew1Click() {
    m_verbs->help.showWhatsNew();
}

void TfrmMain::ShotwireFAQ1Click() {
    m_verbs->help.openFaq();
}

void TfrmMain::ShotwireForum1Click() {
    m_verbs->help.openForum();
}

void TfrmMain::Reportabug1Click() {
    m_verbs->help.reportBug();
}

void TfrmMain::Tellafriend1Click() {
    m_verbs->help.tellFriend();
}

void TfrmMain::Telluswhatyouthink1Click() {
    m_verbs->help.sendFeedback();
}

void TfrmMain::About1Click() {
    m_verbs->help.showAbout();
}

void TfrmMain::ShotwireUpdate1Click() {
    m_verbs->help.checkNow();
}

void TfrmMain::postShowAndRaise() {
    QMetaObject::invokeMethod(this, &TfrmMain::showAndRaise, Qt::QueuedConnection);
}

void TfrmMain::showAndRaise() {
    // Clears only the minimised flag, so a maximised state survives.
    if (isMinimized()) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    if (!isVisible()) {
        show();
    }
    raise();
    activateWindow();
}

void TfrmMain::commitData(QSessionManager& manager) {
    // Wraps Qt's session manager in the SessionEnd that endSession() takes, so the same steps run
    // for it.
    QtSessionEnd session(manager);
    endSession(session);
}

void TfrmMain::endSession(SessionEnd& session) {
    // Cleared first, so an earlier value cannot stand in for this session's answer.
    m_shutdownConfirmed = false;
    if (!session.allowsInteraction()) {
        endWithoutQuestions();
        return;
    }
    Shutdown1Click();
    // release() follows the questions whatever the answer; cancel() runs only when the shutdown
    // was not confirmed.
    session.release();
    if (!m_shutdownConfirmed) {
        session.cancel();
    }
}

void TfrmMain::endWithoutQuestions() {
    // Tells the owner, through keepsModifiedWork(), to leave the modified work on disk.
    m_keepModifiedWork = true;
    m_shutdownConfirmed = true;
    emit terminateRequested();
}

void TfrmMain::hideToTray() {
    if (!m_tray->canHideWindow()) {
        // Nothing to bring a hidden window back from: it stays on the task bar instead.
        if (!isMinimized()) {
            showMinimized();
        }
        return;
    }
    hide();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // The close box only sends the window to the tray; the program lives on.
    event->ignore();
    hideToTray();
}

void TfrmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // A minimise of a visible window becomes hiding, queued so the state change finishes first;
    // without a tray, hideToTray() then finds the window minimised and does nothing more.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && isVisible()) {
        QMetaObject::invokeMethod(this, &TfrmMain::hideToTray, Qt::QueuedConnection);
    }
}

bool TfrmMain::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        FormActivate();
    }
    return QMainWindow::event(event);
}

void TfrmMain::FormActivate() {
    // Maximises on the first activation only, so later activations keep any size the user chose.
    if (!m_activated) {
        m_activated = true;
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}
