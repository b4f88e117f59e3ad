#pragma once

#include <QString>

class QSettings;

// The update question with the box "&Don't show this message again on start-up.": once the
// box was ticked, the answer given then is taken without asking. Both live in "shotwire.ini",
// section "Update".
class RememberAnswerBox {
  public:
    static constexpr int kYes = 6;
    static constexpr int kNo = 7;

    // `ini` is the program's "shotwire.ini"; not owned.
    explicit RememberAnswerBox(QSettings& ini);

    // Yes (6), No (7), or the remembered answer (0 when none was kept).
    int ask(const QString& question);

  private:
    bool dontShowAgain() const;
    int rememberedAnswer() const;

    QSettings& m_ini;
};
