// SPDX-License-Identifier: GPL-3.0-or-later
#include "appservices.h"
#include "app/application.h"
#include "app/builtinpanel.h"
#include "app/form1.h"
#include "app/frmctl.h"
#include "app/frmctlform.h"
#include "controls/chimeictl_c2.h"
#include "controls/digitlist.h"
#include "core/base/colour.h"
#include "core/base/messages.h"
#include "platform/companion.h"
#include "platform/speechengine.h"
#include "sound/mdlk_tape.h"
#include "settings/frmoption.h"
#include "sound/mdlsndapi.h"
#include "sound/nullaudiobackend.h"
#include "testsupport.h"

#include <QBuffer>
#include <QDataStream>
#include <QDialog>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace carnea;

namespace {

// Runs the application through start-up, the control panel's buttons and shutdown, and checks
// windows, pictures, label colours, messages and the order of steps. init() gives every test fresh
// services, a temporary directory and a started WatchedApplication, which logs its steps and notes
// the state of the windows at load and at release. The release is seen through the speech engine
// it supplies, whose destructor reports back. Most tests change the live settings, press a button
// or call its handler, then read the result from the widgets. The last test swaps in an
// application and a message service of its own.
class WatchedApplication;

// A silent speech engine whose end is the release of the tape.
class WatchedEngine : public test::SilentSpeechEngine
{
public:
    explicit WatchedEngine(WatchedApplication &app)
        : m_app(app)
    {
    }
    // Defined after WatchedApplication, because the body calls a member of a class that is only
    // declared at this point.
    ~WatchedEngine() override;

private:
    // A plain reference, so the engine has to be destroyed before the application it reports to.
    WatchedApplication &m_app;
};

// Watches the steps of start-up and shutdown and what stands at each.
class WatchedApplication : public Application
{
public:
    // The names of the steps in the order they ran; a finished start-up leaves two entries, a full
    // shutdown five.
    QStringList steps;
    // This flag and those below start at the opposite of what the tests expect, so a step that
    // never runs fails its check instead of passing by default.
    bool boardShownAtLoad = true;
    bool panelShownAtLoad = false;
    bool outlineAtLoad = false;
    bool regionsFreedAtRelease = false;
    bool soundsClosedAtRelease = false;
    bool nameBlankAtRelease = false;
    int ended = 0;

    WatchedApplication()
    {
        // The tape's speech engine is made at the panel's load step and
        // dropped at shutdown: watch both through the engine.
        tape().setEngineFactory([this]() -> std::unique_ptr<SpeechEngine> {
            // Logged when the tape calls the factory, not when the factory is set, so its place in
            // the list tells when the engine was really made.
            steps << QStringLiteral("InitTape");
            return std::make_unique<WatchedEngine>(*this);
        });
    }
    // The engine must go while the watcher is still whole.
    ~WatchedApplication() override { tape().ReleaseTape(); }

    // Does not call the base version: in these tests the load step only notes what is on the
    // screen at that moment.
    void LoadIniInfo() override
    {
        steps << QStringLiteral("LoadIniInfo");
        boardShownAtLoad = form1().isVisible();
        panelShownAtLoad = ctl().isVisible();
        // QWidget::mask() is empty until a mask is set, so a filled one shows that the board
        // already has its outline.
        outlineAtLoad = !form1().mask().isEmpty();
    }
    // Called by the engine's destructor, so it runs at the moment the tape drops its engine. It
    // reads the panel, the board and the sound back end, all of which must still exist then.
    void ReleaseTape()
    {
        steps << QStringLiteral("ReleaseTape");
        regionsFreedAtRelease = true;
        // The flag starts true and is combined with each button, so a single region that still
        // covers something turns it false for good.
        for (const QRegion &r : ctl().buttonRegions())
            regionsFreedAtRelease = regionsFreedAtRelease && r.isEmpty();
        // S1 is the slot the shutdown tests play their tone in.
        soundsClosedAtRelease = !mdlSndAPI::backend().isOpen(mdlSndAPI::slotAlias(QStringLiteral("S1")));
        const QImage strip = form1().ChimeiCtl->stripImage();
        nameBlankAtRelease = true;
        // Blank means that every pixel equals the top left one, whatever that colour is. A single
        // drawn character is enough to make it false.
        for (int y = 0; y < strip.height(); ++y)
            for (int x = 0; x < strip.width(); ++x)
                nameBlankAtRelease = nameBlankAtRelease && strip.pixel(x, y) == strip.pixel(0, 0);
    }
    // Records the step without calling the base version, so the place of saving in the order can
    // be checked without a settings file.
    void SaveIniInfo() override { steps << QStringLiteral("SaveIniInfo"); }

protected:
    // Counts the call in place of the base version, so the test goes on after the shutdown and can
    // look at what it left.
    void endProgram() override
    {
        steps << QStringLiteral("end");
        ++ended;
    }
};

WatchedEngine::~WatchedEngine() { m_app.ReleaseTape(); }

// A companion that answers at once. Call_dlg110 keeps its arguments for the test, the other
// dialogs return zero or an empty result. Set board before a box is asked for, since Call_dlg110
// reads its enabled state.
class ScriptedCompanion : public Companion
{
public:
    QString text;
    qint32 kind = 0;
    QWidget *owner = nullptr;
    bool boardEnabledDuringBox = true;
    QWidget *board = nullptr;

