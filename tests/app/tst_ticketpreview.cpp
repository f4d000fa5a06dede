// SPDX-License-Identifier: GPL-3.0-or-later
// The ticket preview strip of the control panel: the toggle and its widths,
// the ticket drawn at every stop by the chosen plug-in, the picture kept
// while hidden, the company position, the context menu and the copy.
#include "appservices.h"
#include "app/application.h"
#include "app/fareoperation.h"
#include "app/frmctl.h"
#include "app/frmctlform.h"
#include "platform/companion.h"
#include "settings/frmoption.h"
#include "settings/mdliniioex.h"
#include "core/io/cp932.h"
#include "core/display/faredisplay.h"
#include "core/fare/hy3format.h"
#include "platform/ticketengine.h"
#include "preview/seirikenpreview.h"
#include "testsupport.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace carnea;

namespace {

// Each row has a number that differs from its position, and 150 fares from 101 to 250, the same in
// every row.
QByteArray routeFile(int rows)
{
    std::vector<hy3::Record> v;
    for (int r = 1; r <= rows; ++r) {
        hy3::Record rec;
        rec.name = cp932::encode(QStringLiteral("停留所%1").arg(r));
        // Row 2 gets number 12, so a ticket drawn with the row in place of the number, or the
        // other way round, does not match.
        rec.seiriNum = static_cast<qint16>(r + 10);
        for (int i = 1; i <= 150; ++i)
            rec.fares[static_cast<size_t>(i - 1)] = static_cast<qint16>(100 + i);
        v.push_back(rec);
    }
    return hy3::serialize(v);
}

// Everything but the time, which moves.
const QByteArray kPlugin = "carnea-ticket-plugin 1\nPrevWidth 220\nPrevHeight 93\n"
                           "company \"甲バス\"\ncompany \"乙交通\"\n"
                           "text \"{ticket}\" x=150 y=4 size=40 align=center\n"
                           "text \"{stop} {date}\" x=4 y=50 size=12\n"
                           "text \"{company}\" x=4 y=70 size=12\n"
                           "barcode itf \"{route:3}{row:3}\" x=4 y=4 h=20 module=1\n";

// The pickers answer what the test says; the other dialogs are never opened.
class ScriptedPickers : public Companion
{
public:
    // The answers for the next dialog, set by the test before it clicks. A date left invalid
    // stands for a cancelled date picker.
    QString file;
    QDate date;
    qint32 Call_dlg100(QWidget *, qint16, DigitDialogValues &) override { return 0; }
    void Call_dlg110(QWidget *, qint32, const QString &) override { }
    qint32 Call_dlg111(QWidget *, QDate &d) override
    {
        // Returning 0 leaves the caller's date untouched; 1 says that d holds the chosen one.
        if (!date.isValid())
            return 0;
        d = date;
        return 1;
    }
    QString Qv3FileDlg(QWidget *, const QList<QPair<QString, QString>> &, const QString &) override { return file; }
    QString Qv3FolderDlg(QWidget *, const QString &) override { return {}; }
    qint32 Qv3ChooseColor(QWidget *, Colour &, std::array<Colour, kCustColorCount> &) override { return 0; }
};

// Compares with opaque white, so a transparent pixel counts as not white. An image without pixels
// passes, which is why some tests compare the size as well.
bool allWhite(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

} // namespace

// Most checks compare the picture on the panel with an image drawn directly by QV4_DrawSeiriken()
// from the same plug-in file. A match therefore shows that the panel passed on the right stop,
// number, row, date and company, without fixing what the drawing looks like pixel by pixel.
class TestTicketPreview : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<test::AppServices> m_services;
    std::unique_ptr<Application> m_app;
    // Points into the application made by init(). A test that replaces m_app has to fetch it again
    // before it calls setRoute() or steps the route.
    FareOperation *m_op = nullptr;

    frmCtl &ctl() { return m_app->ctl(); }
    SeirikenPreview &picture() { return *formOf(ctl()).picSeirikenPrev; }
    QString pluginPath() const { return m_dir.filePath(QStringLiteral("t.4SP")); }

