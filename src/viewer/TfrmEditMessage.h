#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QTimer>

#include "mail/MailMessage.h"
#include "mailstore/MessageRow.h"
#include "mailstore/TSWDM.h"
#include "viewer/DecodedImage.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class ThumbnailLoader;
class ThumbnailWidget;

// "Message View": the subject and text of an Outbox or Sent row beside the pictures found in
// its attachments, plain or inside zip and self-extracting archives. The pictures are decoded
// as small thumbnails on worker threads and appear as they arrive; a double-click shows one at
// full size in the image viewer.
class TfrmEditMessage : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kClientWidth = 473;
    static constexpr int kClientHeight = 341;

    TfrmEditMessage(TSWDM& store, TSWDM::MailTable table, qint64 id, QWidget* parent = nullptr);
    ~TfrmEditMessage() override;

    // Subject and text cannot be changed and the only button is "&Close".
    void setReadOnly();
    bool isReadOnly() const { return m_readOnly; }

    // The thumbnails in number order and the names they came from.
    const QList<ThumbnailWidget*>& thumbnails() const { return m_thumbnails; }
    QStringList ImageNames;
    bool BrowseForward = false;
    // True once every candidate picture was decoded or dropped.
    bool imagesComplete() const;

    // "Image View - " and the name without a final ".JPG" in any letter case.
    static QString viewerCaption(const QString& name);

    QLineEdit* DBEdit1 = nullptr;
    QPlainTextEdit* DBMemo1 = nullptr;
    QLabel* lblImages = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QPushButton* bnOK = nullptr;
    QPushButton* bnCancel = nullptr;
    QTimer ArrangeTimer;

    void FormShow();
    void FormResize();
    void ArrangeTimerTimer();
    void ArrangeImages();
    void ShowImageViewer(int number);
    void DBMemo1Change();
    void bnOKClick();
    void bnCancelClick();

  signals:
    // Every picture of the message is shown (or there is none).
    void imagesShown();

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void buildControls();
    void FormCreate();
    void loadRow();
    void gatherImages();
    void imagesGathered(const QStringList& notes, bool browseForward);
    void imagesDone();
    void addImage(const DecodedImage& image);
    int thumbnailWidth() const;
    bool showViewerOnce(int& current);

    TSWDM& m_store;
    MessageRow m_row;
    TSWDM::MailTable m_table;
    qint64 m_id;
    MailMessage Msg;
    QWidget* m_thumbnailBox = nullptr;
    QList<ThumbnailWidget*> m_thumbnails;
    QList<ImageCandidate> m_pictures;
    ThumbnailLoader* m_loader = nullptr;
    bool m_readOnly = false;
    bool m_shown = false;
    bool m_started = false;
    bool m_filling = false;
    bool m_editing = false;
    int m_frameWidth = 0;
    int m_gap = 0;
    int m_rightMargin = 0;
};