    qint32 Call_dlg100(QWidget *, qint16, DigitDialogValues &) override { return 0; }
    void Call_dlg110(QWidget *o, qint32 k, const QString &t) override
    {
        owner = o;
        kind = k;
        text = t;
        // Read inside the call, because the board is enabled again by the time the click returns.
        boardEnabledDuringBox = board->isEnabled();
    }
    qint32 Call_dlg111(QWidget *, QDate &) override { return 0; }
    QString Qv3FileDlg(QWidget *, const QList<QPair<QString, QString>> &, const QString &) override { return {}; }
    QString Qv3FolderDlg(QWidget *, const QString &) override { return {}; }
    qint32 Qv3ChooseColor(QWidget *, Colour &, std::array<Colour, kCustColorCount> &) override { return 0; }
};

// A Colour holds red in its lowest byte, so 0x123456 becomes red 0x56, green 0x34 and blue 0x12.
// Expected values go through here before they are compared with what a widget shows.
QColor bgr(quint32 v) { return QColor::fromRgb(rgbFromColour(v)); }

// Writes a one-colour BMP, which keeps the pixels exactly, so the tests can compare colours
// without a tolerance. The size must be at least 1 by 1 for the mark to fit. Returns false when
// the file cannot be written.
bool writePicture(const QString &path, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    // A mark at the bottom right tells a cut picture from a scaled one.
    image.setPixel(size.width() - 1, size.height() - 1, qRgb(1, 2, 3));
    return image.save(path, "BMP");
}

// Gives the text colours of labels 1 to 50 in order; the labels are counted from 1, so element 0
// of the result belongs to label 1. The mask drops the alpha byte: opaque black, 0xFF000000, comes
// out as 0.
QList<int> labelColours(Form1 &form)
{
    QList<int> out;
    for (int k = 1; k <= 50; ++k)
        out << int(form.lblSeiriNum[k]->palette().color(QPalette::WindowText).rgb() & 0xFFFFFF);
    return out;
}

} // namespace

class TestApplication : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() before each test function and each data row, and cleanup() after it, so
    // no test sees the settings or messages of another.
    void init();
    void cleanup();
    void shouldStartInItsOrder();
    void shouldPlaceTheWindows();
    void shouldGiveThePanelItsStartState_data();
    void shouldGiveThePanelItsStartState();
    void shouldRoundTheKeypadButtons();
    void shouldShowBacklightCaptionsDisabledWithThePanel();
    void shouldShowBuiltInPanelAndColoursForOn1();
    void shouldIgnoreADeletedUserPanel();
    void shouldReportAPictureThatIsNoPicture_data();
    void shouldReportAPictureThatIsNoPicture();
    void shouldCutALargePanelAndLeaveGreyBesideASmallOne();
    void shouldColourLabelsBlackForAnUnknownState();
    void shouldPassBothScrollValuesOnARealChange();
    void shouldShowTheVersionBoxWithTheBoardDisabled();
    void shouldKeepEverythingOnNo();
    void shouldShutDownInOrderOnYes();
    void shouldEndAtOnceWhenEndedDuringTheStartUpBox();

private:
    // Members are destroyed in reverse order, so even without cleanup() the application goes
    // before the services it uses.
    std::unique_ptr<test::AppServices> m_services;
    std::unique_ptr<WatchedApplication> m_app;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestApplication::init()
{
    m_services = std::make_unique<test::AppServices>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_app = std::make_unique<WatchedApplication>();
    m_app->start();
}

void TestApplication::cleanup()
{
    // The application goes first: its destructor releases the tape, and
    // WatchedApplication::ReleaseTape() then asks the sound back end about a slot, which needs the
    // services still installed.
    m_app.reset();
    m_services.reset();
    m_dir.reset();
}