    // Keys in the route and the section digit by digit, as on the keypad, and returns the answer
    // of the set button. The section is the row to start at, counted from 1: section 2 shows 停留所2
    // first.
    bool setRoute(const QString &route, const QString &section)
    {
        m_op->CommandButton1_Click(kKeypadRouteKey);
        for (QChar c : route)
            m_op->CommandButton1_Click(c.digitValue());
        m_op->CommandButton1_Click(kKeypadSectionKey);
        for (QChar c : section)
            m_op->CommandButton1_Click(c.digitValue());
        return m_op->Command1_Click(1);
    }
    // The ticket the plug-in draws for row n of the test route.
    QImage expected(int n, int company)
    {
        QImage image(220, 93, QImage::Format_RGB32);
        image.fill(Qt::white);
        QV4_DrawSeiriken(pluginPath(), image, QStringLiteral("停留所%1").arg(n), QStringLiteral("2024/01/05"),
                         QStringLiteral("00:00:00"), 12, qint16(n + 10), qint16(n), qint16(company));
        return image;
    }

private Q_SLOTS:
    void init()
    {
        // The engine is a single instance for the whole process, while the tests write different
        // plug-ins to the same path, so what the last test left in it is dropped first.
        TicketEngine::instance().clear();
        m_services = std::make_unique<test::AppServices>(test::AppServices::Time::Manual);
        m_app = std::make_unique<Application>();
        m_app->start();
        m_op = &m_app->fareOperation();
        SettingsRecord &s = m_app->settings();
        s.dataDirInfo.FareDataDir = m_dir.path();
        s.seirikenInfo.SeiriPlgPath = pluginPath();
        // Of the date rules only the fixed date is on, which keeps the tickets the same whatever
        // day the tests run.
        s.seirikenInfo.DateOnPrint = kNotChosen;
        s.seirikenInfo.DateFixed = kChosen;
        s.seirikenInfo.FixedDate = QStringLiteral("2024/01/05");
        QVERIFY(test::writeFile(m_dir.filePath(QStringLiteral("12.hy3")), routeFile(4)));
        QVERIFY(test::writeFile(pluginPath(), kPlugin));
    }
    void cleanup()
    {
        // Cleared first because it points into the application, which in turn goes before the
        // services it ran on.
        m_op = nullptr;
        m_app.reset();
        m_services.reset();
    }

    void toggleWidensAndNarrows()
    {
        frmCtl &panel = ctl();
        const QPoint at = panel.pos();
        QCOMPARE(panel.width(), 353);
        QCOMPARE(formOf(panel).Check4->text(), QStringLiteral(">>"));
        QCOMPARE(formOf(panel).Check4->toolTip(), QStringLiteral("整理券プレビューを開きます"));
        QCOMPARE(formOf(panel).Check4->geometry(), QRect(329, 3, 22, 20));
        // The strip's widgets keep their places whether it is open or not. They lie to the right
        // of the narrow panel's edge at 353, and opening the strip only makes the window wide
        // enough to show them.
        QCOMPARE(formOf(panel).Label4->geometry(), QRect(358, 9, 90, 15));
        QCOMPARE(formOf(panel).Label4->text(), QStringLiteral("整理券プレビュー"));
        QCOMPARE(picture().geometry(), QRect(361, 26, 220, 93));
        QCOMPARE(formOf(panel).Combo1->geometry(), QRect(362, 144, 200, 20));
        // Outside the narrow panel.
        QVERIFY(picture().x() > panel.width());

        QTest::mouseClick(formOf(panel).Check4, Qt::LeftButton);
        QCOMPARE(panel.width(), frmCtl::kClientWidthWide);
        QCOMPARE(panel.height(), frmCtl::kClientSize.height());
        QCOMPARE(panel.pos(), at);
        QCOMPARE(formOf(panel).Check4->text(), QStringLiteral("<<"));
        QCOMPARE(formOf(panel).Check4->toolTip(), QStringLiteral("整理券プレビューを隠します"));
        QCOMPARE(m_app->settings().ctrlDataInfo.PreviewOpen, Check(1));
        // The picture starts at 361 and is 220 wide, so its last column is 580, which has to lie
        // inside the wide panel.
        QVERIFY(picture().geometry().right() < panel.width());

        QTest::mouseClick(formOf(panel).Check4, Qt::LeftButton);
        QCOMPARE(panel.width(), 353);
        QCOMPARE(formOf(panel).Check4->text(), QStringLiteral(">>"));
        QCOMPARE(formOf(panel).Check4->toolTip(), QStringLiteral("整理券プレビューを開きます"));
        QCOMPARE(m_app->settings().ctrlDataInfo.PreviewOpen, Check(0));

        // A restored value acts like a click.
        formOf(panel).Check4->setChecked(true);
        QCOMPARE(panel.width(), frmCtl::kClientWidthWide);
        QCOMPARE(formOf(panel).Check4->text(), QStringLiteral("<<"));
    }

