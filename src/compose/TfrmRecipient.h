#pragma once

#include <QDialog>

#include "compose/RecipientChooser.h"

class QDataWidgetMapper;
class QLineEdit;
class QSqlError;
class QTableView;
class QToolButton;
class RecipientTableModel;
class TSWDM;

// The address book "Add email recipients": the Recipient table in a grid with its record
// navigator and the current row's "Name" and "Email"; OK hands back the ticked addresses.
class TfrmRecipient : public QDialog, public RecipientChooser {
    Q_OBJECT
  public:
    explicit TfrmRecipient(TSWDM& store, QWidget* parent = nullptr);
    ~TfrmRecipient() override;

    std::optional<QStringList> chooseRecipients(QWidget* parent) override;
    // Unticks every row (the address-book half of "New").
    void ClearRecipients();

    QTableView* grid() const { return m_grid; }
    RecipientTableModel* model() const { return m_model; }
    // Opens the table into the grid; false (the user told) when the store cannot be used.
    bool openTable();

  protected:
    // OK and Cancel both keep what was typed: edits belong to the table, not the dialog.
    void done(int result) override;

  private:
    // Writes the current row's edits to the table.
    void post();
    // Throws the failure as a sentence naming the data folder and what is wrong there.
    [[noreturn]] void fail(QSqlError error) const;
    void buildNavigator(class QHBoxLayout* row);
    void navigate(const QString& action);
    void moveTo(int row);
    int currentRow() const;

    TSWDM& m_store;
    RecipientTableModel* m_model = nullptr;
    QTableView* m_grid;
    QLineEdit* m_edName;
    QLineEdit* m_edEmail;
    QDataWidgetMapper* m_mapper;
    int m_row = 0;
};