void TestApplication::shouldStartInItsOrder()
{
    // The whole list is compared, so a release, a save or a second load during start-up would fail
    // here too.
    QCOMPARE(m_app->steps, QStringList({QStringLiteral("InitTape"), QStringLiteral("LoadIniInfo")}));
    // The display window is shown last; the panel before the settings load.
    QVERIFY(!m_app->boardShownAtLoad);
    QVERIFY(m_app->panelShownAtLoad);
    QVERIFY(m_app->outlineAtLoad);
    QVERIFY(m_app->form1().isVisible());
    QCOMPARE(m_app->form1().windowTitle(), QStringLiteral("カルネア - 型番:") + QCoreApplication::applicationName());
    QCOMPARE(m_app->form1().Picture(), builtinPanelPicture());
    // Slots 1 and 2 belong to the ON1 and ON2 backlights; before any user picture is chosen both
    // hold the built-in one.
    QCOMPARE(m_app->form1().imgRes[1], builtinPanelPicture());
    QCOMPARE(m_app->form1().imgRes[2], builtinPanelPicture());
    // The options dialog is made when first asked for, hidden.
    QVERIFY(!m_app->hasOptionsDialog());
    // hasOptionsDialog() is asked before and after this call, because frmOption() is what creates
    // the dialog.
    QVERIFY(m_app->frmOption().objectName() == QStringLiteral("frmOption"));
    QVERIFY(m_app->hasOptionsDialog());
    QVERIFY(!m_app->frmOption().isVisible());
    QVERIFY(m_services->messages().messages().empty());
}

void TestApplication::shouldPlaceTheWindows()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    frmCtl &ctl = m_app->ctl();
    QCOMPARE(m_app->form1().pos(), screen.topLeft());
    QCOMPARE(ctl.size(), QSize(353, 173));
    // The frame is included, so the panel's border, not its contents, meets the corner of the
    // screen. QRect counts its last pixel as inside: a screen of 800 by 800 at the origin ends at
    // (799, 799).
    QCOMPARE(ctl.frameGeometry().bottomRight(), screen.bottomRight());
    if (screen.size() == QSize(800, 800)) {
        // Qt's offscreen screen: the numbers themselves.
        QCOMPARE(ctl.frameGeometry().bottomRight(), QPoint(799, 799));
        QCOMPARE(m_app->form1().geometry(), QRect(0, 0, 632, 322));
    }
    QCOMPARE(ctl.windowTitle(), QStringLiteral("集中操作盤"));
    QVERIFY(ctl.windowFlags().testFlag(Qt::Tool));
    QVERIFY(!ctl.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!ctl.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // Equal limits mean that the user cannot resize the panel.
    QCOMPARE(ctl.minimumSize(), ctl.maximumSize());
    QCOMPARE(ctl.palette().color(QPalette::Window), QColor(Qt::black));
    // The settings keep the position at 15 units to a pixel: a panel at x = 400 is stored as 6000.
    // The position is already stored after start-up, before the user moves anything.
    QCOMPARE(m_app->settings().ctrlDataInfo.CtlLeft, ctl.x() * 15);
    QCOMPARE(m_app->settings().ctrlDataInfo.CtlTop, ctl.y() * 15);
}

