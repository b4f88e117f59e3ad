/*
 * Runs the message view. It shows a stored row's subject and text for editing, beside a scrolling
 * column of thumbnails for the message's pictures. After the first show, FormShow reads the row,
 * then asks the store to load the message. The message goes to ThumbnailLoader, whose signals add
 * thumbnails one at a time, pass the notes and release the message's files once gathering ends,
 * and then report completion. Double-clicking a thumbnail opens TImageViewForm in a loop, so
 * Previous and Next walk the pictures. Ok writes edits back, while Cancel and Esc restore the last
 * values and close.
 */
#include "viewer/TfrmEditMessage.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <cmath>

#include "documents/JpegCodec.h"
#include "mailstore/ReleaseMessage.h"
#include "util/CommandGuard.h"
#include "util/Prompts.h"
#include "util/ShotwireError.h"
#include "viewer/TImageViewForm.h"
#include "viewer/ThumbnailJob.h"
#include "viewer/ThumbnailLoader.h"
#include "viewer/ThumbnailWidget.h"
#include "viewer/WorkBudget.h"

namespace {

// The design-time places the window starts from; FormResize keeps the ratio from then on.
constexpr int kMargin = 8;
constexpr int kTop = 54;
// Height below the memo and box kept for the buttons. The buttons sit 8 px above the bottom and
// are 25 px high, so their top is 33 px up, leaving an 8 px gap under the memo.
constexpr int kStrip = 41;
constexpr int kMemoWidth = 250;
constexpr int kBoxLeft = 267;
constexpr int kBoxWidth = 204;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kThumbMargin = 5;

QLabel* NewLabel(const QString& text, QWidget* parent, QRect place) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(place);
    return label;
}

}  // namespace

// buildControls comes before FormCreate because FormCreate measures the placed controls.
// FormResize depends on those measurements.
TfrmEditMessage::TfrmEditMessage(TSWDM& store, TSWDM::MailTable table, qint64 id, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint),
      m_store(store),
      m_row(store.database().handle(), table, id),
      m_table(table),
      m_id(id) {
    setWindowTitle(QStringLiteral("Message View"));
    setObjectName(QStringLiteral("TfrmEditMessage"));
    setAccessibleName(QStringLiteral("Message View"));
    setMinimumSize(300, 200);
    buildControls();
    resize(kClientWidth, kClientHeight);
    FormCreate();
    m_loader = new ThumbnailLoader(this);
    connect(m_loader, &ThumbnailLoader::imageReady, this, &TfrmEditMessage::addImage);
    connect(m_loader, &ThumbnailLoader::gathered, this, &TfrmEditMessage::imagesGathered);
    connect(m_loader, &ThumbnailLoader::finished, this, &TfrmEditMessage::imagesDone);
    // ArrangeTimerTimer stops the timer, and FormResize restarts it, so the thumbnails are
    // rearranged once, one second after the last resize.
    ArrangeTimer.setInterval(1000);
    connect(&ArrangeTimer, &QTimer::timeout, this, &TfrmEditMessage::ArrangeTimerTimer);
    ArrangeTimer.start();
}

TfrmEditMessage::~TfrmEditMessage() {
    // The workers still running finish before the pictures they belong to go away.
    delete m_loader;
    m_loader = nullptr;
    // Closed before the attachments were gathered: their files are released here.
    releaseMessage(Msg);
}

