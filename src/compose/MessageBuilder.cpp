/*
 * Drives a send from its checks to storage. queueMessage checks the sending account and the tab
 * choice, buildMessage confirms the sender and recipients, and startPackaging opens the run's
 * folder and sets the output format. The PackagingRun then works in the background until packed
 * arrives. A good result becomes a MailMessage stored in the Outbox asynchronously. Each started
 * build ends through cleanUp, which clears the status and closes the run, and then end, which
 * emits finished and, for a send started by queueMessage, outboxRequested.
 */
#include "compose/MessageBuilder.h"

#include <QFileInfo>

#include "annotate/TImagePages.h"
#include "annotate/TImageTab.h"
#include "compose/ArchiveName.h"
#include "compose/AttachmentList.h"
#include "compose/ComposeLog.h"
#include "compose/RecipientsField.h"
#include "compose/SenderSetup.h"
#include "mailstore/TSWDM.h"
#include "settings/Settings.h"
#include "util/Paths.h"
#include "util/Prompts.h"
#include "util/ShotwireError.h"

namespace {

const QString kSfxFailed =
    QStringLiteral("Unable to create SFX archive. Make sure ztv_zip.sfx is in the program folder.");

// Text with CR LF, "\n" or mixed breaks reaches TSWDM::bodyLines with CR LF only; "a\r\nb\nc"
// becomes "a\r\nb\r\nc".
QStringList textLines(const QString& text) {
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return TSWDM::bodyLines(lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
}

}  // namespace

MessageBuilder::MessageBuilder(TImagePages& pages, RecipientsField& recipients, Settings& settings,
                               TSWDM& store, Prompts& prompts, QObject* parent)
    : QObject(parent),
      m_pages(pages),
      m_recipients(recipients),
      m_settings(settings),
      m_store(store),
      m_prompts(prompts),
      m_run(pages, settings, QStringLiteral("message")) {
    connect(&m_run, &PackagingRun::progress, this, &MessageBuilder::progress);
    connect(&m_run, &PackagingRun::busyChanged, this, &MessageBuilder::busyChanged);
    connect(&m_run, &PackagingRun::packed, this, &MessageBuilder::packed);
}

MessageBuilder::~MessageBuilder() = default;

void MessageBuilder::queueMessage(int tag, const MailFields& fields) {
    // A command that arrives during a running build is ignored.
    if (isBuilding()) {
        return;
    }
    const EmailAccountType& account = m_settings.accounts().sendingAccount();
    // The message names the missing address first; CheckSMTPandFrom is offered, but the command
    // stops either way.
    if (account.FromEmail.isEmpty() || account.SMTPServer.isEmpty()) {
        m_prompts.error(account.FromEmail.isEmpty() ? QStringLiteral("Enter Your Email Address.")
                                                    : QStringLiteral("Enter SMTP server name."));
        if (m_senderSetup) {
            m_senderSetup->CheckSMTPandFrom();
        }
        return;
    }
    const int tabs = m_pages.tabCount();
    if (tabs == 0) {
        m_prompts.error(QStringLiteral("There are no images to send."));
        return;
    }
    PackagingRun::Tabs chosen = PackagingRun::Tabs::Current;
    // With two or more tabs, tag 2 picks the current tab and any other tag picks all of them. With
    // one tab, that tab is activated so that Current refers to it.
    if (tabs >= 2) {
        chosen = tag == 2 ? PackagingRun::Tabs::Current : PackagingRun::Tabs::All;
        if (chosen == PackagingRun::Tabs::Current && m_pages.emailPageActive()) {
            m_prompts.error(
                QStringLiteral("You need to select the tab of the image you want to send."));
            return;
        }
    } else {
        m_pages.activateTab(0);
    }
    // Set before buildMessage, because end can run inside it when opening the folder fails;
    // cleared again when no build started, since no finished signal follows then.
    m_openOutbox = true;
    if (!buildMessage(chosen, fields)) {
        m_openOutbox = false;
    }
}

bool MessageBuilder::buildMessage(PackagingRun::Tabs tabs, const MailFields& fields) {
    if (isBuilding() || !senderReady()) {
        return false;
    }
    const EmailAccountType& account = m_settings.accounts().sendingAccount();
    m_message.from = {account.FromName, account.FromEmail};
    if (!recipientsReady()) {
        return false;
    }
    m_message.recipients = m_recipients.recipients();
    return startPackaging(tabs, fields);
}

bool MessageBuilder::senderReady() {
    // Asks again for as long as the address stays empty, and stops when there is no setup or the
    // user cancels the editor.
    while (m_settings.accounts().sendingAccount().FromEmail.isEmpty()) {
        m_prompts.error(QStringLiteral("\"Email address\" field not defined."));
        if (!m_senderSetup || !m_senderSetup->editSenderAddress()) {
            return false;
        }
    }
    return true;
}

bool MessageBuilder::recipientsReady() {
    while (m_recipients.recipients().isEmpty()) {
        m_prompts.error(QStringLiteral("Message recipients not defined."));
        if (!m_recipients.chooseRecipients(m_dialogParent)) {
            return false;
        }
    }
    return true;
}

bool MessageBuilder::startPackaging(PackagingRun::Tabs tabs, const MailFields& fields) {
    PackagingRequest request = m_run.requestFromTabs(tabs, &TImageTab::FileName);
    // With no pictures, nothing is opened, so no finished signal follows.
    if (request.pictures.isEmpty()) {
        return false;
    }
    // The build keeps its own copy, so edits on the page during packaging do not reach this
    // message.
    m_fields = fields;
    // From here the clean-up runs however the build ends.
    try {
        const QString folderError = m_run.open(request);
        if (!folderError.isEmpty()) {
            throw ShotwireError(folderError);
        }
        aim(request);
    } catch (const ShotwireError& e) {
        cleanUp();
        m_prompts.error(e.message());
        end(false);
        // True because the build had started, and finished has already been emitted through end.
        return true;
    }
    // Starts only after aim has filled in the archive paths of the request.
    m_run.start(request);
    return true;
}

// The message's files as the stored "Format" asks: JPEGs, a zip named after the subject, or
// a self-extracting file beside it.
void MessageBuilder::aim(PackagingRequest& request) {
    const PackagingRun::Format format = PackagingRun::formatOfSetting(m_settings.values().format);
    // For JPEGs the request gets no zip path; every other format zips, and the self-extracting
    // format adds an .exe beside the zip built from the stub.
    if (format == PackagingRun::Format::Jpegs) {
        return;
    }
    request.zipPath = ArchiveName::archivePath(request.folder, m_fields.subject);
    emit statusText(QStringLiteral("Zipping..."));
    if (format == PackagingRun::Format::SelfExtracting) {
        request.sfxTarget = Paths::ReplaceExtension(request.zipPath, QStringLiteral("exe"));
        request.stubPath = m_run.stubPath();
    }
}

void MessageBuilder::packed(const PackagingResult& result) {
    bool completed = true;
    // A packaging error makes the build count as not completed, so end emits finished(false) and
    // no Outbox request.
    if (!result.error.isEmpty()) {
        completed = false;
        cleanUp();
        m_prompts.error(result.error);
    } else if (result.sfxFailed) {
        cleanUp();
        m_prompts.error(kSfxFailed);
    } else {
        storeMessage(result);  // cleans up and ends once the store has the message
        return;
    }
    end(completed);
}

void MessageBuilder::end(bool completed) {
    // exchange clears the flag in every case, so only a completed build started by queueMessage
    // requests the Outbox.
    const bool openOutbox = std::exchange(m_openOutbox, false) && completed;
    emit finished(completed);
    if (openOutbox) {
        emit outboxRequested();
    }
}

void MessageBuilder::storeMessage(const PackagingResult& result) {
    QList<MailPart> parts;
    // An archive replaces the JPEGs when one was made. Made files are temporary attachments shown
    // by file name; user attachments keep their full path and are included only if the file
    // exists.
    const QStringList made = result.archive.isEmpty() ? result.jpegs : QStringList{result.archive};
    for (const QString& file : made) {
        parts.append({MailPart::Kind::TemporaryAttachment, file, QFileInfo(file).fileName(), {}});
    }
    for (const QString& path : AttachmentList::existingFiles(m_fields.attachments)) {
        parts.append({MailPart::Kind::Attachment, path, path, {}});
    }
    m_message.parts = parts;
    m_message.subject = m_fields.subject;
    m_message.body = bodyLines(m_fields.text, m_settings.accounts().sendingAccount().Signature);
    emit drawModeRequested();
    // The files are read into the database on the store's worker; the packaging folder stays
    // until then, and the window paints meanwhile.
    m_store.storeMessageThen(
        TSWDM::MailTable::Outbox, m_message, this,
        [this](std::optional<qint64> id, const QString& failure) {
            if (id) {
                emit messageStored(*id);
            } else {
                qCWarning(lcCompose).noquote() << "not queued:" << failure;
                // Nothing on the page is cleared by a build, so a second
                // try needs no typing again.
                m_prompts.error(QStringLiteral("The message was not queued in the "
                                               "Outbox.\r") +
                                failure);
            }
            cleanUp();
            end(id.has_value());
        });
}

QStringList MessageBuilder::bodyLines(const QString& text, const QString& signature) {
    // The lines come in this order: the mail text, then the signature, then one empty line.
    QStringList lines = textLines(text);
    lines += textLines(signature);
    lines.append(QString());
    return lines;
}

void MessageBuilder::cleanUp() {
    emit statusText(QString());
    // The empty status text clears the "Zipping..." shown by aim.
    m_run.close();  // the JPEGs and archives of this message with their folder
}