void TestApplication::shouldGiveThePanelItsStartState_data()
{
    // The name is the object name the test searches for, so renaming a button in the panel breaks
    // its row here.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<bool>("enabled");
    // A plain literal streamed into a row is stored as a QString, which is why it fits the QString
    // columns.
    QTest::newRow("reset in lists") << "Command1_0"
                                    << "リセット" << QRect(7, 97, 123, 21) << true;
    QTest::newRow("reset in keypad") << "Command1_1"
                                     << "リセット" << QRect(22, 150, 92, 21) << true;
    QTest::newRow("keypad 7") << "CommandButton1_7"
                              << "7" << QRect(22, 38, 30, 26) << true;
    QTest::newRow("keypad 0") << "CommandButton1_0"
                              << "0" << QRect(22, 121, 30, 27) << true;
    QTest::newRow("keypad route") << "CommandButton1_10"
                                  << "系統" << QRect(54, 121, 30, 26) << true;
    QTest::newRow("keypad section") << "CommandButton1_11"
                                    << "区間" << QRect(86, 121, 30, 26) << true;
    QTest::newRow("display clear") << "Check1"
                                   << "表示消去" << QRect(142, 5, 83, 25) << false;
    QTest::newRow("data back") << "Command2_0"
                               << "データ戻し" << QRect(138, 33, 43, 47) << false;
    QTest::newRow("data forward") << "Command2_1"
                                  << "データ送り" << QRect(182, 33, 43, 47) << false;
    // The tape's buttons, inside their frame, wait for a route's announcements.
    QTest::newRow("tape back") << "cmdTapeBack"
                               << "戻し" << QRect(5, 15, 39, 46) << false;
    QTest::newRow("tape next") << "cmdTapeNext"
                               << "送り" << QRect(44, 15, 38, 46) << false;
    QTest::newRow("tape stop") << "cmdTapeStop"
                               << "■" << QRect(5, 62, 39, 20) << false;
    QTest::newRow("tape adjust") << "cmdTapeSet"
                                 << "調整" << QRect(44, 62, 38, 20) << false;
    // The empty rectangle tells the test to leave the position of this button unchecked.
    QTest::newRow("backlight off") << "Option4_0"
                                   << "OFF" << QRect() << true;
    QTest::newRow("options") << "Command4"
                             << "設定..." << QRect(230, 150, 54, 21) << true;
    QTest::newRow("version") << "Command8"
                             << "ﾊﾞｰｼﾞｮﾝ" << QRect(286, 150, 54, 21) << true;
    QTest::newRow("preview") << "Check4"
                             << ">>" << QRect(329, 3, 22, 20) << true;
}

void TestApplication::shouldGiveThePanelItsStartState()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, rect);
    QFETCH(bool, enabled);
    // findChild() searches all levels, so buttons inside a frame are found as well. Their geometry
    // is relative to that frame: the tape's back button at (5, 15) is not at (5, 15) of the panel.
    auto *button = m_app->ctl().findChild<QAbstractButton *>(name);
    QVERIFY(button);
    QCOMPARE(button->text(), caption);
    if (!rect.isNull())
        QCOMPARE(button->geometry(), rect);
    QCOMPARE(button->isEnabled(), enabled);
}

void TestApplication::shouldShowBacklightCaptionsDisabledWithThePanel()
{
    frmCtl &ctl = m_app->ctl();
    const QColor captions[] = {QColor(0, 0, 0), QColor(255, 0, 0), QColor(0, 0, 255)};
    for (int i = 0; i < 3; ++i) {
        // A palette keeps separate colours for active, inactive and disabled widgets, so each
        // group is asked for on its own.
        const QPalette pal = formOf(ctl).Option4[i]->palette();
        QCOMPARE(pal.color(QPalette::Active, QPalette::ButtonText), captions[i]);
        QCOMPARE(pal.color(QPalette::Inactive, QPalette::ButtonText), captions[i]);
        // The disabled group has to stay the panel's own. A caption colour set for all groups
        // would keep the text red or blue while the panel cannot be used.
        QCOMPARE(pal.color(QPalette::Disabled, QPalette::ButtonText),
                 ctl.palette().color(QPalette::Disabled, QPalette::ButtonText));
    }
    // Drawn: the red and blue captions show while usable, not while the
    // panel is disabled (under a modal dialog).
    // Pixels of the caption's hue (the text is smoothed at its edges).
    auto countColour = [](QWidget *w, QColor c) {
        const QImage img = w->grab().toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                const QColor p(img.pixel(x, y));
                // Each channel may differ by less than 80. For red (255, 0, 0) that takes red
                // above 175 with green and blue below 80, so smoothed edges count while no grey
                // can match.
                n += std::abs(p.red() - c.red()) < 80 && std::abs(p.green() - c.green()) < 80
                    && std::abs(p.blue() - c.blue()) < 80;
            }
        }
        return n;
    };
    // These two checks also prove that the counting finds the captions at all; without them the
    // zero counts below would mean nothing.
    QVERIFY(countColour(formOf(ctl).Option4[1], captions[1]) > 0);
    QVERIFY(countColour(formOf(ctl).Option4[2], captions[2]) > 0);
    // Disabling the panel disables its children too, so the buttons are drawn with their disabled
    // colours.
    ctl.setEnabled(false);
    QCOMPARE(countColour(formOf(ctl).Option4[1], captions[1]), 0);
    QCOMPARE(countColour(formOf(ctl).Option4[2], captions[2]), 0);
    ctl.setEnabled(true);
}

