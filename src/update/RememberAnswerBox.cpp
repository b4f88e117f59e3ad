/*
 * Shows the update question with a don't-show-again check box, unless that box was ticked before,
 * in which case the stored answer is returned without asking. After each question that is shown,
 * both the tick and the answer are written and flushed at once.
 */
#include "update/RememberAnswerBox.h"

#include <QSettings>

#include "util/Prompts.h"

namespace {
const QString kDontShow = QStringLiteral("Update/DontShowThisMessageAgaing");
const QString kAnswer = QStringLiteral("Update/MsgDlgValue");
}  // namespace

RememberAnswerBox::RememberAnswerBox(QSettings& ini) : m_ini(ini) {}

bool RememberAnswerBox::dontShowAgain() const {
    // Written as "1" or "0"; any other number counts as its truth value, text as false.
    return m_ini.value(kDontShow).toString().trimmed().toInt() != 0;
}

int RememberAnswerBox::rememberedAnswer() const {
    // toInt gives 0 for a missing or non-numeric value, so settings without a stored answer yield
    // 0.
    return m_ini.value(kAnswer).toString().trimmed().toInt();
}

int RememberAnswerBox::ask(const QString& question) {
    if (dontShowAgain()) {
        return rememberedAnswer();
    }
    bool dontShow = false;
    const Prompts::Button button = Prompts::instance().messageWithCheckBox(
        {Prompts::Kind::Confirmation,
         QString(),
         question,
         {Prompts::Button::Yes, Prompts::Button::No},
         Prompts::Button::Yes},
        QStringLiteral("&Don't show this message again on start-up."), dontShow);
    // Any button other than Yes counts as No (7).
    const int answer = button == Prompts::Button::Yes ? kYes : kNo;
    m_ini.setValue(kDontShow, dontShow ? QStringLiteral("1") : QStringLiteral("0"));
    m_ini.setValue(kAnswer, answer);
    m_ini.sync();
    return answer;
}