void TfrmEditMessage::buildControls() {
    // The memo and the box both run from kTop down to kStrip above the bottom.
    const int bottom = kClientHeight - kStrip;
    QLabel* subject = NewLabel(QStringLiteral("Subject:"), this, QRect(kMargin, 11, 50, 16));
    DBEdit1 = new QLineEdit(this);
    subject->setBuddy(DBEdit1);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setAccessibleName(QStringLiteral("Subject"));
    DBEdit1->setGeometry(60, 8, kClientWidth - 60 - kMargin, 21);
    QLabel* text = NewLabel(QStringLiteral("Message text:"), this, QRect(kMargin, 36, 120, 16));
    DBMemo1 = new QPlainTextEdit(this);
    text->setBuddy(DBMemo1);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setAccessibleName(QStringLiteral("Message text"));
    DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBMemo1->setGeometry(kMargin, kTop, kMemoWidth, bottom - kTop);
    lblImages = NewLabel(QStringLiteral("Images:"), this, QRect(kBoxLeft, 36, 120, 16));
    lblImages->setObjectName(QStringLiteral("lblImages"));
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setAccessibleName(QStringLiteral("Images"));
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setBackgroundRole(QPalette::ToolTipBase);
    ScrollBox1->setGeometry(kBoxLeft, kTop, kBoxWidth, bottom - kTop);
    m_thumbnailBox = new QWidget;
    m_thumbnailBox->setObjectName(QStringLiteral("Thumbnails"));
    m_thumbnailBox->setAccessibleName(QStringLiteral("Thumbnails"));
    ScrollBox1->setWidget(m_thumbnailBox);
    bnOK = new QPushButton(QStringLiteral("&Ok"), this);
    bnOK->setObjectName(QStringLiteral("bnOK"));
    bnOK->setAccessibleName(QStringLiteral("Ok"));
    // Ok stays disabled until DBMemo1Change sees a user edit.
    bnOK->setEnabled(false);
    bnOK->setAutoDefault(false);
    bnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    bnCancel->setObjectName(QStringLiteral("bnCancel"));
    bnCancel->setAccessibleName(QStringLiteral("Cancel"));
    bnCancel->setAutoDefault(false);
    connect(bnOK, &QPushButton::clicked, this, &TfrmEditMessage::bnOKClick);
    connect(bnCancel, &QPushButton::clicked, this, &TfrmEditMessage::bnCancelClick);
    // The text and the subject share one handler, so an edit to either enables Ok.
    connect(DBMemo1, &QPlainTextEdit::textChanged, this, &TfrmEditMessage::DBMemo1Change);
    connect(DBEdit1, &QLineEdit::textChanged, this, &TfrmEditMessage::DBMemo1Change);
}

// The measurements the layout keeps: the scroll box's frame, the gap beside the text and the
// margin at the right edge.
void TfrmEditMessage::FormCreate() {
    // frameWidth is per side, so it is doubled. With the design places, the gap is 267 - (8 + 250)
    // = 9.
    m_frameWidth = 2 * ScrollBox1->frameWidth();
    m_gap = ScrollBox1->x() - (DBMemo1->x() + DBMemo1->width());
    m_rightMargin = kClientWidth - (ScrollBox1->x() + ScrollBox1->width());
}

void TfrmEditMessage::setReadOnly() {
    m_readOnly = true;
    DBEdit1->setReadOnly(true);
    DBMemo1->setReadOnly(true);
    bnOK->hide();
    bnCancel->setText(QStringLiteral("&Close"));
    bnCancel->setAccessibleName(QStringLiteral("Close"));
}

void TfrmEditMessage::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int bottom = height() - kStrip;
    // Each size is kept at zero or more for a window squeezed below the controls' places.
    DBEdit1->resize(std::max(0, width() - DBEdit1->x() - kMargin), DBEdit1->height());
    DBMemo1->resize(DBMemo1->width(), std::max(0, bottom - kTop));
    ScrollBox1->resize(ScrollBox1->width(), std::max(0, bottom - kTop));
    // The buttons are pinned to the bottom right, with Ok 6 px to the left of Cancel.
    const int buttonTop = height() - 8 - kButtonHeight;
    bnCancel->setGeometry(width() - kMargin - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight);
    bnOK->setGeometry(bnCancel->x() - 6 - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight);
    // Runs last because it keeps the memo and box heights just set above and only changes their
    // widths.
    FormResize();
}

void TfrmEditMessage::FormResize() {
    // The width is split 55 to 45 with truncation. For an available width of 501, the memo gets
    // 275 and the box 225, so one pixel is lost.
    const int available = width() - m_gap - m_rightMargin - DBMemo1->x();
    DBMemo1->resize(static_cast<int>(available * 0.55), DBMemo1->height());
    const int left = DBMemo1->x() + DBMemo1->width() + m_gap;
    ScrollBox1->setGeometry(left, ScrollBox1->y(), static_cast<int>(available * 0.45),
                            ScrollBox1->height());
    lblImages->move(left, lblImages->y());
    // Restarting pushes the arrangement back, so a drag resize does not rearrange the thumbnails
    // at every step.
    ArrangeTimer.stop();
    ArrangeTimer.start();
}