void TestApplication::shouldRoundTheKeypadButtons()
{
    frmCtl &ctl = m_app->ctl();
    for (int i = 0; i < 12; ++i) {
        // The round area is smaller than the button: in one of 30 by 26 pixels it leaves 2 at the
        // left, top and right and 1 at the bottom.
        QCOMPARE(ctl.buttonRegions()[i].boundingRect(), QRect(2, 2, 26, 23));
        // The mask must be the very region the panel keeps, as Qt neither draws nor takes clicks
        // outside it.
        QCOMPARE(formOf(ctl).CommandButton1[i]->mask(), ctl.buttonRegions()[i]);
    }
    // With a speech engine the tape frame is usable, its buttons wait for data.
    auto *tapeFrame = ctl.findChild<QGroupBox *>(QStringLiteral("grpK_Tape"));
    QCOMPARE(tapeFrame->geometry(), QRect(139, 84, 86, 85));
    QCOMPARE(tapeFrame->isEnabled(), true);
    QCOMPARE(tapeFrame->title(), QStringLiteral("音合使用可"));
    QVERIFY(!formOf(ctl).cmdTapeNext->isEnabled());
    QVERIFY(formOf(ctl).Option4[0]->isChecked());
    QCOMPARE(formOf(ctl).Option4[1]->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
    QCOMPARE(formOf(ctl).Option4[2]->palette().color(QPalette::ButtonText), QColor(0, 0, 255));
    QCOMPARE(formOf(ctl).Option4[0]->palette().color(QPalette::ButtonText), QColor(0, 0, 0));
    // The digit lists stand in front of the keypad, nothing chosen.
    const QObjectList children = ctl.children();
    // Qt draws later children over earlier ones. Both frames cover the same area, so this order
    // alone decides which of them the user sees.
    QVERIFY(children.indexOf(formOf(ctl).Frame1[0]) > children.indexOf(formOf(ctl).Frame1[1]));
    QCOMPARE(formOf(ctl).Frame1[0]->geometry(), formOf(ctl).Frame1[1]->geometry());
    for (DigitList *list : formOf(ctl).List2) {
        QCOMPARE(list->model()->rowCount(), 10);
        QCOMPARE(list->model()->index(9, 0).data().toString(), QStringLiteral("9"));
        // No row is -1; row 0 would be the digit 0, which is a real choice.
        QCOMPARE(list->selectedRow(), -1);
        QVERIFY(list->selectionModel()->selectedIndexes().isEmpty());
    }
    // The bars start at 1 and 0, which are not the values the stop-name display starts with;
    // shouldPassBothScrollValuesOnARealChange() covers that difference.
    QCOMPARE(formOf(ctl).HScroll1[0]->value(), 1);
    QCOMPARE(formOf(ctl).Label1[0]->text(), QStringLiteral("1"));
    QCOMPARE(formOf(ctl).Label1[1]->text(), QStringLiteral("0"));
    QCOMPARE(formOf(ctl).HScroll1[0]->maximum(), 2000);
    QCOMPARE(formOf(ctl).HScroll1[1]->maximum(), 3000);
    QVERIFY(formOf(ctl).HScroll1[0]->invertedAppearance());
    QVERIFY(!formOf(ctl).Check2->isChecked());
}

void TestApplication::shouldShowBuiltInPanelAndColoursForOn1()
{
    Form1 &form = m_app->form1();
    // The built-in picture is already up after start-up, so another one is put there first.
    // Otherwise the comparison would pass even if the click did nothing.
    form.setPicture(QImage(10, 10, QImage::Format_RGB32));
    formOf(m_app->ctl()).Option4[1]->click();
    QCOMPARE(form.Picture(), builtinPanelPicture());
    // All 50 labels are compared at once with the ON1 colour of fresh settings.
    QCOMPARE(labelColours(form), QList<int>(50, int(bgr(0x00C000).rgb() & 0xFFFFFF)));
    QVERIFY(m_services->messages().messages().empty());
}

void TestApplication::shouldIgnoreADeletedUserPanel()
{
    PanelInfo &panel = m_app->settings().panelInfo;
    // Four flags lead to a user picture: the automatic choice off, the individual one on, and for
    // ON2 the built-in picture off and the user's on.
    panel.PanelAuto = kNotChosen;
    panel.PanelIndividual = kChosen;
    panel.PanelOn2BuiltIn = kNotChosen;
    panel.PanelOn2User = kChosen;
    panel.SeiriNumColorOn2 = 0x123456;
    const QString file = m_dir->filePath(QStringLiteral("on2.bmp"));
    QVERIFY(writePicture(file, QSize(632, 322), Qt::red));
    panel.PanelOn2File = file;
    // The picture was good when its path was set and is gone when the button asks for it, as when
    // a user deletes the file later.
    QVERIFY(QFile::remove(file));

    Form1 &form = m_app->form1();
    const QImage before = form.Picture();
    // The argument is the number of the backlight button, here ON2.
    m_app->ctl().Option4_Click(2);
    QCOMPARE(form.Picture(), before);
    QVERIFY(m_services->messages().messages().empty());
    // The label colour follows the state even though the picture stayed, so the two must not
    // depend on each other.
    QCOMPARE(labelColours(form), QList<int>(50, int(bgr(0x123456).rgb() & 0xFFFFFF)));
}

void TestApplication::shouldReportAPictureThatIsNoPicture_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("text file") << QStringLiteral("text");
    QTest::newRow("bmp cut after 100 bytes") << QStringLiteral("cut");
    QTest::newRow("three-line pbm") << QStringLiteral("pbm");
}

