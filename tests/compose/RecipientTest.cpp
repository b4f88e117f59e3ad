/*
 * Tests the recipients field together with the TfrmRecipient address book on the fixture's mail
 * store. Each test seeds four Recipient rows, with only Dora ticked, and makes the book the
 * field's chooser. Choosing runs the book modally, so answerBook queues a zero-delay timer that
 * ticks rows by name and closes the dialog once the modal loop is running. Results are checked in
 * the field, in the prompts asked and directly in the database through Peers::sql. One test holds
 * SQLite locks from a second connection to check the locked-database message and the recovery
 * afterwards.
 */
#include <QHeaderView>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "ComposeFixture.h"
#include "compose/TfrmRecipient.h"
#include "mailstore/RecipientTableModel.h"
#include "mailstore/SqlConnection.h"
#include "mailstore/SqlStatement.h"
#include "util/ShotwireError.h"

namespace {

class RecipientTest : public ComposeFixture {
  protected:
    void SetUp() override {
        // Carl's address has no '@', which drives the invalid-address warning. Dora is the only
        // row ticked at the start.
        Peers::sql(db(), QStringLiteral(
                             "INSERT INTO Recipient (Name, Address, Selected) VALUES "
                             "('Ann', 'ann@one.example', 0), ('Carl', 'carl at work', 0), "
                             "('Bob', 'bob@two.example', 0), ('Dora', 'dora@three.example', 1)"));
        recipients.setChooser(&book);
    }
    // Closes the next modal dialog with OK (or Cancel) after ticking rows by name.
    void answerBook(const QStringList& tick, bool ok) {
        // The timer fires only after the dialog's event loop starts, so the lambda acts on the
        // showing book. Every row is set, so any row not named is unticked. The writes go through
        // the model with CheckStateRole, as a click would.
        QTimer::singleShot(0, &book, [this, tick, ok] {
            RecipientTableModel* model = book.model();
            for (int row = 0; row < model->rowCount(); ++row) {
                const QString name = model->index(row, RecipientTableModel::Name).data().toString();
                model->setData(model->index(row, RecipientTableModel::Selected),
                               tick.contains(name) ? Qt::Checked : Qt::Unchecked,
                               Qt::CheckStateRole);
            }
            ok ? book.accept() : book.reject();
        });
    }
    QStringList textChanges;
    TfrmRecipient book{*store};
};

TEST_F(RecipientTest, TickedAddressesFillTheFieldInTableOrder) {
    QObject::connect(&recipients, &RecipientsField::textChanged,
                     [this](const QString& text) { textChanges << text; });
    // The rows are ticked as Bob then Ann, but the field text lists Ann first: the order comes
    // from the table, not from the tick order. textChanged fires once, with the whole list.
    answerBook({QStringLiteral("Bob"), QStringLiteral("Ann")}, true);
    ASSERT_TRUE(recipients.chooseRecipients());
    EXPECT_EQ(textChanges, QStringList{QStringLiteral("ann@one.example,bob@two.example")});
    ASSERT_EQ(recipients.recipients().size(), 2);
    EXPECT_EQ(recipients.recipients().at(1).address, QStringLiteral("bob@two.example"));
    // The ticks reached the table itself, where they stay between runs.
    EXPECT_EQ(Peers::sql(db(), QStringLiteral("SELECT group_concat(Name) FROM Recipient WHERE "
                                              "Selected ORDER BY ID")),
              QStringLiteral("Ann,Bob"));
}

TEST_F(RecipientTest, AnInvalidTickedAddressIsNamedAndLeftOut) {
    // The warning about Carl's address is answered with OK in advance; the address is quoted in
    // the text, and only Bob is kept.
    prompts.answer(Prompts::Button::Ok);
    answerBook({QStringLiteral("Carl"), QStringLiteral("Bob")}, true);
    ASSERT_TRUE(recipients.chooseRecipients());
    ASSERT_EQ(prompts.askedTexts().size(), 1);
    EXPECT_TRUE(prompts.askedTexts().first().contains(QStringLiteral("\"carl at work\"")));
    ASSERT_EQ(recipients.recipients().size(), 1);
    EXPECT_EQ(recipients.recipients().first().address, QStringLiteral("bob@two.example"));
}

TEST_F(RecipientTest, CancelKeepsTheListAndNothingTickedEmptiesIt) {
    answerBook({QStringLiteral("Ann")}, true);
    ASSERT_TRUE(recipients.chooseRecipients());
    // Cancel returns false and leaves the earlier list in place. OK with nothing ticked returns
    // true and empties the list.
    answerBook({QStringLiteral("Bob")}, false);
    EXPECT_FALSE(recipients.chooseRecipients());
    ASSERT_EQ(recipients.recipients().size(), 1);
    EXPECT_EQ(recipients.recipients().first().address, QStringLiteral("ann@one.example"));
    answerBook({}, true);
    ASSERT_TRUE(recipients.chooseRecipients());
    EXPECT_TRUE(recipients.recipients().isEmpty());
}

TEST_F(RecipientTest, NothingTickedMakesTheBuildAskAgain) {
    addTab(QStringLiteral("/d/one.sw"));
    // All rows are unticked so the build finds no recipients. Two OKs are queued, one for each
    // "Message recipients not defined." message.
    Peers::sql(db(), QStringLiteral("UPDATE Recipient SET Selected = 0"));
    prompts.answer(Prompts::Button::Ok);
    prompts.answer(Prompts::Button::Ok);
    // The first accept leaves nothing ticked, so the builder shows the book again. The nested
    // answerBook queues a timer for that second showing.
    QTimer::singleShot(0, &book, [this] {
        // OK with nothing ticked; the builder asks again and the user ticks Bob.
        book.accept();
        answerBook({QStringLiteral("Bob")}, true);
    });
    ASSERT_EQ(build(1, {QStringLiteral("S"), QString(), QString()}), true);
    EXPECT_EQ(prompts.askedTexts(),
              (QStringList{QStringLiteral("Message recipients not defined."),
                           QStringLiteral("Message recipients not defined.")}));
    EXPECT_EQ(Peers::sql(db(), QStringLiteral("SELECT Too FROM Outbox")),
              QStringLiteral("bob@two.example"));
}

TEST_F(RecipientTest, ClearRecipientsUnticksEveryRow) {
    // openTable loads the model first, so after ClearRecipients the model's row 3 (Dora, the only
    // ticked row) can be checked, as well as the table.
    book.openTable();
    book.ClearRecipients();
    EXPECT_EQ(Peers::sql(db(), QStringLiteral("SELECT COUNT(*) FROM Recipient WHERE Selected")),
              QStringLiteral("0"));
    EXPECT_EQ(book.model()->data(book.model()->index(3, RecipientTableModel::Selected),
                                 Qt::CheckStateRole),
              QVariant(Qt::Unchecked));
}

TEST_F(RecipientTest, ALockedAddressBookSaysSoAndWorksOnceTheLockIsGone) {
    struct Case {
        const char* what;
        const char* otherProgram;
        std::function<void()> work;
    };
    const std::vector<Case> cases = {
        {"opening the book while another program writes its changes out", "BEGIN EXCLUSIVE",
         [this] { book.openTable(); }},
        {"unticking every row while another program holds the write lock", "BEGIN IMMEDIATE",
         [this] { book.ClearRecipients(); }},
    };
    // A 50 ms busy timeout makes the store's connection give up on the lock quickly instead of
    // waiting.
    SqlStatement::run(store->database().handle(), QStringLiteral("PRAGMA busy_timeout = 50"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            SqlConnection other(db());
            // BEGIN EXCLUSIVE blocks readers too, so opening the book fails. BEGIN IMMEDIATE takes
            // only the write lock, so reading still works but unticking fails.
            SqlStatement::run(other.handle(), QString::fromLatin1(c.otherProgram));
            try {
                c.work();
                ADD_FAILURE() << "the locked book was used";
            } catch (const ShotwireError& e) {
                EXPECT_EQ(e.message(),
                          QStringLiteral("The mail database in %1 is locked by another program.")
                              .arg(store->dataFolder()));
            }
        }
        ASSERT_TRUE(book.openTable());
        ASSERT_EQ(book.model()->rowCount(), 4);
        EXPECT_EQ(book.model()->index(3, RecipientTableModel::Name).data().toString(),
                  QStringLiteral("Dora"));
    }
}

TEST_F(RecipientTest, GridShowsTheColumnsAndTheNavigatorEditsRows) {
    ASSERT_TRUE(book.openTable());
    EXPECT_EQ(book.windowTitle(), QStringLiteral("Add email recipients"));
    QTableView* grid = book.grid();
    EXPECT_TRUE(grid->isColumnHidden(RecipientTableModel::ID));
    QStringList captions;
    // The loop walks the columns in visual order and skips hidden ones, so the captions are what
    // the user sees: ID hidden, then Selected, Name and Address.
    for (int visual = 0; visual < 4; ++visual) {
        const int logical = grid->horizontalHeader()->logicalIndex(visual);
        if (!grid->isColumnHidden(logical)) {
            captions << book.model()->headerData(logical, Qt::Horizontal).toString();
        }
    }
    EXPECT_EQ(captions, (QStringList{"Selected", "Name", "Address"}));
    const QStringList buttons = {"bnFirst",  "bnPrior", "bnNext", "bnLast",   "bnInsert",
                                 "bnDelete", "bnEdit",  "bnPost", "bnCancel", "bnRefresh"};
    for (const QString& name : buttons) {
        QToolButton* button = book.findChild<QToolButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        EXPECT_FALSE(button->toolTip().isEmpty()) << name.toStdString();
    }
    auto* edName = book.findChild<QLineEdit*>(QStringLiteral("edName"));
    auto* edEmail = book.findChild<QLineEdit*>(QStringLiteral("edEmail"));
    // bnLast moves to Dora, the fourth row, and the edit boxes follow the current row.
    book.findChild<QToolButton*>(QStringLiteral("bnLast"))->click();
    EXPECT_EQ(edName->text(), QStringLiteral("Dora"));
    book.findChild<QToolButton*>(QStringLiteral("bnInsert"))->click();
    edName->setText(QStringLiteral("Eve"));
    edEmail->setText(QStringLiteral("eve@four.example"));
    // Posting saves the inserted row unticked. The row with the highest ID is read back to check
    // it.
    book.findChild<QToolButton*>(QStringLiteral("bnPost"))->click();
    EXPECT_EQ(Peers::sql(db(), QStringLiteral("SELECT Name || ' ' || Address || ' ' || Selected "
                                              "FROM Recipient ORDER BY ID DESC LIMIT 1")),
              QStringLiteral("Eve eve@four.example 0"));
    book.findChild<QToolButton*>(QStringLiteral("bnFirst"))->click();
    // Delete asks for confirmation, so Yes is queued first. bnFirst made Ann current, so Ann is
    // the row removed.
    prompts.answer(Prompts::Button::Yes);
    book.findChild<QToolButton*>(QStringLiteral("bnDelete"))->click();
    EXPECT_EQ(Peers::sql(db(), QStringLiteral("SELECT group_concat(Name) FROM Recipient")),
              QStringLiteral("Carl,Bob,Dora,Eve"));
}

}  // namespace
