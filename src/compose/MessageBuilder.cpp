#include "compose/MessageBuilder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include "annotate/TImagePages.h"
#include "annotate/TImageTab.h"
#include "compose/ArchiveName.h"
#include "compose/AttachmentList.h"
#include "compose/JpegNames.h"
#include "compose/RecipientsField.h"
#include "compose/SenderSetup.h"
#include "mailstore/TSWDM.h"
#include "settings/Settings.h"
#include "util/Paths.h"
#include "util/Prompts.h"
#include "util/ShotwireError.h"
#include "util/TempFolder.h"
#include "util/WaitCursor.h"

namespace {

const QString kSfxFailed =
    QStringLiteral("Unable to create SFX archive. Make sure ztv_zip.sfx is in the program folder.");

// Format 3 ("Viewer") only arrives from a stored setting and attaches a zip.
int effectiveFormat(int format) {
    return format == 0 || format == 2 ? format : 1;
}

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
      m_stubFolder(QCoreApplication::applicationDirPath()) {
    connect(&m_packaging, &ImagePackaging::ZIPProgress, this,
            [this](int, int byArchive) { emit progress(byArchive); });
    connect(&m_watcher, &QFutureWatcher<PackagingResult>::finished, this, &MessageBuilder::packed);
}

MessageBuilder::~MessageBuilder() {
    m_watcher.waitForFinished();
}

void MessageBuilder::bnSendClick(int tag, const MailFields& fields) {
    if (m_building) {
        return;
    }
    const EmailAccountType& account = m_settings.accounts().editorFields();
    if (account.FromEmail.isEmpty() || account.SMTPServer.isEmpty()) {
        m_prompts.error(account.FromEmail.isEmpty() ? QStringLiteral("Enter Your Email Address.")
                                                    : QStringLiteral("Enter SMTP server name."));
        if (m_senderSetup) {
            m_senderSetup->CheckSMTPandFrom();
        }
        return;
    }
    const int tabs = m_pages.TabCount();
    if (tabs == 0) {
        m_prompts.error(QStringLiteral("There are no images to send."));
        return;
    }
    int kind = 2;
    if (tabs >= 2) {
        kind = tag == 2 ? 2 : 1;
        if (kind == 2 && m_pages.EmailPageActive()) {
            m_prompts.error(
                QStringLiteral("You need to select the tab of the image you want to send."));
            return;
        }
    } else {
        m_pages.ActivateTab(0);
    }
    m_openOutbox = true;
    if (!BuildMessage(kind, fields)) {
        m_openOutbox = false;
    }
}

bool MessageBuilder::BuildMessage(int kind, const MailFields& fields) {
    if (m_building || !senderReady()) {
        return false;
    }
    const EmailAccountType& account = m_settings.accounts().editorFields();
    m_message.from = {account.FromName, account.FromEmail};
    if (!recipientsReady()) {
        return false;
    }
    m_message.recipients = m_recipients.recipients();
    return startPackaging(kind, fields);
}

bool MessageBuilder::senderReady() {
    while (m_settings.accounts().editorFields().FromEmail.isEmpty()) {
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
        if (!m_recipients.edRecipientsButtonClick(m_dialogParent)) {
            return false;
        }
    }
    return true;
}

bool MessageBuilder::startPackaging(int kind, const MailFields& fields) {
    QList<TImageTab*> tabs;
    if (kind == 1) {
        for (int i = 0; i < m_pages.TabCount(); ++i) {
            tabs.append(&m_pages.Tab(i));
        }
    } else if (TImageTab* current = m_pages.CurrentTab()) {
        tabs.append(current);
    }
    if (tabs.isEmpty()) {
        return false;
    }
    setBuilding(true);
    m_fields = fields;
    // From here the clean-up runs however the build ends.
    const QString base = m_tempFolder.isEmpty() ? TempFolder::TempFolderPath() : m_tempFolder;
    m_folder = std::make_unique<QTemporaryDir>(Paths::IncludeBackslash(base) +
                                               QStringLiteral("message-XXXXXX"));
    PackagingRequest request;
    QStringList documents;
    for (TImageTab* tab : tabs) {
        request.pictures.append(tab->Image);
        documents.append(tab->FileName);
    }
    request.names = JpegNames::UniqueJpegNames(documents);
    request.quality = m_settings.jpegQuality();
    const int format = effectiveFormat(m_settings.values().format);
    try {
        if (!m_folder->isValid()) {
            throw ShotwireError(m_folder->errorString());
        }
        request.folder = m_folder->path();
        if (format > 0) {
            request.zipPath = ArchiveName::archivePath(request.folder, fields.subject);
            emit statusText(QStringLiteral("Zipping..."));
        }
        if (format == 2) {
            request.sfxTarget = Paths::ReplaceExtension(request.zipPath, QStringLiteral("exe"));
            request.stubPath =
                Paths::IncludeBackslash(m_stubFolder) + QStringLiteral("ztv_zip.sfx");
        }
    } catch (const ShotwireError& e) {
        cleanUp();
        m_prompts.error(e.message());
        end(false);
        return true;
    }
    m_cursor = std::make_unique<WaitCursor>();
    m_watcher.setFuture(m_packaging.start(request));
    return true;
}

void MessageBuilder::packed() {
    const PackagingResult result = m_watcher.result();
    bool completed = true;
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
    const bool openOutbox = std::exchange(m_openOutbox, false) && completed;
    emit finished(completed);
    if (openOutbox) {
        emit outboxRequested();
    }
}

void MessageBuilder::storeMessage(const PackagingResult& result) {
    QList<MailPart> parts;
    const QStringList made = result.archive.isEmpty() ? result.jpegs : QStringList{result.archive};
    for (const QString& file : made) {
        parts.append({MailPart::Kind::TemporaryAttachment, file, QFileInfo(file).fileName(), {}});
    }
    for (const QString& path : AttachmentList::existingFiles(m_fields.attachments)) {
        parts.append({MailPart::Kind::Attachment, path, path, {}});
    }
    m_message.parts = parts;
    m_message.subject = m_fields.subject;
    m_message.body = bodyLines(m_fields.text, m_settings.accounts().editorFields().Signature);
    emit drawModeRequested();
    // The files are read into the database on the store's worker; the packaging folder stays
    // until then, and the window paints meanwhile.
    m_store.storeMessageThen(
        TSWDM::MailTable::Outbox, m_message, this,
        [this](std::optional<qint64> id, const QString& failure) {
            if (id) {
                emit messageStored(*id);
            } else {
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
    QStringList lines = textLines(text);
    lines += textLines(signature);
    lines.append(QString());
    return lines;
}

void MessageBuilder::cleanUp() {
    emit statusText(QString());
    m_folder.reset();  // the JPEGs and archives of this message with their folder
    m_cursor.reset();
    setBuilding(false);
}

void MessageBuilder::setBuilding(bool building) {
    if (m_building != building) {
        m_building = building;
        emit busyChanged(building);
    }
}