void TestApplication::shouldReportAPictureThatIsNoPicture()
{
    QFETCH(QString, kind);
    PanelInfo &panel = m_app->settings().panelInfo;
    panel.PanelIndividual = kChosen;
    panel.PanelOffUser = kChosen;
    // Red sits in the low byte, so this is pure red and not blue.
    panel.SeiriNumColorOff = 0x0000FF;
    panel.PanelOffFile = m_dir->filePath(QStringLiteral("notes.bmp"));
    if (kind == QStringLiteral("text")) {
        QVERIFY(test::writeFile(panel.PanelOffFile, "this is a text file\r\n"));
    } else if (kind == QStringLiteral("cut")) {
        QVERIFY(writePicture(panel.PanelOffFile, QSize(632, 322), Qt::red));
        // The first 100 bytes keep the 54 bytes of BMP headers whole and 46 bytes of pixels, so
        // the file begins like a good picture and fails only when its pixels are read.
        QVERIFY(test::writeFile(panel.PanelOffFile, test::readFile(panel.PanelOffFile).left(100)));
    } else {
        // A well-formed picture of 2 by 2 pixels in a format Qt can read; it is refused all the
        // same, and with the same message as plain text.
        QVERIFY(test::writeFile(panel.PanelOffFile, "P1\n2 2\n0 1 1 0\n"));
    }

    Form1 &form = m_app->form1();
    const QImage before = form.Picture();
    m_app->ctl().Option4_Click(0);
    // Exactly one message: the failure is reported once, in contrast to a file that is gone, which
    // is passed over silently.
    QCOMPARE(m_services->messages().messages().size(), size_t(1));
    const Message &m = m_services->messages().messages().front();
    QCOMPARE(m.text,
             QStringLiteral("エラーです。\r\n\r\nエラーコード：481"
                            "　指定した画像の内容が不正です。この部分では扱えません。"));
    QCOMPARE(m.title, QStringLiteral("エラー"));
    QCOMPARE(m.icon, MessageIcon::Critical);
    QCOMPARE(m.buttons, MessageButtons::Ok);
    // After the message the old picture stands, yet the labels have taken the OFF colour.
    QCOMPARE(form.Picture(), before);
    QCOMPARE(labelColours(form), QList<int>(50, int(bgr(0x0000FF).rgb() & 0xFFFFFF)));
}

void TestApplication::shouldCutALargePanelAndLeaveGreyBesideASmallOne()
{
    PanelInfo &panel = m_app->settings().panelInfo;
    panel.PanelIndividual = kChosen;
    panel.PanelOn1User = kChosen;
    panel.PanelOn1File = m_dir->filePath(QStringLiteral("large.bmp"));
    QVERIFY(writePicture(panel.PanelOn1File, QSize(800, 400), QColor(10, 200, 30)));

    Form1 &form = m_app->form1();
    m_app->ctl().Option4_Click(1);
    // The form keeps the picture whole; only what is drawn is cut to the board's 632 by 322
    // pixels.
    QCOMPARE(form.Picture().size(), QSize(800, 400));
    QImage shown = form.grab().toImage();
    // Not scaled: the picture's own pixels, its marked corner outside.
    QCOMPARE(shown.pixelColor(20, 100), QColor(10, 200, 30));
    // This point is close to the board's bottom right corner, so the picture reaches across the
    // whole board.
    QCOMPARE(shown.pixelColor(620, 315), QColor(10, 200, 30));

    panel.PanelOn1File = m_dir->filePath(QStringLiteral("small.bmp"));
    QVERIFY(writePicture(panel.PanelOn1File, QSize(300, 200), QColor(10, 200, 30)));
    m_app->ctl().Option4_Click(1);
    shown = form.grab().toImage();
    QCOMPARE(shown.pixelColor(20, 100), QColor(10, 200, 30));
    const QColor grey = form.palette().color(QPalette::Button);
    // The picture covers 300 by 200 pixels. The three points lie right of and below it, only right
    // of it, and only below it, so both bare strips are checked and nothing of the larger picture
    // is left.
    QCOMPARE(shown.pixelColor(400, 310), grey);
    QCOMPARE(shown.pixelColor(320, 100), grey);
    QCOMPARE(shown.pixelColor(20, 210), grey);
    QVERIFY(m_services->messages().messages().empty());
}

