// SPDX-License-Identifier: GPL-3.0-or-later
// The liquid-crystal face on the real windows: it reads the one route state
// with the LED board (route setting, data forward and back, the tape's steps,
// late night, display clear, the backlight), turns its pages and languages on
// virtual time, repaints only what a turn changed, and the face chooser shows
// and remembers the faces.
#include "appservices.h"
#include "app/application.h"
#include "app/boardservice.h"
#include "app/facechooser.h"
#include "app/fareoperation.h"
#include "app/form1.h"
#include "app/frmctl.h"
#include "app/frmctlform.h"
#include "app/lcdboard.h"
#include "app/lcdface.h"
#include "app/panelcommands.h"
#include "app/viewsettings.h"
#include "controls/k_degit.h"
#include "core/fare/hy3format.h"
#include "core/fare/stopnames.h"
#include "core/io/cp932.h"
#include "platform/speechengine.h"
#include "sound/mdlk_tape.h"
#include "testsupport.h"

#include <QFile>
#include <QFontDatabase>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTest>

using namespace carnea;

namespace {

// rows stops, stop r issues ticket r, ticket t < r pays 100 + 10 (r - t).
QByteArray longRoute(int rows)
{
    // Row r becomes element r - 1, and the order of the records is the order of the stops.
    std::vector<hy3::Record> v;
    for (int r = 1; r <= rows; ++r) {
        hy3::Record rec;
        rec.name = cp932::encode(QStringLiteral("停留所%1").arg(r));
        rec.seiriNum = qint16(r);
        // The bound of 50 keeps the index within a record's fares when a route has more rows than
        // that. Ticket t goes to index t - 1: at stop 41 ticket 1 pays 100 + 10 * 40 = 500, and
        // ticket 41, issued there, gets 100.
        for (int t = 1; t <= std::min(r, 50); ++t)
            rec.fares[size_t(t - 1)] = qint16(100 + 10 * (r - t));
        v.push_back(rec);
    }
    return hy3::serialize(v);
}

// Records the rectangles the face paints.
class PaintRecorder : public QObject
{
public:
    // Grows with each paint event until the test empties it, so it has to be cleared between two
    // measurements.
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        // False lets the event go on to the face, which still paints itself.
        return false;
    }
};

} // namespace

// Runs the real application with the liquid-crystal face beside it and drives both through the
// control panel's buttons. init() sets up the services with a clock moved by hand; a test then
// writes its route files, calls start() with their folder and sets a route with setRoute(). After
// that LcdBoard turns the route state into a scene, which the tests read from the LcdFace, and
// compareFaces() holds it against the LED cells. cleanup() takes everything down in reverse order.
class TestLcdBoard : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<test::AppServices> m_services;
    std::unique_ptr<Application> m_app;
    std::unique_ptr<LcdFace> m_face;
    // Holds references to parts of m_app and to m_face, so it is made after them and must go
    // before them.
    std::unique_ptr<LcdBoard> m_lcd;

    frmCtl &ctl() { return m_app->ctl(); }
    FareOperation &op() { return m_app->fareOperation(); }
    // m_dir lasts through all the tests, so a test that needs 7.hy3 writes its own first. A
    // failing QVERIFY here leaves this helper but not the calling test, which runs on and is
    // reported as failed.
    void put(const QString &name, const QByteArray &data) { QVERIFY(test::writeFile(m_dir.filePath(name), data)); }

    // Call it once the files are in the folder and before setRoute(): the board has to exist when
    // the route is set to show it.
    void start(const QString &folder)
    {
        m_app = std::make_unique<Application>();
        m_app->tape().setOsInfo([] { return QStringLiteral("Debian GNU/Linux 12 (bookworm)"); });
        // Speech goes to a test engine, so announcements can be pressed without a real voice.
        m_app->tape().setEngineFactory([] { return std::make_unique<test::SilentSpeechEngine>(); });
        m_app->start();
        // The folders are set after the application has started and before a route is chosen; the
        // route's number names the file, as 7 does 7.hy3.
        m_app->settings().dataDirInfo.FareDataDir = folder;
        m_app->settings().dataDirInfo.AnnounceDataDir = folder;
        m_face = std::make_unique<LcdFace>();
        m_lcd = std::make_unique<LcdBoard>(m_app->settings(), m_app->fareTable(), m_app->routeState(), op(), ctl(),
                                           *m_face);
    }
    // Types the route as the operator would: for route 12, section 1, the route key, 1, 2, the
    // section key, 1, and then the set button. The route must consist of digits, since
    // digitValue() gives -1 for other characters. The result tells whether the route was set.
    bool setRoute(const QString &route, int section = 1)
    {
        op().CommandButton1_Click(kKeypadRouteKey);
        for (QChar c : route)
            op().CommandButton1_Click(c.digitValue());
        op().CommandButton1_Click(kKeypadSectionKey);
        for (QChar c : QString::number(section))
            op().CommandButton1_Click(c.digitValue());
        return op().Command1_Click(1);
    }
    // The two faces agree on the row shown and on every fare.
    void compareFaces()
    {
        // CurrentIndex counts from 0 and the rows of the table from 1, so index 0 is row 1.
        const int row = m_app->routeState().CurrentIndex + 1;
        QCOMPARE(m_lcd->row(), row);
        const lcd::Scene &scene = m_face->scene();
        QCOMPARE(scene.mode, lcd::Scene::Mode::Stop);
        QCOMPARE(scene.name, m_app->fareTable().row(row).Chimei);
        QCOMPARE(scene.lateNight, ctl().lateNight());
        // tickets() holds the tickets of all pages, while scene.tickets holds those of the page
        // shown.
        const std::vector<lcd::Ticket> &cells = m_lcd->tickets();
        // With an empty list the loop below would compare nothing and pass.
        QVERIFY(!cells.empty());
        for (const lcd::Ticket &t : cells) {
            // A ticket without a fare carries -1. A LED cell that holds no number gives -1 here,
            // and one holding 0 is turned into -1 on the next line; a cell with 250 has to match
            // 250.
            const double led = m_app->form1().Degit[size_t(t.number)]->Value().number().value_or(-1);
            QCOMPARE(t.fare, led > 0 ? int(led) : -1);
        }
    }

