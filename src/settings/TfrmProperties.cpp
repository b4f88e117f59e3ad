/*
 * Shows and edits the program's Settings in a modal dialog with five tabs, and keeps an account
 * list in step with a MailAccounts model, whose records are edited in TfrmEmailProperties.
 * FormCreate reads the store through SettingsReader and remembers it. FormDestroy needs that
 * store: it saves the editor's pending account and writes everything with SettingsWriter, and
 * returns false if FormCreate never ran. showValues puts a Settings::Values into the controls, and
 * shownValues reads the controls back on top of the current values. OK commits them and may move
 * the data folder. Cancel restores most values but keeps some. execWithTabs chooses the visible
 * tabs with a bit mask before running the dialog.
 */
#include "settings/TfrmProperties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "settings/ColorPicker.h"
#include "settings/DrawingPreview.h"
#include "settings/FontSampleDelegate.h"
#include "settings/PenWidthList.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsReader.h"
#include "settings/SettingsTable.h"
#include "settings/SettingsWriter.h"
#include "settings/TfrmEmailProperties.h"
#include "util/CommandGuard.h"
#include "util/Paths.h"
#include "util/Prompts.h"
#include "util/ShortcutText.h"

namespace {

int defaultFontSize() {
    // The size used when the font-size box holds no usable number.
    return Settings::defaults().drawing.fontSize;
}

// Order matters: index 0 ("Box") is the only style with a colour, and selectRedactStyle uses index
// 1 for "Pixelate".
QStringList redactStyles() {
    return {QStringLiteral("Box"), QStringLiteral("Pixelate")};
}

QStringList captureModes() {
    return {QStringLiteral("Whole Screen"), QStringLiteral("Foreground Window"),
            QStringLiteral("Region")};
}

// The remembered or stored text selects the entry with exactly that text, or none.
int exactEntry(const QComboBox* list, const QString& text) {
    // No match gives -1, which clears the selection; the select functions below then keep the text
    // themselves.
    return list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

}  // namespace

TfrmProperties::TfrmProperties(Settings& settings, TfrmEmailProperties& editor,
                               SecretStore* secrets, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_editor(editor), m_vault(secrets) {
    setWindowTitle(QStringLiteral("Properties"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    PageControl1 = new QTabWidget(this);
    // The order of addTab fixes each tab's bit: Drawing is bit 0, General bit 1, JPEG bit 2,
    // Database bit 3 and Paths bit 4, as showTabs and isTabShown use them.
    PageControl1->addTab(buildDrawingTab(), QStringLiteral("Drawing"));
    PageControl1->addTab(buildGeneralTab(), QStringLiteral("General"));
    PageControl1->addTab(buildJpegTab(), QStringLiteral("JPEG"));
    PageControl1->addTab(buildDatabaseTab(), QStringLiteral("Database"));
    PageControl1->addTab(buildPathsTab(), QStringLiteral("Paths"));

    bnOK = new QPushButton(QStringLiteral("&OK"), this);
    bnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    for (QPushButton* b : {bnOK, bnCancel}) {
        b->setMinimumSize(75, 25);
    }
    bnOK->setDefault(true);
    connect(bnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bnOK);
    buttons->addWidget(bnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    setMinimumSize(485, 221);

    // Must follow buildGeneralTab, because the refreshes fill cbEmailAccount and the account
    // labels.
    connectAccounts();
    UpdateDrawingPreview();
}

TfrmProperties::~TfrmProperties() = default;

QWidget* TfrmProperties::buildDrawingTab() {
    auto* page = new QWidget;
    cbFontName = new QFontComboBox(page);
    cbFontName->setItemDelegate(new FontSampleDelegate(cbFontName));
    cbFontSize = new QComboBox(page);
    cbFontSize->setEditable(true);
    // The size box is editable, but typing is limited to whole numbers from 1 to 999.
    cbFontSize->setValidator(new QIntValidator(1, 999, cbFontSize));
    cbPenWidth = new PenWidthList(page);
    cbFontBackgroundColor = new ColorPicker(ColorValue::clNone, page);
    cbFontColor = new ColorPicker(ColorValue::clBlack, page);
    cbLineColor = new ColorPicker(ColorValue::clBlack, page);
    Label7 = new QLabel(QStringLiteral("Text"), page);
    Label7->setAutoFillBackground(true);
    imgPreview = new QLabel(page);
    imgPreview->setFixedSize(DrawingPreview::kWidth, DrawingPreview::kHeight);
    // The list must be filled before setFontSize, which selects a matching entry or else puts the
    // number in the edit text. Neither call updates the preview, because their connections are
    // made further down.
    refillFontSizes();
    setFontSize(defaultFontSize());

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Font name  "), cbFontName);
    form->addRow(QStringLiteral("Font size  "), cbFontSize);
    form->addRow(QStringLiteral("Pen width"), cbPenWidth);
    form->addRow(QStringLiteral("Font back color  "), cbFontBackgroundColor);
    form->addRow(QStringLiteral("Font color  "), cbFontColor);
    form->addRow(QStringLiteral("Line color  "), cbLineColor);
    auto* left = new QHBoxLayout;
    left->addLayout(form, 1);
    left->addWidget(Label7);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addWidget(imgPreview);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top, 1);
    layout->addWidget(buildRedactionGroup(page));

    // Another font may offer other point sizes, so the list is rebuilt before the preview is
    // redrawn.
    connect(cbFontName, &QFontComboBox::currentFontChanged, this, [this] {
        refillFontSizes();
        cbLineColorChange();
    });
    // Every drawing control leads to cbLineColorChange, which only redraws the preview.
    connect(cbFontSize, &QComboBox::currentTextChanged, this, &TfrmProperties::cbLineColorChange);
    connect(cbPenWidth, &QComboBox::currentIndexChanged, this, &TfrmProperties::cbLineColorChange);
    for (ColorPicker* picker : {cbFontBackgroundColor, cbFontColor, cbLineColor}) {
        connect(picker, &ColorPicker::colorValueChanged, this, &TfrmProperties::cbLineColorChange);
    }
    return page;
}

QWidget* TfrmProperties::buildRedactionGroup(QWidget* page) {
    cbRedactStyle = new QComboBox(page);
    cbRedactStyle->addItems(redactStyles());
    cbRedactStyle->setAccessibleName(QStringLiteral("Redaction style"));
    cbRedactColor = new ColorPicker(ColorValue::clBlack, page);
    cbRedactColor->setAccessibleName(QStringLiteral("Redaction box colour"));
    auto* group = new QGroupBox(QStringLiteral("Redaction"), page);
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("Cover with  "), cbRedactStyle);
    form->addRow(QStringLiteral("Box color  "), cbRedactColor);
    // A pixelated area has no colour of its own.
    connect(cbRedactStyle, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        // The colour picker is enabled only while the first style, "Box", is chosen.
        cbRedactColor->setEnabled(text == redactStyles().constFirst());
    });
    return group;
}

QWidget* TfrmProperties::buildGeneralTab() {
    auto* page = new QWidget;
    cbHotKey = new QComboBox(page);
    cbHotKey->addItems(ShortcutText::HotKeyTexts());
    auto* hotKey = new QGroupBox(QStringLiteral("Hot key"), page);
    auto* hotKeyLayout = new QHBoxLayout(hotKey);
    hotKeyLayout->addWidget(cbHotKey);
    cbHotKey->setAccessibleName(QStringLiteral("Hot key"));
    lbHotKeyHint = new QLabel(QStringLiteral("Enter key combination to grab the screen content "
                                             "in all the applications currently running"),
                              hotKey);
    lbHotKeyHint->setWordWrap(true);
    hotKeyLayout->addWidget(lbHotKeyHint, 1);

    cbCaptureMode = new QComboBox(page);
    cbCaptureMode->addItems(captureModes());
    auto* capture = new QGroupBox(QStringLiteral("Capture"), page);
    (new QHBoxLayout(capture))->addWidget(cbCaptureMode);

    cbEmailAccount = new QComboBox(page);
    lbName = new QLabel(QStringLiteral("Name:"), page);
    lbEmail = new QLabel(QStringLiteral("E-mail:"), page);
    btnAddMailAccount = new QPushButton(QStringLiteral("&Add"), page);
    btnDelMailAccount = new QPushButton(QStringLiteral("&Remove"), page);
    btnEditMailAccount = new QPushButton(QStringLiteral("&Properties"), page);
    cbMoveToSentItems = new QCheckBox(QStringLiteral("Move to \"Sent Items\" after send"), page);
    // Default when nothing is read; readDialogSettings and showValues overwrite it.
    cbMoveToSentItems->setChecked(true);
    auto* mail = new QGroupBox(QStringLiteral("E-mail settings"), page);
    auto* mailLayout = new QGridLayout(mail);
    mailLayout->addWidget(cbEmailAccount, 0, 0);
    mailLayout->addWidget(btnAddMailAccount, 0, 1);
    mailLayout->addWidget(btnDelMailAccount, 0, 2);
    mailLayout->addWidget(btnEditMailAccount, 0, 3);
    mailLayout->addWidget(lbName, 1, 0, 1, 4);
    mailLayout->addWidget(lbEmail, 2, 0, 1, 4);
    mailLayout->addWidget(cbMoveToSentItems, 3, 0, 1, 4);

    cbStartMinimized = new QCheckBox(QStringLiteral("Start minimized"), page);
    cbStartMinimized->setChecked(true);
    cbAutoAddComment = new QCheckBox(QStringLiteral("Automatically add legend"), page);
    auto* misc = new QGroupBox(QStringLiteral("Miscellaneous"), page);
    auto* miscLayout = new QHBoxLayout(misc);
    miscLayout->addWidget(cbStartMinimized);
    miscLayout->addWidget(cbAutoAddComment);

    auto* layout = new QGridLayout(page);
    layout->addWidget(hotKey, 0, 0);
    layout->addWidget(capture, 0, 1);
    layout->addWidget(mail, 1, 0, 1, 2);
    layout->addWidget(misc, 2, 0, 1, 2);

    connect(btnAddMailAccount, &QPushButton::clicked, this,
            &TfrmProperties::btnAddMailAccountClick);
    connect(btnDelMailAccount, &QPushButton::clicked, this,
            &TfrmProperties::btnDelMailAccountClick);
    connect(btnEditMailAccount, &QPushButton::clicked, this,
            &TfrmProperties::btnEditMailAccountClick);
    // While refreshAccountList rebuilds the list, cbEmailAccountChange ignores these changes.
    connect(cbEmailAccount, &QComboBox::currentIndexChanged, this,
            &TfrmProperties::cbEmailAccountChange);
    return page;
}

QWidget* TfrmProperties::buildJpegTab() {
    auto* page = new QWidget;
    seJPEGQuality = new QSpinBox(page);
    const SettingsTable::Entry& quality = SettingsTable::entry(SettingsKeys::kJpegQuality);
    // The range is set before the value, so the default is not clamped to the spin box's initial 0
    // to 99 range.
    seJPEGQuality->setRange(static_cast<int>(quality.minimum), static_cast<int>(quality.maximum));
    seJPEGQuality->setValue(quality.defaultValue.toInt());
    auto* layout = new QFormLayout(page);
    layout->addRow(QStringLiteral("Compression Quality (1-100):"), seJPEGQuality);
    return page;
}

QWidget* TfrmProperties::buildDatabaseTab() {
    auto* page = new QWidget;
    DBRepair = new QPushButton(QStringLiteral("Repair Database"), page);
    Button2 = new QPushButton(QStringLiteral("Optimise Database"), page);
    Button1 = new QPushButton(QStringLiteral("Empty Database"), page);
    auto* layout = new QVBoxLayout(page);
    for (QPushButton* b : {DBRepair, Button2, Button1}) {
        layout->addWidget(b);
    }
    layout->addStretch();
    // The three database buttons only emit signals; the database work is done by whoever is
    // connected to them.
    connect(DBRepair, &QPushButton::clicked, this, &TfrmProperties::repairDatabaseRequested);
    connect(Button2, &QPushButton::clicked, this, &TfrmProperties::optimiseDatabaseRequested);
    connect(Button1, &QPushButton::clicked, this, &TfrmProperties::emptyDatabaseRequested);
    return page;
}

QWidget* TfrmProperties::buildPathsTab() {
    auto* page = new QWidget;
    edDataPath = new QLineEdit(page);
    BtnDataPath = new QPushButton(QStringLiteral("..."), page);
    edSWFilesPAth = new QLineEdit(page);
    BtnSWFilesPath = new QPushButton(QStringLiteral("..."), page);
    auto* layout = new QGridLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Data path:"), page), 0, 0);
    layout->addWidget(edDataPath, 0, 1);
    layout->addWidget(BtnDataPath, 0, 2);
    layout->addWidget(new QLabel(QStringLiteral("SW Files path:"), page), 1, 0);
    layout->addWidget(edSWFilesPAth, 1, 1);
    layout->addWidget(BtnSWFilesPath, 1, 2);
    // Row 2 is empty and takes all extra height, so the two path rows stay at the top.
    layout->setRowStretch(2, 1);
    connect(BtnDataPath, &QPushButton::clicked, this, &TfrmProperties::BtnDataPathClick);
    connect(BtnSWFilesPath, &QPushButton::clicked, this, &TfrmProperties::BtnSWFilesPathClick);
    return page;
}

void TfrmProperties::connectAccounts() {
    // Any change to the account list rebuilds the combo box; an editor change refreshes the
    // buttons and the name and e-mail labels.
    connect(&accounts(), &MailAccounts::listChanged, this, &TfrmProperties::refreshAccountList);
    connect(&accounts(), &MailAccounts::editorChanged, this, &TfrmProperties::refreshAccountLabels);
    connect(&m_editor, &TfrmEmailProperties::savePasswordChosen, this,
            [this] { m_vault.savePasswordWanted(); });
    // The initial refresh shows whatever the model holds before any signal arrives.
    refreshAccountList();
    refreshAccountLabels();
}

void TfrmProperties::refreshAccountList() {
    // clear() and setCurrentIndex emit currentIndexChanged, and without this flag each would call
    // switchTo and move the model's selection during the rebuild.
    const QScopedValueRollback refreshing(m_refreshingList, true);
    const MailAccounts& a = accounts();
    cbEmailAccount->clear();
    cbEmailAccount->addItems(a.names());
    cbEmailAccount->setCurrentIndex(a.selected());
}

void TfrmProperties::refreshAccountLabels() {
    const bool enabled = accounts().editorEnabled();
    btnDelMailAccount->setEnabled(enabled);
    btnEditMailAccount->setEnabled(enabled);
    lbName->setText(accounts().nameLabel());
    lbEmail->setText(accounts().emailLabel());
}

void TfrmProperties::cbEmailAccountChange(int index) {
    if (m_refreshingList) {
        return;
    }
    // The model does the switch; the labels follow through editorChanged.
    accounts().switchTo(index);
}

// ---- reading and writing the store

void TfrmProperties::FormCreate(SettingsStore& store) {
    // The store is kept even when the key did not open, so FormDestroy still writes the defaults
    // at exit.
    m_store = &store;
    const DialogSettings s = SettingsReader::readDialog(store, m_vault);
    if (!s.keyOpened) {
        return;  // the settings keep their defaults and the hot key stays off
    }
    // The read-only warning appears only once for each dialog object, however often this is
    // called.
    if (!s.writable && !m_toldReadOnly) {
        m_toldReadOnly = true;
        Prompts::instance().warning(
            QStringLiteral("Shotwire cannot write its settings file \"%1\". The program works, "
                           "but changes to the settings will not be kept.")
                .arg(store.fileName()));
    }
    readDialogSettings(s);
    // The shortcut is announced before the hot key is switched on, so it is set before it takes
    // effect.
    emit hotKeyChanged(m_settings.hotKeyShortcut());
    emit hotKeySwitchedOn();
}

void TfrmProperties::readDialogSettings(const DialogSettings& s) {
    Settings::Values v = m_settings.values();
    // Each stored value that was not read keeps the current one.
    v.jpegQuality = s.jpegQuality.value_or(v.jpegQuality);
    v.hotKey = s.hotKey.value_or(v.hotKey);
    v.captureMode = s.captureMode.value_or(v.captureMode);
    v.startMinimized = s.startMinimized.value_or(v.startMinimized);
    v.autoAddLegend = s.autoAddLegend.value_or(v.autoAddLegend);
    v.moveToSentItems = s.moveToSentItems.value_or(v.moveToSentItems);
    // Committed before the controls are filled, so showValues and later reads see the stored
    // values.
    m_settings.commit(v);
    showValues(v);
    // SettingsWriter later removes the secrets of accounts numbered from this count upward.
    m_storedAccountCount = s.storedAccountCount;
    accounts().setAccounts(s.accountNames, s.accounts, s.accountSelected);
}

CommentStyle TfrmProperties::resolveDrawing(const MainSettings& values) {
    cbPenWidth->setCurrentIndex(values.penWidthIndex);
    cbLineColor->setColorValue(values.lineColor);
    cbFontColor->setColorValue(values.fontColor);
    cbFontBackgroundColor->setColorValue(values.fontBackgroundColor);
    // Select looks the stored name up, First takes the list's first font, and any other choice
    // keeps the font already selected.
    if (values.fontChoice == MainSettings::FontChoice::Select) {
        selectFontName(values.fontName);
    } else if (values.fontChoice == MainSettings::FontChoice::First) {
        cbFontName->setCurrentIndex(0);
    }
    setFontSize(values.fontSize);
    UpdateDrawingPreview();
    // The returned style is read back from the controls, so it holds what they accepted rather
    // than the values passed in.
    return drawingStyle();
}

bool TfrmProperties::FormDestroy() {
    if (m_store == nullptr) {
        return false;
    }
    // The editor's fields may hold edits not yet saved into the selected account's record.
    MailAccounts& a = accounts();
    // Saves edits still in the editor into the selected account's record before the writer reads
    // the accounts.
    a.SaveEmailData(a.currentAccountIndex());
    return SettingsWriter::write(*m_store, m_settings, m_vault, m_storedAccountCount);
}

// ---- the values the controls show

void TfrmProperties::showValues(const Settings::Values& v) {
    seJPEGQuality->setValue(v.jpegQuality);
    selectHotKey(v.hotKey);
    selectCaptureMode(v.captureMode);
    cbStartMinimized->setChecked(v.startMinimized);
    cbAutoAddComment->setChecked(v.autoAddLegend);
    cbMoveToSentItems->setChecked(v.moveToSentItems);
    // The drawing controls are set last; setDrawingStyle also redraws the preview.
    setDrawingStyle(v.drawing);
    selectRedactStyle(v.redactStyle);
    cbRedactColor->setColorValue(v.redactColor);
    edDataPath->setText(v.dataPath);
    edSWFilesPAth->setText(v.swFolder);
}

Settings::Values TfrmProperties::shownValues() const {
    // Starting from the committed values keeps fields no control here changes, such as dataPath
    // and swFolder.
    Settings::Values v = m_settings.values();
    v.jpegQuality = jpegQuality();
    v.hotKey = hotKeyText();
    v.captureMode = captureModeText();
    v.startMinimized = startMinimized();
    v.autoAddLegend = autoAddLegend();
    v.moveToSentItems = moveToSentItems();
    v.drawing = drawingStyle();
    v.redactStyle = cbRedactStyle->currentText();
    v.redactColor = cbRedactColor->colorValue();
    return v;
}

// The hot key cannot be chosen here; the reason is given in the tooltip, for screen readers and in
// the hint label.
void TfrmProperties::setDesktopOwnsHotKey(const QString& explanation) {
    cbHotKey->setEnabled(false);
    cbHotKey->setToolTip(explanation);
    cbHotKey->setAccessibleDescription(explanation);
    lbHotKeyHint->setText(explanation);
}

QString TfrmProperties::hotKeyText() const {
    // A stored text with no entry in the list has index -1; the text then comes from
    // m_hotKeyUnlisted, so writing the settings keeps it unchanged.
    return cbHotKey->currentIndex() >= 0 ? cbHotKey->currentText() : m_hotKeyUnlisted;
}

QString TfrmProperties::captureModeText() const {
    return cbCaptureMode->currentIndex() >= 0 ? cbCaptureMode->currentText()
                                              : m_captureModeUnlisted;
}

bool TfrmProperties::startMinimized() const {
    return cbStartMinimized->isChecked();
}
bool TfrmProperties::autoAddLegend() const {
    return cbAutoAddComment->isChecked();
}
bool TfrmProperties::moveToSentItems() const {
    return cbMoveToSentItems->isChecked();
}
int TfrmProperties::jpegQuality() const {
    return seJPEGQuality->value();
}

CommentStyle TfrmProperties::drawingStyle() const {
    CommentStyle s;
    // The pen width is stored as a width and shown as a list index; SettingsTable converts between
    // the two.
    s.penWidth = SettingsTable::penWidthOfIndex(cbPenWidth->currentIndex());
    s.lineColor = cbLineColor->colorValue();
    s.fontColor = cbFontColor->colorValue();
    s.fontBackgroundColor = cbFontBackgroundColor->colorValue();
    s.fontName = cbFontName->currentText();
    s.fontSize = fontSize();
    return s;
}

void TfrmProperties::setDrawingStyle(const CommentStyle& style) {
    cbPenWidth->setCurrentIndex(
        std::clamp(SettingsTable::indexOfPenWidth(style.penWidth), 0, PenWidthList::kCount - 1));
    cbLineColor->setColorValue(style.lineColor);
    cbFontColor->setColorValue(style.fontColor);
    cbFontBackgroundColor->setColorValue(style.fontBackgroundColor);
    selectFontName(style.fontName);
    setFontSize(style.fontSize);
    UpdateDrawingPreview();
}

void TfrmProperties::selectHotKey(const QString& text) {
    cbHotKey->setCurrentIndex(exactEntry(cbHotKey, text));
    // Remembers the text only when no entry matched, so a later hotKeyText returns it as it was.
    m_hotKeyUnlisted = cbHotKey->currentIndex() < 0 ? text : QString();
}

void TfrmProperties::selectCaptureMode(const QString& text) {
    cbCaptureMode->setCurrentIndex(exactEntry(cbCaptureMode, text));
    m_captureModeUnlisted = cbCaptureMode->currentIndex() < 0 ? text : QString();
}

void TfrmProperties::selectRedactStyle(const QString& text) {
    // Any stored text but "Pixelate" covers with a box, as Redact mode reads it.
    const bool pixelate = text.compare(redactStyles().at(1), Qt::CaseInsensitive) == 0;
    cbRedactStyle->setCurrentIndex(pixelate ? 1 : 0);
}

void TfrmProperties::selectFontName(const QString& name) {
    // An empty or unmatched name leaves the current font selected.
    if (name.isEmpty()) {
        return;
    }
    // MatchFixedString compares without case, so "arial" finds "Arial".
    const int index = cbFontName->findText(name, Qt::MatchFixedString);
    if (index >= 0) {
        cbFontName->setCurrentIndex(index);
    }
}

void TfrmProperties::setFontSize(int size) {
    const QString text = QString::number(size);
    const int index = cbFontSize->findText(text);
    if (index >= 0) {
        cbFontSize->setCurrentIndex(index);
    } else {
        // Example: with 12 and 14 in the list, 13 goes into the edit text and no entry is
        // selected.
        cbFontSize->setEditText(text);
    }
}

int TfrmProperties::fontSize() const {
    bool ok = false;
    const int size = cbFontSize->currentText().toInt(&ok);
    // Text that is not a number, or a number of 0 or less, such as an empty field, gives the
    // default size.
    return ok && size > 0 ? size : defaultFontSize();
}

void TfrmProperties::refillFontSizes() {
    const QString current = cbFontSize->currentText();
    // pointSizes lists the sizes of this family; when it lists none, the standard sizes are used.
    QList<int> sizes = QFontDatabase::pointSizes(cbFontName->currentFont().family());
    if (sizes.isEmpty()) {
        sizes = QFontDatabase::standardSizes();
    }
    // Stops clear() and the refill from emitting text changes; the caller redraws the preview once
    // afterwards.
    const QSignalBlocker block(cbFontSize);
    cbFontSize->clear();
    for (int s : sizes) {
        cbFontSize->addItem(QString::number(s));
    }
    // Restores what was typed or selected before the list was rebuilt.
    cbFontSize->setEditText(current);
    if (!current.isEmpty()) {
        // Selects the matching entry in the new list, or leaves the number in the edit text.
        setFontSize(current.toInt());
    }
}

// ---- showing and closing

void TfrmProperties::showTabs(int tabs) {
    for (int i = 0; i < PageControl1->count(); ++i) {
        // Bit i shows tab i; for example, tabs = 3 shows only Drawing and General.
        PageControl1->setTabVisible(i, (tabs & (1 << i)) != 0);
    }
}

bool TfrmProperties::execWithTabs(int tabs, const std::optional<CommentStyle>& style) {
    showTabs(tabs);
    // The style applies only to the next showing; FormShow uses it and then clears it.
    m_shownStyle = style;
    return exec() == QDialog::Accepted;
}

bool TfrmProperties::isTabShown(Tab tab) const {
    for (int i = 0; i < PageControl1->count(); ++i) {
        // Matches the Tab value against each single bit, so a Tab value with more than one bit, or
        // one past the last tab, counts as not shown.
        if ((1 << i) == tab) {
            return PageControl1->isTabVisible(i);
        }
    }
    return false;
}

void TfrmProperties::showEvent(QShowEvent* event) {
    // The controls are filled before the dialog appears.
    FormShow();
    QDialog::showEvent(event);
    // The account editor may open from here, so the dialog is on screen first.
    QTimer::singleShot(0, this, &TfrmProperties::FormActivate);
}

void TfrmProperties::FormShow() {
    // Each showing starts from the committed settings, so values left over from a cancelled
    // session do not remain.
    showValues(m_settings.values());
    if (m_shownStyle) {
        setDrawingStyle(*m_shownStyle);
        m_shownStyle.reset();
    }
    // The account name shown at opening, which Cancel selects again in FormClose.
    m_rememberedAccount = cbEmailAccount->currentText();
    if (isTabShown(Drawing)) {
        // Opens on Drawing when it is shown, else on General; otherwise the current tab stays.
        PageControl1->setCurrentIndex(0);
    } else if (isTabShown(General)) {
        PageControl1->setCurrentIndex(1);
    }
}

void TfrmProperties::FormActivate() {
    // The deferred call can run after the dialog has closed; in that case nothing is done.
    if (!isVisible()) {
        return;
    }
    accounts().UpdateEnableStatus();
    UpdateDrawingPreview();
    if (!m_settings.accountPromptPending()) {
        return;
    }
    // A pending account prompt edits the selected account if there is one; otherwise it starts a
    // new account.
    if (accounts().count() > 0 && accounts().selected() >= 0) {
        btnEditMailAccountClick();
    } else {
        btnAddMailAccountClick();
    }
}

void TfrmProperties::done(int result) {
    const bool accepted = result == QDialog::Accepted;
    if (accepted) {
        // OK commits before FormClose and before QDialog::done, so a receiver of closed sees the
        // new settings.
        bnOKClick();
    }
    FormClose(accepted);
    QDialog::done(result);
    emit closed(accepted);
}

void TfrmProperties::bnOKClick() {
    Settings::Values v = shownValues();
    const QString documents = edSWFilesPAth->text().trimmed();
    if (!documents.isEmpty()) {
        // The documents folder changes only when the field is not blank, and is stored with a
        // trailing separator.
        v.swFolder = Paths::IncludeBackslash(documents);
    }
    m_settings.commit(v);
    const QString data = edDataPath->text().trimmed();
    // Separators are added on both sides before comparing, so "C:\Data" and "C:\Data\" count as
    // the same folder and no move starts.
    if (!data.isEmpty() && Paths::IncludeBackslash(data) != Paths::IncludeBackslash(v.dataPath)) {
        if (!RunGuarded([&] { changeDataFolder(data); })) {
            // If the move fails, hotKeyChanged is not emitted, but the values committed above
            // stay.
            return;
        }
    }
    emit hotKeyChanged(m_settings.hotKeyShortcut());
}

void TfrmProperties::changeDataFolder(const QString& folder) {
    if (m_dataFolderChanger == nullptr) {
        // With no changer set, the new path is only recorded.
        keepDataPath(folder);
        return;
    }
    // "DataPath" is written at exit and opened at the next start, so it must name the folder
    // the mail is in, whatever became of the change.
    try {
        m_dataFolderChanger->changeDataFolder(folder);
    } catch (...) {
        // On failure, the folder the changer reports is recorded before the exception goes on to
        // RunGuarded.
        keepDataPath(m_dataFolderChanger->dataFolder());
        throw;
    }
    keepDataPath(m_dataFolderChanger->dataFolder());
}

void TfrmProperties::keepDataPath(const QString& folder) {
    Settings::Values v = m_settings.values();
    v.dataPath = folder;
    m_settings.commit(v);
    // The field then shows the folder actually kept, which can differ from what was typed.
    edDataPath->setText(folder);
}

void TfrmProperties::FormClose(bool accepted) {
    if (accepted) {
        return;
    }
    // Cancel takes back the lists, the account and the drawing look; the check boxes, the
    // JPEG quality and the pen width keep what the user set.
    Settings::Values v = m_settings.values();
    const Settings::Values shown = shownValues();
    v.startMinimized = shown.startMinimized;
    v.autoAddLegend = shown.autoAddLegend;
    v.moveToSentItems = shown.moveToSentItems;
    v.jpegQuality = shown.jpegQuality;
    v.drawing.penWidth = shown.drawing.penWidth;
    m_settings.commit(v);
    // The account remembered at FormShow is selected again by name; switchAccount then loads it.
    accounts().select(accounts().indexOf(m_rememberedAccount));
    accounts().switchAccount();
    // Resets the controls to the values just committed.
    showValues(v);
}

// ---- handlers

void TfrmProperties::cbLineColorChange() {
    UpdateDrawingPreview();
}

void TfrmProperties::UpdateDrawingPreview() {
    // Does nothing if the drawing tab's preview widgets have not been created yet.
    if (imgPreview == nullptr || Label7 == nullptr) {
        return;
    }
    const CommentStyle style = drawingStyle();
    // The image is kept in m_preview as well as shown in imgPreview.
    m_preview = DrawingPreview::render(style);
    imgPreview->setPixmap(QPixmap::fromImage(m_preview));
    QFont font(style.fontName);
    font.setPointSize(style.fontSize);
    // Label7 shows sample text in the chosen font, size and font colour.
    Label7->setFont(font);
    QPalette palette = Label7->palette();
    palette.setColor(QPalette::WindowText, ColorValue::toQColor(style.fontColor));
    Label7->setPalette(palette);
    Label7->update();
}

void TfrmProperties::btnAddMailAccountClick() {
    // A negative result means no account was added, so no editor opens.
    if (accounts().addAccount() < 0) {
        return;
    }
    btnEditMailAccountClick();
}

void TfrmProperties::btnDelMailAccountClick() {
    accounts().removeAccount();
}

void TfrmProperties::btnEditMailAccountClick() {
    // If the editor is already open, it is brought to the front instead of starting a second exec.
    if (m_editor.isVisible()) {
        m_editor.raise();
        m_editor.activateWindow();
        return;
    }
    m_editor.exec();
}

void TfrmProperties::BtnDataPathClick() {
    // Cancelling the folder prompt leaves the field unchanged; the path is only used when OK is
    // pressed.
    if (const auto folder = Prompts::instance().folder(QStringLiteral("Select a data folder"),
                                                       edDataPath->text())) {
        edDataPath->setText(*folder);
    }
}

void TfrmProperties::BtnSWFilesPathClick() {
    if (const auto folder = Prompts::instance().folder(QStringLiteral("Select a SW Files Folder"),
                                                       edSWFilesPAth->text())) {
        edSWFilesPAth->setText(*folder);
    }
}