void TestApplication::shouldColourLabelsBlackForAnUnknownState()
{
    Form1 &form = m_app->form1();
    const QImage before = form.Picture();
    // The buttons are 0 to 2, so 3 stands for no known state: the picture is left alone and the
    // colour falls back to 0, which is black.
    m_app->ctl().Option4_Click(3);
    QCOMPARE(form.Picture(), before);
    QCOMPARE(labelColours(form), QList<int>(50, 0));
}

void TestApplication::shouldPassBothScrollValuesOnARealChange()
{
    frmCtl &ctl = m_app->ctl();
    ChimeiCtl_C2 &chimei = *m_app->form1().ChimeiCtl;
    // Until the first real change the display keeps its own values.
    QCOMPARE(chimei.Speed(), qint16(5));
    QCOMPARE(chimei.ScrollStartWait(), 1500);
    // Setting a bar to the value it already has sends no change signal, so the display still keeps
    // its 5.
    formOf(ctl).HScroll1[0]->setValue(1);
    QCOMPARE(chimei.Speed(), qint16(5));

    formOf(ctl).HScroll1[1]->setValue(800);
    QCOMPARE(formOf(ctl).Label1[1]->text(), QStringLiteral("800"));
    QCOMPARE(chimei.ScrollStartWait(), 800);
    // Only the second bar was moved, yet the speed went from 5 to 1: a change of either bar passes
    // the values of both.
    QCOMPARE(chimei.Speed(), qint16(1));

    formOf(ctl).HScroll1[0]->setValue(1200);
    QCOMPARE(formOf(ctl).Label1[0]->text(), QStringLiteral("1200"));
    QCOMPARE(chimei.Speed(), qint16(1200));
    // The wait set before is sent again with the new speed and so stays at 800.
    QCOMPARE(chimei.ScrollStartWait(), 800);
}

void TestApplication::shouldShowTheVersionBoxWithTheBoardDisabled()
{
    ScriptedCompanion companion;
    // The box reads this pointer, so it is set before the click.
    companion.board = &m_app->form1();
    Companion::install(&companion);
    formOf(m_app->ctl()).Command8->click();
    // The companion lives on this stack, so it is taken out right after the click, before a
    // failing check can leave the function.
    Companion::install(nullptr);
    QCOMPARE(companion.text,
             QStringLiteral("機種：") + QCoreApplication::applicationName()
                 + QStringLiteral("\r\nバージョン：4.0.0  ServiceRelease 1\r\n\r\n"));
    QCOMPARE(companion.kind, 1);
    QCOMPARE(companion.owner, &m_app->ctl());
    QVERIFY(!companion.boardEnabledDuringBox);
    // Disabling lasts only as long as the box; afterwards the board can be used again.
    QVERIFY(m_app->form1().isEnabled());
}

void TestApplication::shouldKeepEverythingOnNo()
{
    const QString tone = m_dir->filePath(QStringLiteral("tone.wav"));
    QVERIFY(test::writeFile(tone, test::toneWav(100)));
    // A sound is left open in S1 so that the test can tell whether a refused close still stops it.
    mdlSndAPI::PlaySnd(tone, QStringLiteral("S1"), 0, 0);
    // The answer is queued before close(), because the question is asked and answered inside that
    // call.
    m_services->messages().queueAnswer(MessageAnswer::No);
    frmCtl &ctl = m_app->ctl();
    // close() returns false when the window refuses its close event, which is how the answer No
    // keeps the program running.
    QVERIFY(!ctl.close());
    QCOMPARE(m_services->messages().messages().size(), size_t(1));
    const Message &m = m_services->messages().messages().front();
    QCOMPARE(m.text, QStringLiteral("カルネアを終了しますか？"));
    QCOMPARE(m.title, QStringLiteral("カルネアの終了確認"));
    QCOMPARE(m.icon, MessageIcon::Question);
    QCOMPARE(m.buttons, MessageButtons::YesNo);
    QVERIFY(ctl.isVisible());
    QVERIFY(m_app->form1().isVisible());
    // Still the two entries of start-up: nothing was released, saved or ended.
    QCOMPARE(m_app->steps.size(), 2);
    QCOMPARE(m_app->ended, 0);
    QVERIFY(!ctl.buttonRegions()[5].isEmpty());
    QVERIFY(mdlSndAPI::backend().isOpen(mdlSndAPI::slotAlias(QStringLiteral("S1"))));
}

