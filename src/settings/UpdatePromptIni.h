#pragma once

#include <QSettings>
#include <memory>

// "shotwire.ini", section "Update": whether the update question is still asked and the answer
// given to it last (6 Yes, 7 No). The file sits next to the program's settings.
class UpdatePromptIni {
  public:
    static constexpr int kYes = 6;
    static constexpr int kNo = 7;

    // The user's "shotwire.ini"; tests hand in their own file.
    UpdatePromptIni();
    explicit UpdatePromptIni(std::unique_ptr<QSettings> ini);

    bool dontShowAgain() const;
    void setDontShowAgain(bool dontShow);
    // nullopt when missing or not a number.
    std::optional<int> msgDlgValue() const;
    void setMsgDlgValue(int value);
    bool flush();

  private:
    std::unique_ptr<QSettings> m_ini;
};
