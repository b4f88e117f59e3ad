#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "mail/MailMessage.h"

class Prompts;
class QWidget;
class RecipientChooser;

// The message's recipient list and the "&To:" field's text. Only the address book fills the
// list; text typed into the field does not reach the message.
class RecipientsField : public QObject {
    Q_OBJECT
  public:
    explicit RecipientsField(Prompts& prompts, QObject* parent = nullptr);

    // The address book (not owned); without one the list cannot be filled.
    void setChooser(RecipientChooser* chooser) { m_chooser = chooser; }
    const QList<MailAddress>& recipients() const { return m_recipients; }

    // Opens the address book; on OK rebuilds the list from the ticked rows. False when the
    // user cancelled (the asking command ends silently). A ticked address the server would
    // refuse is named to the user and left out.
    bool chooseRecipients(QWidget* parent = nullptr);
    // "New": the list and the field are emptied.
    void clear();

    // The field's text: the addresses joined by "," without spaces.
    static QString fieldText(const QStringList& addresses);

  signals:
    void textChanged(const QString& text);

  private:
    void tellInvalid(const QStringList& addresses) const;

    Prompts& m_prompts;
    RecipientChooser* m_chooser = nullptr;
    QList<MailAddress> m_recipients;
};