void TestApplication::shouldShutDownInOrderOnYes()
{
    const QString tone = m_dir->filePath(QStringLiteral("tone.wav"));
    QVERIFY(test::writeFile(tone, test::toneWav(100)));
    mdlSndAPI::PlaySnd(tone, QStringLiteral("S1"), 0, 0);
    // Checked before closing, so that a closed slot at release is the work of the shutdown and not
    // of a tone that never started.
    QVERIFY(mdlSndAPI::backend().isOpen(mdlSndAPI::slotAlias(QStringLiteral("S1"))));
    // Puts a name on the strip, for the same reason: an empty strip would count as blank from the
    // start.
    m_app->form1().ChimeiCtl->SetChimei(QStringLiteral("東京駅"));

    m_services->messages().queueAnswer(MessageAnswer::Yes);
    QVERIFY(m_app->ctl().close());
    // Saving comes after the release of the tape, and the end of the program comes last.
    QCOMPARE(m_app->steps,
             QStringList({QStringLiteral("InitTape"), QStringLiteral("LoadIniInfo"), QStringLiteral("ReleaseTape"),
                          QStringLiteral("SaveIniInfo"), QStringLiteral("end")}));
    // These three flags were noted when the tape was released, so they prove that the name, the
    // regions and the sounds were cleared before that step and not merely by the end.
    QVERIFY(m_app->nameBlankAtRelease);
    QVERIFY(m_app->regionsFreedAtRelease);
    QVERIFY(m_app->soundsClosedAtRelease);
    QCOMPARE(m_app->ended, 1);
}

namespace {

// The program ended from outside (a signal, the session) while the box of
// a settings file that failed to load is up.
class EndedDuringTheBox : public MessageService
{
public:
    // Runs while the box is up, so the caller of show() is still waiting for its answer. Left
    // empty, the box is only counted.
    std::function<void()> during;
    int shown = 0;
    MessageAnswer show(const Message &) override
    {
        ++shown;
        if (during)
            during();
        return MessageAnswer::Ok;
    }
};

// Derives from Application directly, since this test needs the real loading and saving that
// WatchedApplication replaces. leaveAtOnce() only counts, so the test process survives.
class LeavingApplication : public Application
{
public:
    int left = 0;

protected:
    void leaveAtOnce() override { ++left; }
};

} // namespace

void TestApplication::shouldEndAtOnceWhenEndedDuringTheStartUpBox()
{
    // The application from init() goes first; the test starts another one with a settings file of
    // its own.
    m_app.reset();
    const QString path = m_dir->filePath(QStringLiteral("carnea.in4"));
    // A hundred zero bytes, which the load does not accept as a settings file.
    const QByteArray damaged(100, '\0');
    QVERIFY(test::writeFile(path, damaged));
    // Kept so that it can be put back: box lives on this stack and must not stay installed after
    // the function ends.
    MessageService &previous = MessageService::instance();
    EndedDuringTheBox box;
    MessageService::install(&box);
    {
        LeavingApplication app;
        // Set before start(), because the file is loaded during start-up.
        app.setSettingsFile(IniFileLocation::at(path));
        // Holds app by reference, so it may only run while app exists; it is emptied again after
        // start().
        box.during = [&app] { app.endWithoutAsking(); };
        app.start();
        box.during = nullptr;
        // Ended from inside the box: the process leaves there and then, it
        // does not go on into an event loop that nothing would end.
        QCOMPARE(app.left, 1);
        // A second request to end must not leave again, so the count stays at 1.
        app.endWithoutAsking();
        QCOMPARE(app.left, 1);
    }
    MessageService::install(&previous);
    // The damaged file is reported once, and neither ending nor saving brings up another box.
    QCOMPARE(box.shown, 1);
    // Saved on the way out, the damaged file kept first.
    QCOMPARE(test::readFile(path + QStringLiteral(".bad")), damaged);
    // The file now has 558 bytes in place of the damaged 100: a complete new one was written under
    // the old name.
    QCOMPARE(test::readFile(path).size(), 548 + 10);
}

// Supplies main() with the application object that widgets need; the moc file is included because
// the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestApplication)
#include "tst_application.moc"
