#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "settings/PasswordVault.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"

class ColorPicker;
class PenWidthList;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TfrmEmailProperties;
class MailAccounts;

// The settings dialog. Created once at start, hidden between uses; its controls are the live
// settings the rest of the program reads. FormCreate reads them from the store and
// FormDestroy writes them back at program end.
class TfrmProperties : public QDialog {
    Q_OBJECT
  public:
    enum Tab { Drawing = 1, General = 2, Jpeg = 4, Database = 8, Paths = 16, AllTabs = 31 };

    // What the dialog needs from the main window and the mail database.
    struct MainWindowLink {
        std::function<QString()> swFolder;
        std::function<void(const QString&)> setSWFolder;
        std::function<int()> format;
        std::function<QString()> dataFolder;
        // Moves the mail database; may throw ShotwireError, which ends the OK processing.
        std::function<void(const QString&)> changeDataFolder;
    };

    // True while the start-up or send check opens the dialog for a missing account setting.
    static bool AccountPromptPending;

    // The editor's accounts are the dialog's account list. The secret store is not owned;
    // null means there is none.
    TfrmProperties(TfrmEmailProperties& editor, SecretStore* secrets, QWidget* parent = nullptr);
    ~TfrmProperties() override;

    void setMainWindowLink(MainWindowLink link) { m_link = std::move(link); }

    // Reads the dialog's settings, gives the hot key its shortcut and switches it on.
    void FormCreate(SettingsStore& store);
    // The main window's start-up part: selects the stored drawing style in the Drawing
    // controls and returns the values (Format, SWFolder) with the resulting drawing defaults.
    MainSettings applyMainSettings(const MainSettings& values);
    // Writes every setting back to the store FormCreate read; false when that failed.
    bool FormDestroy();

    // The callers choose the visible tabs, then exec() the dialog.
    void showTabs(int tabs);
    bool isTabShown(Tab tab) const;
    // showTabs(tabs), then the dialog modally; true when it closed with OK.
    bool execWithTabs(int tabs);

    // Live values other parts read.
    QString hotKeyText() const;
    quint16 hotKeyShortcut() const;
    QString captureModeText() const;
    bool startMinimized() const;
    bool autoAddLegend() const;
    bool moveToSentItems() const;
    int jpegQuality() const;
    DrawingStyle drawingStyle() const;
    void setDrawingStyle(const DrawingStyle& style);
    MailAccounts& accounts();
    PasswordVault& vault() { return m_vault; }
    const QImage& previewImage() const { return m_preview; }

    void UpdateDrawingPreview();
    void btnAddMailAccountClick();
    void btnDelMailAccountClick();
    void btnEditMailAccountClick();
    void BtnDataPathClick();
    void BtnSWFilesPathClick();

    QTabWidget* PageControl1 = nullptr;
    QFontComboBox* cbFontName = nullptr;
    QComboBox* cbFontSize = nullptr;
    PenWidthList* cbPenWidth = nullptr;
    ColorPicker* cbFontBackgroundColor = nullptr;
    ColorPicker* cbFontColor = nullptr;
    ColorPicker* cbLineColor = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* imgPreview = nullptr;
    QComboBox* cbHotKey = nullptr;
    QComboBox* cbCaptureMode = nullptr;
    QComboBox* cbEmailAccount = nullptr;
    QLabel* lbName = nullptr;
    QLabel* lbEmail = nullptr;
    QPushButton* btnAddMailAccount = nullptr;
    QPushButton* btnDelMailAccount = nullptr;
    QPushButton* btnEditMailAccount = nullptr;
    QCheckBox* cbMoveToSentItems = nullptr;
    QCheckBox* cbStartMinimized = nullptr;
    QCheckBox* cbAutoAddComment = nullptr;
    QSpinBox* seJPEGQuality = nullptr;
    QPushButton* DBRepair = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button1 = nullptr;
    QLineEdit* edDataPath = nullptr;
    QPushButton* BtnDataPath = nullptr;
    QLineEdit* edSWFilesPAth = nullptr;
    QPushButton* BtnSWFilesPath = nullptr;
    QPushButton* bnOK = nullptr;
    QPushButton* bnCancel = nullptr;

  signals:
    // The global hot key's new shortcut value (0: none).
    void hotKeyChanged(quint16 shortcut);
    // The global hot key may be registered now.
    void hotKeySwitchedOn();
    // The dialog closed, with OK or not; the main window refills its "From:" list.
    void closed(bool accepted);
    // The Database tab's buttons.
    void repairDatabaseRequested();
    void optimiseDatabaseRequested();
    void emptyDatabaseRequested();

  protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

  private:
    struct Remembered {
        QString hotKey, emailAccount, captureMode, fontName;
        int fontSize = 10;
        uint32_t fontColor = 0, fontBackgroundColor = 0, lineColor = 0;
    };

    QWidget* buildDrawingTab();
    QWidget* buildGeneralTab();
    QWidget* buildJpegTab();
    QWidget* buildDatabaseTab();
    QWidget* buildPathsTab();
    void connectAccounts();
    void applyDialogSettings(const DialogSettings& s);
    ExitSettings exitSettings() const;

    void FormShow();
    void FormActivate();
    void bnOKClick();
    void FormClose(bool accepted);
    void cbLineColorChange();
    void cbEmailAccountChange(int index);
    void refreshAccountList();
    void refreshAccountLabels();

    void selectHotKey(const QString& text);
    void selectCaptureMode(const QString& text);
    void selectFontName(const QString& name);
    void setFontSize(int size);
    int fontSize() const;
    void refillFontSizes();

    TfrmEmailProperties& m_editor;
    PasswordVault m_vault;
    SettingsStore* m_store = nullptr;
    int m_storedAccountCount = 0;
    MainWindowLink m_link;
    Remembered m_remembered;
    QString m_hotKeyUnlisted;
    QString m_captureModeUnlisted;
    QImage m_preview;
    bool m_refreshingList = false;
    bool m_toldReadOnly = false;
};