private Q_SLOTS:
    // With manual time no page or language turns unless a test advances the clock.
    void init() { m_services = std::make_unique<test::AppServices>(test::AppServices::Time::Manual); }
    void cleanup()
    {
        // Users go before what they use: the board refers to the face and the application, and the
        // application runs on the services.
        m_lcd.reset();
        m_face.reset();
        m_app.reset();
        m_services.reset();
    }

    void shouldShowTheFaresOfTheLedBoardAtEveryStopOfTheSample_data()
    {
        QTest::addColumn<bool>("lateNight");
        QTest::newRow("day") << false;
        QTest::newRow("late night") << true;
    }

    void shouldShowTheFaresOfTheLedBoardAtEveryStopOfTheSample()
    {
        QFETCH(bool, lateNight);
        start(QStringLiteral(CARNEA_SOURCE_DIR "/samples"));
        // A click toggles the box, so it is pressed only when it differs. This comes before the
        // route is set, because late night takes effect at the next display.
        if (formOf(ctl()).Check2->isChecked() != lateNight)
            formOf(ctl()).Check2->click();
        QVERIFY(setRoute(QStringLiteral("12")));
        QCOMPARE(m_lcd->tickets().size(), size_t(20));
        compareFaces();
        // The tape's welcome does not step; every later announcement steps
        // the fares. Data forward and the tape take turns over the route.
        formOf(ctl()).cmdTapeNext->click();
        const int rows = m_app->routeState().RowCount;
        // From the first stop to the last there are rows - 1 steps. Odd ones use the tape and even
        // ones data forward, and each must move the index by exactly one.
        for (int step = 1; step < rows; ++step) {
            const int before = m_app->routeState().CurrentIndex;
            if (step % 2)
                formOf(ctl()).cmdTapeNext->click();
            else
                formOf(ctl()).Command2[1]->click();
            QCOMPARE(int(m_app->routeState().CurrentIndex), before + 1);
            compareFaces();
        }
        // And back again.
        for (int step = 1; step < rows; ++step) {
            formOf(ctl()).Command2[0]->click();
            compareFaces();
        }
        QCOMPARE(m_lcd->row(), 1);
        // The first stop shows no "次は", the second does.
        QCOMPARE(m_face->scene().prefix, QString());
        formOf(ctl()).Command2[1]->click();
        QCOMPARE(m_face->scene().prefix, QStringLiteral("次は"));
    }

    void shouldFollowRouteSettingDisplayClearAndTheBacklight()
    {
        start(QStringLiteral(CARNEA_SOURCE_DIR "/samples"));
        QCOMPARE(m_face->scene().mode, lcd::Scene::Mode::Empty);
        lcd::Scene::Mode during = lcd::Scene::Mode::Empty;
        // The route setting scene is gone by the time setRoute() returns, so the mode is noted
        // while the signal is being sent.
        connect(&op(), &FareOperation::routeSettingShown, this, [&] { during = m_face->scene().mode; });
        QVERIFY(setRoute(QStringLiteral("12")));
        QCOMPARE(during, lcd::Scene::Mode::RouteSetting);
        formOf(ctl()).Command2[1]->click();

        formOf(ctl()).Check1->click(); // 表示消去
        QCOMPARE(m_face->scene().mode, lcd::Scene::Mode::Empty);
        // Row 0 means that no stop is shown. The route state keeps its place, so the second press
        // brings row 2 back.
        QCOMPARE(m_lcd->row(), 0);
        formOf(ctl()).Check1->click();
        QCOMPARE(m_lcd->row(), 2);
        compareFaces();

        // Late night reaches both faces at the next display.
        formOf(ctl()).Check2->click();
        // The box is ticked, but the stop on display keeps its fares until the next step.
        QVERIFY(!m_face->scene().lateNight);
        formOf(ctl()).Command2[1]->click();
        compareFaces();
        QVERIFY(m_face->scene().lateNight);

        const lcd::Theme themes[] = {lcd::Theme::Dark, lcd::Theme::Day, lcd::Theme::Night};
        // Button 0 comes last so that pressing it is a real change, as it is the one chosen at the
        // start.
        for (int i : {1, 2, 0}) {
            formOf(ctl()).Option4[size_t(i)]->click();
            QCOMPARE(m_face->scene().theme, themes[i]);
        }
    }

    void shouldTurnPagesAndLanguagesOnTheClock()
    {
        // 41 tickets need two pages, 30 on the first and 11 on the second.
        put(QStringLiteral("7.hy3"), longRoute(41));
        put(QStringLiteral("7-names.csv"),
            stopNamesCsv({{2, QStringLiteral("en"), QStringLiteral("Stop 2")},
                          {2, QStringLiteral("ko"), QStringLiteral("정류장 2")},
                          {3, QStringLiteral("zh-CN"), QStringLiteral("车站3")}}));
        start(m_dir.path());
        QVERIFY(setRoute(QStringLiteral("7")));
        formOf(ctl()).Command2[1]->click();
        ManualClock &clock = m_services->clock();
        // A reference to the face's scene, so the checks below see each turn without fetching it
        // again.
        const lcd::Scene &scene = m_face->scene();
        QCOMPARE(m_lcd->tickets().size(), size_t(41));
        QCOMPARE(scene.pages, 2);
        QCOMPARE(m_lcd->languages(), (QStringList{QStringLiteral("en"), QStringLiteral("ko")}));

        // Time in ms since the stop appeared, with the page and name expected then. Pages and
        // languages run on separate cycles: at 15000 the page is 15 / 5 = 3 turns on, so page 1,
        // and the language is still Korean, which lasts from 12 s to 16 s. At 16000 the languages
        // begin again while the page stays.
        struct Moment
        {
            qint64 at;
            int page;
            const char *name;
        };
        // Pages every 5 s; Japanese 8 s, then English and Korean 4 s each.
        const Moment moments[] = {{0, 0, "停留所2"},      {4999, 0, "停留所2"}, {5000, 1, "停留所2"},
                                  {8000, 1, "Stop 2"},    {10000, 0, "Stop 2"}, {12000, 0, "정류장 2"},
                                  {15000, 1, "정류장 2"}, {16000, 1, "停留所2"}};
        qint64 now = 0;
        for (const Moment &m : moments) {
            // Moves the clock by the time since the previous moment, as the table holds absolute
            // times.
            clock.advance(m.at - now, 250);
            now = m.at;
            QCOMPARE(scene.page, m.page);
            QCOMPARE(scene.name, QString::fromUtf8(m.name));
            QCOMPARE(int(scene.tickets.size()), m.page == 0 ? 30 : 11);
            QCOMPARE(scene.tickets.front().number, m.page == 0 ? 1 : 31);
            // An empty language stands for Japanese.
            QCOMPARE(scene.prefix,
                     scene.language.isEmpty() ? QStringLiteral("次は") : lcd::nextStopPrefix(scene.language));
        }
        // A new stop starts again in Japanese on page 1; zh-CN is Chinese.
        clock.advance(1000);
        // 17 s after the stop appeared the second page is up, so page 0 below shows that the new
        // stop restarted the cycle.
        formOf(ctl()).Command2[1]->click();
        QCOMPARE(scene.page, 0);
        QCOMPARE(scene.name, QStringLiteral("停留所3"));
        // The file says zh-CN, but the board lists and accepts the tag zh-Hans.
        QCOMPARE(m_lcd->languages(), QStringList{QStringLiteral("zh-Hans")});
        // holdTurn() shows a language and page at once, without waiting for the clock. It refuses
        // a language this stop has no name in, such as en, and a page past the last: with two
        // pages, 2 is out of range.
        QVERIFY(m_lcd->holdTurn(QStringLiteral("zh-Hans"), 1));
        QCOMPARE(scene.name, QStringLiteral("车站3"));
        QCOMPARE(scene.prefix, QStringLiteral("下一站"));
        QVERIFY(!m_lcd->holdTurn(QStringLiteral("en"), 0));
        QVERIFY(!m_lcd->holdTurn(QString(), 2));
    }

    void shouldRepaintOnlyWhatATurnChanged()
    {
        put(QStringLiteral("7.hy3"), longRoute(41));
        put(QStringLiteral("7-names.csv"), stopNamesCsv({{2, QStringLiteral("en"), QStringLiteral("Stop 2")}}));
        start(m_dir.path());
        // A fixed time of day keeps the clock on the face from changing and adding its own area to
        // what is painted.
        m_lcd->setTimeOfDay([] { return QTime(10, 0); });
        m_face->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_face.get()));
        QVERIFY(setRoute(QStringLiteral("7")));
        formOf(ctl()).Command2[1]->click();
        // Lets the paints of the new stop finish before the recorder is installed, or they would
        // count as part of the first turn.
        QCoreApplication::processEvents();
        PaintRecorder recorder;
        m_face->installEventFilter(&recorder);

        // 5 s: the page turns; the grid and the indicator are painted, the
        // name band is not.
        m_services->clock().advance(5000, 500);
        // Changed areas are painted from the event loop, so without this nothing would have been
        // recorded yet.
        QCoreApplication::processEvents();
        QCOMPARE(m_face->scene().page, 1);
        // Joining two QRects with | gives the smallest rectangle around both, which is why the
        // recorded region is reduced to its bounding rectangle too.
        QCOMPARE(recorder.painted.boundingRect(),
                 (LcdFace::partRect(lcd::Part::Indicator) | LcdFace::partRect(lcd::Part::Grid)));
        // 8 s: English; only the name band.
        recorder.painted = QRegion();
        // 5 s + 3 s = 8 s, when the language changes; the next page turn is not due until 10 s.
        m_services->clock().advance(3000, 500);
        QCoreApplication::processEvents();
        QCOMPARE(m_face->scene().language, QStringLiteral("en"));
        QCOMPARE(recorder.painted.boundingRect(), LcdFace::partRect(lcd::Part::Name));
        m_face->removeEventFilter(&recorder);
    }

    void shouldReadTheReadingFromTheRouteThenTheReadingsFileThenTheVoice()
    {
        put(QStringLiteral("7.hy3"), longRoute(4));
        put(QStringLiteral("7-names.csv"),
            stopNamesCsv({{1, QStringLiteral("ja-Hrkt"), QStringLiteral("テイリュウジョイチ")}}));
        put(QStringLiteral("readings.csv"), cp932::encode(QStringLiteral("停留所2,ていりゅうじょに\r\n")));
        start(m_dir.path());
        QStringList asked;
        // Gives one fixed answer for any name and notes each question, so the test can tell which
        // stops got as far as the voice.
        m_lcd->setVoiceReader([&asked](const QString &name) {
            asked << name;
            return QStringLiteral("テーリュージョサン");
        });
        // The readings are gathered while the route is being set: stop 4 is asked for too, though
        // no step goes there.
        QVERIFY(setRoute(QStringLiteral("7")));
        // The route's file has this reading in katakana; the face shows it in hiragana.
        QCOMPARE(m_face->scene().reading, QStringLiteral("ていりゅうじょいち"));
        QCOMPARE(m_lcd->reading(2), QStringLiteral("ていりゅうじょに"));
        // The voice's spoken form is shown as the name is written.
        QCOMPARE(m_lcd->reading(3), QStringLiteral("ていりゅうじょさん"));
        // The voice was asked once for each name without a reading of the
        // route's, while "系統設定" was shown.
        QCOMPARE(asked, (QStringList{QStringLiteral("停留所3"), QStringLiteral("停留所4")}));
    }

    // A name too long for the band is made smaller and then narrower, never
    // cut: its ink reaches the band's end and stops before the clock.
    void shouldFitALongNameWithoutCuttingIt()
    {
        // The face needs no application or board here; it draws whatever scene it is given, and
        // picture() returns the result without a window being shown.
        LcdFace face;
        lcd::Scene scene;
        scene.mode = lcd::Scene::Mode::Stop;
        scene.prefix = QStringLiteral("次は");
        scene.name = QStringLiteral("県立総合運動公園陸上競技場野球場前北口第二バスのりば");
        face.setScene(scene);
        const QImage picture = face.picture();
        const QColor background = picture.pixelColor(5, 5);
        // Looks through the columns from "from" up to but not including "to", within rows 130 to
        // 247, for a pixel that differs from the background. This works only while the band has
        // the same plain colour as the point (5, 5).
        auto inkInColumns = [&](int from, int to) {
            for (int x = from; x < to; ++x)
                for (int y = 130; y < 248; ++y)
                    if (picture.pixelColor(x, y) != background)
                        return true;
            return false;
        };
        QVERIFY(inkInColumns(40, 60));     // the first character
        QVERIFY(inkInColumns(940, 980));   // the last, at the band's end
        QVERIFY(!inkInColumns(985, 1000)); // nothing beyond it
    }

    void shouldDrawJapaneseInAJapaneseFace()
    {
        for (const QString &language : {QString(), QStringLiteral("en")})
            QVERIFY2(QFontDatabase::writingSystems(LcdFace::familyFor(language)).contains(QFontDatabase::Japanese),
                     qPrintable(LcdFace::familyFor(language)));
        // A Korean font may not be installed; the Japanese fallback family is accepted then.
        QVERIFY(QFontDatabase::writingSystems(LcdFace::familyFor(QStringLiteral("ko"))).contains(QFontDatabase::Korean)
                || LcdFace::familyFor(QStringLiteral("ko")) == QStringLiteral("IPAPGothic"));
    }

    void shouldShowAndRememberTheFacesChosen()
    {
        start(QStringLiteral(CARNEA_SOURCE_DIR "/samples"));
        const QString view = m_dir.filePath(QStringLiteral("view.ini"));
        Form1 &board = m_app->form1();
        {
            // The chooser lives in a block of its own, so that a second one can later start from
            // nothing but the saved file.
            FaceChooser faces(board, *m_face, nullptr, view);
            // view.ini does not exist yet, so this gives the default, the LED board alone.
            faces.restore();
            QCOMPARE(faces.face(), Face::Led);
            QVERIFY(board.isVisible());
            QVERIFY(!m_face->isVisible());
            faces.nextFace();
            QCOMPARE(faces.face(), Face::Lcd);
            QVERIFY(!board.isVisible());
            QVERIFY(m_face->isVisible());
            m_face->setZoom(2);
            // Twice the basic size of 1280 by 720.
            QCOMPARE(m_face->size(), QSize(2560, 1440));
            faces.nextFace();
            QVERIFY(board.isVisible() && m_face->isVisible());

            // Over the session bus the same chooser; a bad face changes nothing.
            PanelCommands commands(ctl(), op());
            BoardService service(ctl(), op(), commands, board, m_app->fareTable(), m_app->routeState(), m_app->tape());
            service.setFaces(&faces);
            // The third choice shows both windows; nextFace() went from led to lcd to both.
            QCOMPARE(service.Face(), QStringLiteral("both"));
            service.SetFace(QStringLiteral("lcd"));
            QCOMPARE(faces.face(), Face::Lcd);
            service.setFace(QStringLiteral("hud"));
            QCOMPARE(service.Face(), QStringLiteral("lcd"));
            // Asked for once, not kept.
            faces.setFace(Face::Led, false);
        }
        // 1 is the LCD chosen over the bus; the LED face shown last was not to be kept and has
        // left the file alone.
        QCOMPARE(readViewNumber(view, "face", "shown"), std::optional<int>(1));
        QCOMPARE(readViewNumber(view, "lcd", "zoom"), std::optional<int>(2));
        // Puts the zoom back while no chooser is there to save it, so the 2 found below must come
        // from the file.
        m_face->setZoom(1);
        FaceChooser again(board, *m_face, nullptr, view);
        again.restore();
        QCOMPARE(again.face(), Face::Lcd);
        QCOMPARE(m_face->zoom(), 2);
        QVERIFY(!board.isVisible());
        // Case does not matter; an unknown word gives no face rather than a default.
        QCOMPARE(faceFromText(QStringLiteral("LCD")), std::optional<Face>(Face::Lcd));
        QCOMPARE(faceFromText(QStringLiteral("oled")), std::nullopt);
    }
};

QTEST_MAIN(TestLcdBoard)
#include "tst_lcdboard.moc"