void TfrmEditMessage::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // FormShow runs only on the first show, not when the window is shown again after being
    // minimised.
    if (!m_shown) {
        m_shown = true;
        // Gathering starts once the window is on screen, so it answers from the first moment.
        QMetaObject::invokeMethod(this, &TfrmEditMessage::FormShow, Qt::QueuedConnection);
    }
}

void TfrmEditMessage::FormShow() {
    try {
        // A row that has gone shows the error and closes before any message load starts.
        loadRow();
    } catch (const ShotwireError& e) {
        Prompts::instance().error(e.message());
        reject();
        return;
    }
    // The attachments come off the database on the store's worker; the window paints and
    // the text can be read meanwhile.
    setCursor(Qt::BusyCursor);
    m_store.loadMessageThen(m_table, m_id, this, [this](MailMessage loaded, const QString& error) {
        unsetCursor();
        if (!error.isEmpty()) {
            // The files from a failed load are released before the window closes.
            releaseMessage(loaded);
            Prompts::instance().error(error);
            reject();
            return;
        }
        // Msg holds the loaded files until imagesGathered has them in memory.
        Msg = std::move(loaded);
        gatherImages();
        // Sizes the empty thumbnail box before any thumbnail has arrived.
        ArrangeImages();
    });
}

void TfrmEditMessage::loadRow() {
    m_row.read();
    // m_filling hides these programmatic changes from DBMemo1Change, so loading never enables Ok.
    m_filling = true;
    DBEdit1->setText(m_row.subject());
    DBMemo1->setPlainText(m_row.text());
    m_filling = false;
    m_editing = false;
}

void TfrmEditMessage::gatherImages() {
    // The width passed here is the box's width when loading starts; ArrangeImages later places
    // each widget at the current width.
    m_loader->start(Msg, thumbnailWidth());
    m_started = true;
}

void TfrmEditMessage::imagesGathered(const QStringList& notes, bool browseForward) {
    // Only ever set to true here; only a viewer can turn browsing back to Previous.
    if (browseForward) {
        BrowseForward = true;
    }
    // Everything is in memory now; the files the load made go at once.
    releaseMessage(Msg);
    for (const QString& note : notes) {
        Prompts::instance().error(note);
    }
}

void TfrmEditMessage::imagesDone() {
    if (m_loader->budgetSpent()) {
        // The limit is shown in whole megabytes, rounded down by integer division.
        Prompts::instance().error(
            QStringLiteral("Unpacking the archives of this message stopped after %1 MB; the "
                           "pictures after that are not shown.")
                .arg(WorkBudget::kMessageBytes / (1024 * 1024)));
    }
    emit imagesShown();
}

bool TfrmEditMessage::imagesComplete() const {
    // False before gatherImages has run, whatever state the loader reports.
    return m_started && m_loader->isFinished();
}

void TfrmEditMessage::addImage(const DecodedImage& image) {
    // m_thumbnails, ImageNames and m_pictures are appended together, so one number indexes all
    // three.
    const int number = static_cast<int>(m_thumbnails.size());
    // Created as a child of the box in arrival order, so its place among the box's children equals
    // its number; ArrangeImages checks this.
    auto* thumbnail = new ThumbnailWidget(image.thumbnail, image.fullSize, number, m_thumbnailBox);
    connect(thumbnail, &ThumbnailWidget::doubleClicked, this, &TfrmEditMessage::ShowImageViewer);
    m_thumbnails << thumbnail;
    ImageNames << image.source.name;
    m_pictures << image.source;
    ArrangeImages();
    thumbnail->show();
}

int TfrmEditMessage::thumbnailWidth() const {
    // Example: a 204 px box with a 2 px frame in all and a 17 px scroll bar gives 175; the 10 px
    // covers kThumbMargin on each side.
    return ScrollBox1->width() - m_frameWidth - style()->pixelMetric(QStyle::PM_ScrollBarExtent) -
           10;
}

void TfrmEditMessage::ArrangeTimerTimer() {
    ArrangeTimer.stop();
    ArrangeImages();
}

