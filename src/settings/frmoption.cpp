// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/frmoption.h"

#include "controls/k_degit.h"
#include "core/base/apperror.h"
#include "core/base/messages.h"
#include "core/settings/settingsfields.h"
#include "core/settings/settingsstore.h"
#include "core/ticket/pluginsummary.h"
#include "platform/companion.h"
#include "platform/windowdecoration.h"
#include "settings/boardlooktarget.h"
#include "settings/optionbinder.h"
#include "settings/optionlayout.h"
#include "settings/optionaccess.h"
#include "settings/optionwidgets.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

namespace carnea {
namespace {

// Builds the options dialog, fills its fixed lists and ties its controls to the settings store
// through an OptionBinder. The binder's shown signal refreshes what depends on the values: which
// controls can be used, and the colours of the preview cell. Picker buttons put their result into
// a text box or colour button, while the plug-in and date buttons only send signals for others to
// act on. The dialog ends through Command4_Click, which hands the record to the board and stays
// open when that throws; the close request and Escape do nothing.
const QList<QPair<QString, QString>> kSoundFilter = {
    {QStringLiteral("Waveサウンド(*.wav)"), QStringLiteral("*.wav")},
    {QStringLiteral("MP3サウンド(*.mp3)"), QStringLiteral("*.mp3")},
    {QStringLiteral("MIDIシーケンス(*.mid)"), QStringLiteral("*.mid")},
};
const QList<QPair<QString, QString>> kPictureFilter = {
    {QStringLiteral("ビットマップ(*.bmp)"), QStringLiteral("*.bmp")},
    {QStringLiteral("GIF画像(*.gif)"), QStringLiteral("*.gif")},
    {QStringLiteral("JPEG画像(*.jpg)"), QStringLiteral("*.jpg")},
};

QString indexed(const char *base, int index) { return indexedName(base, index); }

// The three fields behind the colours of the preview cell; a change to one of them has to repaint
// it.
bool isDigitColour(int field)
{
    return field == Field::DegitBackColor || field == Field::DegitBaseForeColor || field == Field::DegitLitColor;
}

} // namespace

frmOption::frmOption(SettingsStore &store, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_store(store)
{
    setObjectName(QStringLiteral("frmOption"));
    setWindowTitle(QStringLiteral("オプション"));
    setFixedSize(kOptionClientSize);
    setModal(true);
    setSizeGripEnabled(false);

    QFont face(QStringLiteral("IPAPGothic"));
    // In pixels, not points, so that the text does not grow with the screen's resolution setting
    // and keeps its proportion to the fixed client size.
    face.setPixelSize(12);
    setFont(face);
    setBackgroundColour(this, kOptionBackColor);
    // Disabled captions in a grey that stands out from the grey face.
    QPalette pal = palette();
    // Only the disabled group changes; the copy was taken after setBackgroundColour, so what that
    // call left in the palette is kept.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    setPalette(pal);

    // The controls have to be built and named first: the steps below look them up by name.
    m_controls = buildOptionControls(*this);
    nameOptionControls(m_controls);
    putOkLast(m_controls);
    takePageFiveControls();
    // The lists are filled before the binder exists, because a combo box can only select an entry
    // it already holds and the starting selections made here are not meant as the operator's
    // choices.
    Form_Load();
    connectHandlers();
    m_binder = std::make_unique<OptionBinder>(m_store, m_controls);
    // Connected before showAll, so that a shown signal sent during that call is heard.
    connect(m_binder.get(), &OptionBinder::shown, this, [this](int field) {
        applyEnablingRules();
        // A negative field names no single setting, so the preview is repainted for it as for a
        // digit colour.
        if (field < 0 || isDigitColour(field))
            updatePreview();
    });
    m_binder->showAll();
    showPage(0);
    showSoundPage(1);
}

frmOption::~frmOption() = default;

// Keeps pointers to the page's controls that other methods use directly. It must run before
// connectHandlers, which connects Command1, Command11 and Command7 through them.
void frmOption::takePageFiveControls()
{
    Label10 = control<QLabel>(QStringLiteral("Label10"));
    Label10->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Label10->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label10->setWordWrap(false);

    // The clear button's small cross.
    Command11 = control<QPushButton>(QStringLiteral("Command11"));
    Command11->setAccessibleName(QStringLiteral("プラグインをクリア"));
    Command1 = control<QPushButton>(QStringLiteral("Command1"));
    Command7 = control<QPushButton>(QStringLiteral("Command7"));
    txtSeiriPlgDir = control<QLineEdit>(QStringLiteral("txtSeiriPlgDir"));
    List1 = control<QListWidget>(QStringLiteral("List1"));
    txtPlginComment = control<QPlainTextEdit>(QStringLiteral("txtPlginComment"));
}

void frmOption::setPluginSummary(const PluginSummary *summary)
{
    // The former summary is cut off first, so that its later changes no longer refresh this dialog
    // and setting the same summary twice does not connect it twice.
    if (m_pluginSummary)
        disconnect(m_pluginSummary, nullptr, this, nullptr);
    m_pluginSummary = summary;
    if (summary)
        connect(summary, &PluginSummary::changed, this, &frmOption::showPluginSummary);
    // Shown at once, because the summary may have been filled before it was handed over; with null
    // this empties both boxes.
    showPluginSummary();
}

void frmOption::showPluginSummary()
{
    // Both boxes are emptied before the null check, so that without a summary nothing of the
    // former plug-in stays.
    List1->clear();
    txtPlginComment->clear();
    if (!m_pluginSummary)
        return;
    List1->addItems(m_pluginSummary->lines());
    txtPlginComment->setPlainText(m_pluginSummary->notes());
}

void frmOption::Form_Load()
{
    // The preview cell at digit size 0, showing 123.
    auto *preview = control<K_Degit>(QStringLiteral("K_Degit1"));
    preview->setDegitSize(0);
    preview->setValue(DegitValue(qint16(123)));

    // The cell and column lists.
    for (int i = 0; i < 5; ++i) {
        auto *combo = control<QComboBox>(indexed("Combo4", i));
        // Combo4(0) to Combo4(3) offer 1 to 50 and Combo4(4) offers 1 to 150. An entry's index is
        // its number less one: 30 stands at index 29.
        const int count = i == 4 ? 150 : 50;
        for (int n = 1; n <= count; ++n)
            combo->addItem(QString::number(n));
        combo->setCurrentIndex(0);
    }
    auto *columns = control<QComboBox>(QStringLiteral("Combo1"));
    for (int n = 1; n <= 150; ++n)
        columns->addItem(QString::number(n));
    columns->setCurrentIndex(0);

    // The stop-name lists, with no entry chosen.
    for (const char *name : {"Combo3", "Combo6", "Combo5"}) {
        auto *combo = control<QComboBox>(QLatin1String(name));
        combo->addItems(fixedListEntries(QString::fromLatin1(name)));
        combo->setCurrentIndex(-1);
    }

    // The numbering styles.
    AddComboItem();

    // Label10 shows the record's fixed date, which starts as the day the
    // program started (the day of this load).
}

// Clears the list before filling it, so that calling this again does not double the entries.
void frmOption::AddComboItem()
{
    auto *combo = control<QComboBox>(QStringLiteral("Combo2"));
    combo->clear();
    combo->addItems(numberingStyleEntries());
    combo->setCurrentIndex(0);
}

void frmOption::connectHandlers()
{
    // setChecked does not send clicked, so the setChecked inside showPage does not lead back here.
    for (int i = 0; i < 6; ++i)
        connect(control<QAbstractButton>(indexed("Option1", i)), &QAbstractButton::clicked, this,
                [this, i] { showPage(i); });
    for (int i = 0; i < 2; ++i)
        connect(control<QAbstractButton>(indexed("Option5", i)), &QAbstractButton::clicked, this,
                [this, i] { showSoundPage(i); });

    // Folders: the picker, and the folder in the file manager.
    for (int i = 0; i < 2; ++i) {
        connect(control<QAbstractButton>(indexed("Command3", i)), &QAbstractButton::clicked, this, [this, i] {
            // An empty answer means no folder was chosen, and the text box keeps what it has.
            const QString folder = GetPathString(QString());
            if (!folder.isEmpty())
                control<QLineEdit>(indexed("Text2", i))->setText(folder);
        });
        connect(control<QAbstractButton>(indexed("Command10", i)), &QAbstractButton::clicked, this,
                [this, i] { openFolderInFileManager(control<QLineEdit>(indexed("Text2", i))->text()); });
    }

    // Colour buttons; the digit colours also repaint the preview, chosen or not.
    for (const char *base : {"Command5", "Command8", "Command9"}) {
        for (int i = 0; i < 3; ++i) {
            auto *button = control<ColourButton>(indexed(base, i));
            // Compared by content, as base is a plain C string; only the Command8 buttons hold
            // digit colours.
            const bool digit = qstrcmp(base, "Command8") == 0;
            // button and digit are captured by value, since the loop's variables are gone by the
            // time of a click.
            connect(button, &QAbstractButton::clicked, this, [this, button, digit] {
                GetBtnColor(button);
                if (digit)
                    updatePreview();
            });
        }
    }

    // Sound and picture files.
    for (int i = 0; i <= 10; ++i) {
        // A number from 0 to 10 that has no such button is passed over. The number also picks the
        // text box: cmdSelectSound(3) fills txtSelectSound(3).
        if (auto *button = control<QAbstractButton>(indexed("cmdSelectSound", i)))
            connect(button, &QAbstractButton::clicked, this,
                    [this, i] { pickFile(indexed("txtSelectSound", i), true); });
    }
    for (int i = 0; i < 3; ++i)
        connect(control<QAbstractButton>(indexed("Command6", i)), &QAbstractButton::clicked, this,
                [this, i] { pickFile(indexed("txtSelectPanel", i), false); });

    // The enabling rules follow every change of the controls they read.
    for (const char *name :
         {"Check1", "Check3(0)", "Check3(1)", "Check3(2)", "Check3(3)", "Option3(0)", "chkUseSeiriPrev"})
        connect(control<QAbstractButton>(QLatin1String(name)), &QAbstractButton::toggled, this,
                [this] { applyEnablingRules(); });
    // A click on any Option3 button sets the panel frames again.
    for (int i = 0; i < 8; ++i)
        connect(control<QAbstractButton>(indexed("Option3", i)), &QAbstractButton::clicked, this,
                [this] { applyEnablingRules(); });

    // Page 5's plug-in and date buttons.
    connect(Command1, &QAbstractButton::clicked, this, &frmOption::plugInPickRequested);
    connect(Command11, &QAbstractButton::clicked, this, &frmOption::plugInClearRequested);
    connect(Command7, &QAbstractButton::clicked, this, &frmOption::fixedDatePickRequested);

    connect(control<QAbstractButton>(QStringLiteral("Command4")), &QAbstractButton::clicked, this,
            [this] { Command4_Click(); });
}

// Works everything out afresh from the buttons as they stand and keeps no state of its own, so it
// can be called at any time and as often as needed.
void frmOption::applyEnablingRules()
{
    const auto checked = [this](const char *name) {
        return control<QAbstractButton>(QLatin1String(name))->isChecked();
    };
    const auto enable = [this](const char *name, bool on) { control(QLatin1String(name))->setEnabled(on); };

    // Disabling a frame disables everything inside it, so the single controls need no rule here.
    enable("Frame3", checked("Check1"));

    // Option3(0) stands for no individual setting: while it is checked the three Frame6 frames are
    // hidden, and with any other choice all three appear.
    const bool individual = !checked("Option3(0)");
    for (int i = 0; i < 3; ++i) {
        QWidget *frame = control(indexed("Frame6", i));
        frame->setVisible(individual);
        frame->setEnabled(individual);
    }

    // Check3(0) to Check3(3) each free the Combo4 list of the same number. Check3(0) also frees
    // Check3(4), and Check3(3) also frees Combo4(4).
    enable("Combo4(0)", checked("Check3(0)"));
    enable("Check3(4)", checked("Check3(0)"));
    enable("Combo4(1)", checked("Check3(1)"));
    enable("Combo4(2)", checked("Check3(2)"));
    enable("Combo4(3)", checked("Check3(3)"));
    enable("Combo4(4)", checked("Check3(3)"));

    const bool preview = checked("chkUseSeiriPrev");
    for (const char *name : {"Frame10", "Frame7"}) {
        control(QLatin1String(name))->setVisible(preview);
        control(QLatin1String(name))->setEnabled(preview);
    }
}

// Reads the colours from the buttons, not from the record, so the cell shows what the buttons show
// at this moment.
void frmOption::updatePreview()
{
    auto *preview = control<K_Degit>(QStringLiteral("K_Degit1"));
    preview->setBackColor(control<ColourButton>(QStringLiteral("Command8(0)"))->colour());
    preview->setBaseForeColor(control<ColourButton>(QStringLiteral("Command8(1)"))->colour());
    preview->setDegitForeColor(control<ColourButton>(QStringLiteral("Command8(2)"))->colour());
}

// The page in front is the only one shown, so that the pages behind it are
// not read out by the accessibility tools either.
void frmOption::showPage(int index)
{
    // index must be 0 to 5, as it goes straight into the control names.
    m_page = index;
    // Needed for calls that do not come from a click, such as the constructor's showPage(0);
    // otherwise the button and the page could disagree.
    control<QAbstractButton>(indexed("Option1", index))->setChecked(true);
    for (int i = 0; i < 6; ++i)
        control(indexed("Frame1", i))->setVisible(i == index);
    control(indexed("Frame1", index))->raise();
}

// The same scheme as showPage for the two Frame2 frames, with index 0 or 1; the constructor opens
// the dialog on 1.
void frmOption::showSoundPage(int index)
{
    m_soundPage = index;
    control<QAbstractButton>(indexed("Option5", index))->setChecked(true);
    for (int i = 0; i < 2; ++i)
        control(indexed("Frame2", i))->setVisible(i == index);
    control(indexed("Frame2", index))->raise();
}

// The argument has no effect on the picker; the callers pass an empty string.
QString frmOption::GetPathString(const QString &)
{
    return Companion::instance().Qv3FolderDlg(this, QStringLiteral("フォルダーを選択してください"));
}

qint32 frmOption::GetBtnColor(ColourButton *button)
{
    Colour colour = button->colour();
    // A copy, which the picker may change; the record itself is written only through the store
    // below.
    std::array<Colour, kCustColorCount> custom = m_store.record().CustColors;
    const qint32 result = Companion::instance().Qv3ChooseColor(this, colour, custom);
    // The custom colours are stored whatever the result, so those mixed in the picker are kept
    // even when no colour was chosen.
    for (int i = 0; i < kCustColorCount; ++i)
        m_store.set(custColorField(i), qint64(custom[size_t(i)]));
    // A result of 0 leaves the button's colour as it was.
    if (result != 0)
        button->setColour(colour);
    return result;
}

void frmOption::pickFile(const QString &target, bool sound)
{
    // sound picks both the filter list and the title, so the two stay matched.
    const QString path = sound
        ? Companion::instance().Qv3FileDlg(this, kSoundFilter, QStringLiteral("サウンドの選択"))
        : Companion::instance().Qv3FileDlg(this, kPictureFilter, QStringLiteral("パネル画像の選択"));
    if (!path.isEmpty())
        control<QLineEdit>(target)->setText(path);
}

// Does nothing until a board has been set; Command4_Click then simply closes the dialog. What
// applyOptions throws passes through to the caller.
void frmOption::SetProp()
{
    if (m_look)
        m_look->applyOptions(m_store.record());
}

void frmOption::Command4_Click()
{
    // Nothing may be thrown out of a handler into Qt's event loop, so failures are caught and
    // shown here.
    try {
        SetProp();
    } catch (const AppError &error) {
        // The dialog stays open so that the option can be put right.
        showMessage(error.codeText(), QString(), MessageIcon::Critical);
        return;
    } catch (const std::exception &error) {
        showMessage(QString::fromLocal8Bit(error.what()), QString(), MessageIcon::Critical);
        return;
    }
    // Reached only when SetProp did not throw.
    done(QDialog::Accepted);
}

void frmOption::showEvent(QShowEvent *event)
{
    // A fixed dialog frame: a title and a border, no window menu and no
    // minimise, maximise or close box. The native window exists by now and
    // is not mapped yet, so the window manager reads this request first.
    askForTitleAndBorderOnly(*this);
    QDialog::showEvent(event);
}

// A close request from the window manager, by its own button or a key, leaves the dialog open.
void frmOption::closeEvent(QCloseEvent *event) { event->ignore(); }

// The restore is queued so that it runs after this change has been handled, not in the middle of
// it. It takes away only the minimised flag and leaves the other window states alone.
void frmOption::changeEvent(QEvent *event)
{
    // A window manager that offers a minimise button anyway must not hide
    // the one window that can be used while the others are disabled.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
        QMetaObject::invokeMethod(
            this, [this] { setWindowState(windowState() & ~Qt::WindowMinimized); }, Qt::QueuedConnection);
    QDialog::changeEvent(event);
}

// QDialog calls this for the Escape key; being empty, it keeps the dialog open.
void frmOption::reject() { }

} // namespace carnea
