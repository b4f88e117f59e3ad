#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// A text field with a small button at its right end that opens a picker.
class ButtonEdit : public QWidget {
    Q_OBJECT
  public:
    explicit ButtonEdit(QWidget* parent = nullptr);

    QLineEdit* edit() const { return m_edit; }
    QToolButton* button() const { return m_button; }
    QString text() const;
    void setText(const QString& text);

  signals:
    void buttonClicked();

  private:
    QLineEdit* m_edit;
    QToolButton* m_button;
};