void TfrmEditMessage::ArrangeImages() {
    const int width = std::max(1, thumbnailWidth());
    const QList<ThumbnailWidget*> children =
        m_thumbnailBox->findChildren<ThumbnailWidget*>(Qt::FindDirectChildrenOnly);
    int y = kThumbMargin;
    for (ThumbnailWidget* thumbnail : m_thumbnails) {
        const int number = thumbnail->number();
        // Any mismatch between number and child order stops the arrangement with an error instead
        // of placing widgets wrongly.
        if (number >= children.size() || children[number] != thumbnail) {
            Prompts::instance().error(QStringLiteral("Internal error"));
            return;
        }
        const QSize full = thumbnail->fullSize();
        // The height keeps the full picture's ratio: a width of 175 for a 4000 x 3000 picture
        // gives 131.25, which rounds to 131.
        const int height = static_cast<int>(
            std::lround(static_cast<double>(width) * full.height() / full.width()));
        thumbnail->setGeometry(kThumbMargin, y, width, height);
        y += height + kThumbMargin;
    }
    // The box scrolls its content, so positions count from the content's top.
    m_thumbnailBox->resize(ScrollBox1->viewport()->width(), y);
}

// "IMG_01.jpg" is shown as "Image View - IMG_01"; other extensions are kept.
QString TfrmEditMessage::viewerCaption(const QString& name) {
    QString shown = name;
    if (shown.endsWith(QLatin1String(".JPG"), Qt::CaseInsensitive)) {
        shown.chop(4);
    }
    return QStringLiteral("Image View - ") + shown;
}

// Each stepped viewer is followed by a new one on the chosen picture, until a viewer closes
// without a step.
void TfrmEditMessage::ShowImageViewer(int number) {
    int current = number;
    while (showViewerOnce(current)) {
    }
}

// One viewer on picture `current`; true when the user stepped, with `current` the new one.
bool TfrmEditMessage::showViewerOnce(int& current) {
    // Also stops the loop for a number outside the current pictures.
    if (current < 0 || current >= m_thumbnails.size()) {
        return false;
    }
    QImage picture;
    // The full picture is decoded afresh for each viewer; when RunGuarded reports failure, no
    // viewer opens and the loop ends.
    if (!RunGuarded([&] {
            picture = JpegCodec::decode(ThumbnailJob::pictureBytes(m_pictures[current]));
        })) {
        return false;
    }
    TImageViewForm viewer(this);
    viewer.setPicture(picture);
    // Drops this copy, so during exec the picture is held only by the viewer.
    picture = QImage();
    viewer.setWindowTitle(viewerCaption(ImageNames[current]));
    viewer.ViewIndex = current;
    viewer.MaxIndex = static_cast<int>(m_thumbnails.size()) - 1;
    // Direction 0 means Next and 1 means Previous, as the viewer expects.
    viewer.Direction = BrowseForward ? 0 : 1;
    viewer.exec();
    // The viewer's direction carries on to the next viewer and to later double-clicks.
    BrowseForward = viewer.Direction == 0;
    // An unchanged index means the viewer was closed by Close, Esc or the window's close button;
    // the step buttons at an end do not close it.
    if (viewer.ViewIndex == current) {
        return false;
    }
    current = viewer.ViewIndex;
    return true;
}

void TfrmEditMessage::DBMemo1Change() {
    // Neither programmatic filling nor read-only mode ever enables Ok.
    if (m_filling || m_readOnly) {
        return;
    }
    m_editing = true;
    bnOK->setEnabled(true);
}

void TfrmEditMessage::bnOKClick() {
    // Writes only when something was edited; if the write fails, the dialog stays open with the
    // edits in place.
    if (m_editing &&
        !RunGuarded([this] { m_row.write(DBEdit1->text(), DBMemo1->toPlainText()); })) {
        return;
    }
    m_editing = false;
    accept();
}

void TfrmEditMessage::bnCancelClick() {
    // Puts back the last values read or written, under m_filling, so the reset does not count as
    // an edit.
    if (m_editing) {
        m_filling = true;
        DBEdit1->setText(m_row.subject());
        DBMemo1->setPlainText(m_row.text());
        m_filling = false;
        m_editing = false;
        bnOK->setEnabled(false);
    }
    reject();
}

void TfrmEditMessage::keyPressEvent(QKeyEvent* event) {
    // Only unmodified Esc goes through bnCancelClick, so it restores edits like the button; other
    // keys go to QDialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        bnCancelClick();
        return;
    }
    QDialog::keyPressEvent(event);
}