    void whiteAtEveryStopWithTheFeatureOff()
    {
        m_app->settings().seirikenInfo.UseSeiriPrev = 0;
        // The black patch makes the check meaningful: the picture is white afterwards only if
        // setting the route cleared it, not because nothing had ever been drawn.
        QPainter(&picture().image()).fillRect(0, 0, 10, 10, Qt::black);
        QVERIFY(setRoute(QStringLiteral("12"), QStringLiteral("1")));
        QVERIFY(allWhite(picture().image()));
        m_op->Command2_Click(1);
        QVERIFY(allWhite(picture().image()));
        QCOMPARE(picture().image().size(), QSize(220, 93));
    }

    void ticketOfEachStop()
    {
        m_app->settings().seirikenInfo.UseSeiriPrev = 1;
        // The leading zero does not count, so this is route 12, and section 2 makes row 2 the
        // first ticket.
        QVERIFY(setRoute(QStringLiteral("012"), QStringLiteral("2")));
        const QImage first = picture().image();
        QVERIFY(!allWhite(first));
        // The same ticket but for the time, which this plug-in does not print.
        QCOMPARE(first, expected(2, -1));

        // Command2_Click(1) goes one stop forward and Command2_Click(0) one stop back, so the rows
        // drawn in this test are 2, 3 and 2 again.
        m_op->Command2_Click(1);
        QCOMPARE(picture().image(), expected(3, -1));
        QVERIFY(picture().image() != first);

        // Hidden and shown again, the ticket stays.
        formOf(ctl()).Check4->setChecked(true);
        formOf(ctl()).Check4->setChecked(false);
        formOf(ctl()).Check4->setChecked(true);
        QCOMPARE(picture().image(), expected(3, -1));

        // The company chosen in the list goes to the plug-in.
        formOf(ctl()).Combo1->addItems({QStringLiteral("甲バス"), QStringLiteral("乙交通")});
        // The plug-in is given the position in the list counted from 0, so 乙交通 is company 1. The
        // ticket is compared after the next step, which draws it again.
        formOf(ctl()).Combo1->setCurrentIndex(1);
        m_op->Command2_Click(0);
        QCOMPARE(picture().image(), expected(2, 1));
        // Makes sure the company changes the drawing at all; otherwise the comparison before it
        // would also pass with the choice ignored.
        QVERIFY(expected(2, 1) != expected(2, -1));

        // Switched off: the next stop is white.
        m_app->settings().seirikenInfo.UseSeiriPrev = 0;
        m_op->Command2_Click(1);
        QVERIFY(allWhite(picture().image()));
    }

