#pragma once

#include <QDialog>
#include <optional>

#include "settings/DrawingStyleDialog.h"
#include "settings/PasswordVault.h"
#include "settings/Settings.h"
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

// Moves the mail database to another folder when the dialog closes with OK; throws
// ShotwireError when that fails, which ends the OK processing.
class DataFolderChanger {
  public:
    virtual ~DataFolderChanger() = default;
    virtual void changeDataFolder(const QString& folder) = 0;
    // The folder the database is connected to, which after a change that failed may be the
    // old one.
    virtual QString dataFolder() const = 0;
};

// The settings dialog. Created once at start, hidden between uses. Its controls show a copy of
// the live settings, loaded when it opens and committed to the model on OK; FormCreate reads
// the model from the store and FormDestroy writes it back at program end.
class TfrmProperties : public QDialog, public DrawingStyleDialog {
    Q_OBJECT
  public:
    enum Tab { Drawing = 1, General = 2, Jpeg = 4, Database = 8, Paths = 16, AllTabs = 31 };

    // The account editor edits the settings' accounts. The secret store is not owned; null
    // means there is none.
    TfrmProperties(Settings& settings, TfrmEmailProperties& editor, SecretStore* secrets,
                   QWidget* parent = nullptr);
    ~TfrmProperties() override;

    // Not owned; without one, a changed data folder is only remembered.
    void setDataFolderChanger(DataFolderChanger* changer) { m_dataFolderChanger = changer; }

    // Reads the dialog's settings into the model, gives the hot key its shortcut and switches
    // it on.
    void FormCreate(SettingsStore& store);
    // The main window's start-up part: selects the stored drawing style in the Drawing
    // controls and returns the style they resolve it to (a font the system has, a listed
    // pen width).
    CommentStyle resolveDrawing(const MainSettings& values);
    // Writes every setting back to the store FormCreate read; false when that failed.
    bool FormDestroy();

    // The callers choose the visible tabs, then exec() the dialog.
    void showTabs(int tabs);
    bool isTabShown(Tab tab) const;
    // showTabs(tabs), then the dialog modally, its Drawing page showing `style` instead of the
    // drawing settings when one is given; true when it closed with OK.
    bool execWithTabs(int tabs, const std::optional<CommentStyle>& style = std::nullopt);
    bool editDrawingStyle(const std::optional<CommentStyle>& style) override {
        return execWithTabs(Drawing, style);
    }

    // Where the desktop, not the program, binds keys: the hot-key field is shown but cannot be
    // changed, and says so and what to do instead. The setting is kept as it is.
    void setDesktopOwnsHotKey(const QString& explanation);

    // What the controls show now.
    QString hotKeyText() const;
    QString captureModeText() const;
    bool startMinimized() const;
    bool autoAddLegend() const;
    bool moveToSentItems() const;
    int jpegQuality() const;
    CommentStyle drawingStyle() const;
    void setDrawingStyle(const CommentStyle& style);
    Settings::Values shownValues() const;
    MailAccounts& accounts() { return m_settings.accounts(); }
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
    // How Redact mode covers an area: "Box" in the colour below, or "Pixelate".
    QComboBox* cbRedactStyle = nullptr;
    ColorPicker* cbRedactColor = nullptr;
    QComboBox* cbHotKey = nullptr;
    QLabel* lbHotKeyHint = nullptr;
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
    // The dialog closed, with OK or not, after the settings took its values.
    void closed(bool accepted);
    // The Database tab's buttons.
    void repairDatabaseRequested();
    void optimiseDatabaseRequested();
    void emptyDatabaseRequested();

  protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

  private:
    QWidget* buildDrawingTab();
    QWidget* buildRedactionGroup(QWidget* page);
    QWidget* buildGeneralTab();
    QWidget* buildJpegTab();
    QWidget* buildDatabaseTab();
    QWidget* buildPathsTab();
    void connectAccounts();
    void readDialogSettings(const DialogSettings& s);
    void showValues(const Settings::Values& v);

    void FormShow();
    void FormActivate();
    void bnOKClick();
    void FormClose(bool accepted);
    void changeDataFolder(const QString& folder);
    void keepDataPath(const QString& folder);
    void cbLineColorChange();
    void cbEmailAccountChange(int index);
    void refreshAccountList();
    void refreshAccountLabels();

    void selectHotKey(const QString& text);
    void selectCaptureMode(const QString& text);
    void selectRedactStyle(const QString& text);
    void selectFontName(const QString& name);
    void setFontSize(int size);
    int fontSize() const;
    void refillFontSizes();

    Settings& m_settings;
    TfrmEmailProperties& m_editor;
    PasswordVault m_vault;
    SettingsStore* m_store = nullptr;
    DataFolderChanger* m_dataFolderChanger = nullptr;
    int m_storedAccountCount = 0;
    std::optional<CommentStyle> m_shownStyle;
    QString m_rememberedAccount;
    QString m_hotKeyUnlisted;
    QString m_captureModeUnlisted;
    QImage m_preview;
    bool m_refreshingList = false;
    bool m_toldReadOnly = false;
};
