/*
 * Declares the EMail page widget, which owns its header fields and mail text through Qt parenting
 * and hands them out by pointer for other classes to read and wire. Resizes of the header panel
 * reach the private layout methods through eventFilter.
 */
#pragma once

#include <QWidget>

class ButtonEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

// The first page of the page control: the mail header strip and the mail text below it.
class EmailPage : public QWidget {
    Q_OBJECT
  public:
    explicit EmailPage(QWidget* parent = nullptr);

    QComboBox* cbFrom() const { return m_cbFrom; }
    ButtonEdit* edTo() const { return m_edTo; }
    QLineEdit* edSubject() const { return m_edSubject; }
    QListWidget* lvAttachments() const { return m_lvAttachments; }
    ButtonEdit* edAttachments() const { return m_edAttachments; }
    QPlainTextEdit* Memo1() const { return m_memo; }
    QWidget* panel1() const { return m_panel; }

    // The three rows end at 48 + 21 = 69, leaving 2 pixels below the last row.
    static constexpr int kHeaderHeight = 71;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Panel1Resize();
    void FormResize();

    QWidget* m_panel;
    QLabel* m_lbFrom;
    QLabel* m_lbTo;
    QLabel* m_lbSubject;
    QLabel* m_lbAttachments;
    QComboBox* m_cbFrom;
    ButtonEdit* m_edTo;
    QLineEdit* m_edSubject;
    QListWidget* m_lvAttachments;
    ButtonEdit* m_edAttachments;
    QPlainTextEdit* m_memo;
};