    // Qt Test runs dateByTheRule() once for each row, with init() and cleanup() around every run.
    void dateByTheRule_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("date");
        QTest::newRow("system date") << 0 << systemDateText(QDate::currentDate());
        // Written in another order and with other separators than the fixed date, so this text can
        // only have come from RouteSetDate.
        QTest::newRow("kept at route setting") << 1 << QStringLiteral("01-02-1999");
        QTest::newRow("fixed") << 2 << QStringLiteral("2024/01/05");
    }

    void dateByTheRule()
    {
        QFETCH(int, rule);
        QFETCH(QString, date);
        // This plug-in prints nothing but the date, so the image to compare with can be drawn with
        // empty texts and zeros for the rest.
        QVERIFY(test::writeFile(pluginPath(),
                                "carnea-ticket-plugin 1\nPrevWidth 220\nPrevHeight 93\n"
                                "text \"{date}\" x=2 y=2 size=20\n"));
        SeirikenInfo &info = m_app->settings().seirikenInfo;
        info.UseSeiriPrev = 1;
        // Exactly one of the three flags is chosen in each run: rule 1, for example, sets
        // DateAtRouteSet and turns the other two off.
        info.DateOnPrint = rule == 0 ? kChosen : kNotChosen;
        info.DateAtRouteSet = rule == 1 ? kChosen : kNotChosen;
        info.DateFixed = rule == 2 ? kChosen : kNotChosen;
        QVERIFY(setRoute(QStringLiteral("12"), QStringLiteral("1")));
        // What the route setting kept is what a later stop prints.
        m_app->routeState().RouteSetDate = QStringLiteral("01-02-1999");
        // The picture from route setting was drawn before RouteSetDate was changed, so a step is
        // needed to have the date read again.
        m_op->Command2_Click(1);
        QImage image(220, 93, QImage::Format_RGB32);
        image.fill(Qt::white);
        QV4_DrawSeiriken(pluginPath(), image, {}, date, {}, 0, 0, 0, -1);
        QCOMPARE(picture().image(), image);
    }

    void aRejectedPluginDrawsNothing()
    {
        m_app->settings().seirikenInfo.UseSeiriPrev = 1;
        // The height is missing, which is enough to have the plug-in rejected. The route is still
        // set, the ticket stays white, and no message box interrupts the driver's panel.
        QVERIFY(test::writeFile(pluginPath(), "carnea-ticket-plugin 1\nPrevWidth 220\n"));
        QVERIFY(setRoute(QStringLiteral("12"), QStringLiteral("1")));
        QVERIFY(allWhite(picture().image()));
        QVERIFY(m_services->messages().messages().empty());
    }

    void rightClickOpensTheMenu()
    {
        ctl().show();
        formOf(ctl()).Check4->setChecked(true);
        QTest::mousePress(&picture(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!picture().MnuHide->isVisible());
        QTest::mousePress(&picture(), Qt::MiddleButton, {}, QPoint(5, 5));
        QVERIFY(!picture().MnuHide->isVisible());
        // The test goes on with the menu still open, so the menu has to be popped up without
        // waiting for a choice; one that waited would hang here.
        QTest::mousePress(&picture(), Qt::RightButton, {}, QPoint(5, 5));
        QVERIFY(picture().MnuHide->isVisible());
        QCOMPARE(picture().MnuHide->actions().size(), 1);
        QCOMPARE(picture().MnuHide->actions().first()->text(), QStringLiteral("コピー(&C)"));
        // An open popup takes the mouse and keyboard input, so it is closed before the test ends.
        picture().MnuHide->hide();
    }

    // Goes through two applications that share one settings file: the first saves, the second
    // starts from what was saved. Everything checked after the second start comes from that file
    // or from the plug-in it names.
    void settingsFileRestoresThePreview()
    {
        const QString ini = m_dir.filePath(QStringLiteral("carnea.in4"));
        // The size differs from the panel's initial 220 by 93, so 200 by 80 after the restart
        // shows that the plug-in was read again.
        QVERIFY(test::writeFile(pluginPath(),
                                "carnea-ticket-plugin 1\nPrevWidth 200\nPrevHeight 80\n"
                                "CorpSwitch 1\nnotes \"見本\"\ncompany \"甲バス\"\ncompany \"乙交通\"\n"));
        // Reset by itself first; assigning the new application directly would construct it while
        // the old one still existed.
        m_app.reset();
        m_app = std::make_unique<Application>();
        m_app->setSettingsFile(IniFileLocation::at(ini));
        m_app->start();
        SeirikenInfo &info = m_app->settings().seirikenInfo;
        info.UseSeiriPrev = 1;
        info.SeiriPlgPath = pluginPath();
        formOf(ctl()).Check4->setChecked(true);
        m_app->settingsFile()->SaveIniInfo();
        QVERIFY(m_services->messages().messages().empty());

        m_app.reset();
        m_app = std::make_unique<Application>();
        // The file has to be named before start(), since the settings are restored during it.
        m_app->setSettingsFile(IniFileLocation::at(ini));
        m_app->start();
        QVERIFY(m_services->messages().messages().empty());
        QCOMPARE(m_app->settings().seirikenInfo.SeiriPlgPath, pluginPath());
        QCOMPARE(picture().size(), QSize(200, 80));
        QCOMPARE(formOf(ctl()).Combo1->count(), 2);
        // The company names come back with the plug-in, but none of them is selected.
        QCOMPARE(formOf(ctl()).Combo1->currentIndex(), -1);
        QVERIFY(formOf(ctl()).Check4->isChecked());
        QCOMPARE(ctl().width(), frmCtl::kClientWidthWide);
        QCOMPARE(formOf(ctl()).Check4->text(), QStringLiteral("<<"));

        // The options dialog, made after the plug-in was read, shows it.
        QVERIFY(!m_app->hasOptionsDialog());
        // The first call makes the dialog, so its page has to be filled from a plug-in that was
        // loaded before the dialog existed.
        frmOption &options = m_app->frmOption();
        QCOMPARE(options.txtSeiriPlgDir->text(), pluginPath());
        QCOMPARE(options.List1->count(), 6);
        QCOMPARE(options.List1->item(5)->text(), QStringLiteral("社名切り替え:---> 可能"));
        QCOMPARE(options.txtPlginComment->toPlainText(), QStringLiteral("見本"));
    }

    // Loads, rejects and clears a plug-in through the page's own buttons. After each step the
    // dialog, the settings record and the panel's picture or company list are compared, as they
    // have to change together.
    void optionsPageChoosesThePlugin()
    {
        ScriptedPickers pickers;
        Companion::install(&pickers);
        frmOption &options = m_app->frmOption();
        QVERIFY(test::writeFile(pluginPath(),
                                "carnea-ticket-plugin 1\nPrevWidth 200\nPrevHeight 80\n"
                                "CanPrintBarcode 1\nMaxRoute 999\nBarcodeCount 1\nCorpSwitch 2\n"
                                "notes \"見本\"\ncompany \"甲バス\"\n"));
        // The page's frames are usable once the feature is ticked.
        options.control<QAbstractButton>(QStringLiteral("chkUseSeiriPrev"))->click();
        QCOMPARE(m_app->settings().seirikenInfo.UseSeiriPrev, Check(1));
        pickers.file = pluginPath();
        options.Command1->click();
        QCOMPARE(options.txtSeiriPlgDir->text(), pluginPath());
        // Ten lines here against six in the settings file test: this plug-in also declares its
        // barcode abilities. MaxRoute 999 appears as the range 1 to 999, and CorpSwitch 2 reads
        // the same as CorpSwitch 1 does there.
        QCOMPARE(options.List1->count(), 10);
        QCOMPARE(options.List1->item(7)->text(), QStringLiteral("設定可能な系統範囲 ---> 1 ～ 999"));
        QCOMPARE(options.List1->item(9)->text(), QStringLiteral("社名切り替え:---> 可能"));
        QCOMPARE(options.txtPlginComment->toPlainText(), QStringLiteral("見本"));
        QCOMPARE(picture().size(), QSize(200, 80));
        QCOMPARE(formOf(ctl()).Combo1->count(), 1);

        // A rejected file: one box, the previous plug-in stays, no companies.
        pickers.file = m_dir.filePath(QStringLiteral("12.hy3"));
        options.Command1->click();
        QCOMPARE(m_services->messages().messages().size(), size_t(1));
        QCOMPARE(m_services->messages().messages().front().title, QStringLiteral("プラグインロードエラー"));
        QCOMPARE(options.txtSeiriPlgDir->text(), pluginPath());
        QCOMPARE(options.List1->count(), 10);
        QCOMPARE(formOf(ctl()).Combo1->count(), 0);

        // The date button writes the fixed date.
        pickers.date = QDate(2024, 1, 5);
        options.Command7->click();
        QCOMPARE(options.Label10->text(), QStringLiteral("2024/01/05"));
        QCOMPARE(m_app->settings().seirikenInfo.FixedDate, QStringLiteral("2024/01/05"));

        // Clearing empties the path in the record too.
        options.Command11->click();
        QCOMPARE(options.txtSeiriPlgDir->text(), QString());
        QCOMPARE(m_app->settings().seirikenInfo.SeiriPlgPath, QString());
        QCOMPARE(options.List1->count(), 0);
        QCOMPARE(options.txtPlginComment->toPlainText(), QString());
        // The pickers object is local to this test, so it is taken out before it goes out of
        // scope; later tests would otherwise call a dead object.
        Companion::install(nullptr);
    }

    void copyPutsExactlyThePicture()
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        // Text put there beforehand shows that the copy replaces the whole content of the
        // clipboard: no text may be left beside the image.
        clipboard->setText(QStringLiteral("before"));
        // Nothing drawn yet: a white picture of the picture's size.
        picture().MnuHideCopy->trigger();
        QImage copied = clipboard->image();
        QCOMPARE(copied.size(), QSize(220, 93));
        QVERIFY(allWhite(copied));
        QVERIFY(!clipboard->mimeData()->hasText());

        m_app->settings().seirikenInfo.UseSeiriPrev = 1;
        QVERIFY(setRoute(QStringLiteral("12"), QStringLiteral("1")));
        picture().MnuHideCopy->trigger();
        // The clipboard may hand the image back in another format, and QImage treats images of
        // different formats as unequal, so it is converted before the comparison.
        copied = clipboard->image().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(copied, picture().image());
    }
};

QTEST_MAIN(TestTicketPreview)
#include "tst_ticketpreview.moc"
