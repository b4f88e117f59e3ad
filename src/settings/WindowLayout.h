#pragma once

#include <QObject>
#include <QRect>
#include <QString>
#include <optional>

#include "settings/SettingsStore.h"

class QWidget;

// Window places kept in the sub-key "Common" under each window's layout key ("MainForm",
// "OutboxForm", ...). A value reads "200,flags,show,left,top,right,bottom"; anything else is
// ignored. A window is placed when it is shown and its place is written when it is hidden.
class WindowLayout : public QObject {
    Q_OBJECT
  public:
    enum class Kept { PositionAndSize, PositionOnly };

    struct Placement {
        int flags = 0;
        int showState = 1;  // 1 normal, 2 minimised, 3 maximised
        QRect normal;
    };

    // The store is not owned and must outlive this object.
    explicit WindowLayout(SettingsStore& store, QObject* parent = nullptr);

    // "Common/" + name: also where the mail windows keep splitter and column values.
    static QString commonKey(const QString& name);
    static QString format(const Placement& placement);
    static std::optional<Placement> parse(const QString& text);
    // The rectangle moved back inside the screen where it reaches past its right or bottom edge.
    static QRect keptOnScreen(const QRect& rect, const QRect& screen);

    // Applies the stored place now; false when there is none usable.
    bool restore(QWidget* window, const QString& layoutKey, Kept kept = Kept::PositionAndSize);
    void save(QWidget* window, const QString& layoutKey);
    // From now on the window is placed at each show and saved at each hide.
    void attach(QWidget* window, const QString& layoutKey, Kept kept = Kept::PositionAndSize);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    SettingsStore& m_store;
};
