// SPDX-License-Identifier: GPL-3.0-or-later
// Route entry, route setting, showing a stop, stepping and display clear on
// the real windows, with the pause on virtual time and sounds on the null
// audio back end.
#include "appservices.h"
#include "app/application.h"
#include "app/fareoperation.h"
#include "app/form1.h"
#include "app/frmctl.h"
#include "app/frmctlform.h"
#include "controls/chimeictl_c2.h"
#include "controls/digitlist.h"
#include "controls/k_degit.h"
#include "core/base/apperror.h"
#include "core/base/clock.h"
#include "core/io/cp932.h"
#include "core/fare/farefile.h"
#include "core/fare/hy3format.h"
#include "core/base/messages.h"
#include "platform/speechengine.h"
#include "sound/mdlk_tape.h"
#include "sound/mdlsndapi.h"
#include "sound/nullaudiobackend.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QTest>

using namespace carnea;

namespace {

// Row r: name "停留所r", ticket r, Fare(i) = 10 r + i, column 150 = sound[r].
QByteArray routeFile(int rows, const std::map<int, int> &sound = {},
                     const std::map<std::pair<int, int>, int> &fares = {})
{
    // Rows and columns are counted from 1 here, while the arrays are counted from 0. Row 2, column
    // 50 holds 10 * 2 + 50 = 70, so a fare read back from a cell tells which row is on the
    // display.
    std::vector<hy3::Record> v;
    for (int r = 1; r <= rows; ++r) {
        hy3::Record rec;
        rec.name = cp932::encode(QStringLiteral("停留所%1").arg(r));
        rec.seiriNum = static_cast<qint16>(r);
        for (int i = 1; i <= 150; ++i)
            rec.fares[static_cast<size_t>(i - 1)] = static_cast<qint16>(10 * r + i);
        // Column 150 is written after the loop so that it replaces the ordinary fare there. A row
        // without an entry in sound gets 0.
        auto s = sound.find(r);
        rec.fares[149] = static_cast<qint16>(s == sound.end() ? 0 : s->second);
        // The single fares go in last and win over both rules above. A key is {row, column} with
        // the column from 1 to 150; column 0 would index outside the array.
        for (const auto &[key, value] : fares) {
            if (key.first == r)
                rec.fares[static_cast<size_t>(key.second - 1)] = static_cast<qint16>(value);
        }
        v.push_back(rec);
    }
    return hy3::serialize(v);
}

// The row chosen, the current row left where it was.
void select(DigitList *list, int row)
{
    // A negative row ends here with nothing selected, which is how a test leaves a digit list
    // blank.
    list->clearSelection();
    if (row >= 0)
        list->selectionModel()->select(list->model()->index(row, 0), QItemSelectionModel::Select);
}

} // namespace

// Each test runs on a fresh Application with a manual clock. It enters a route through the digit
// lists or the keypad, then reads the result from the cells, the stop name picture, the recorded
// messages, the sound slots and the time slept.
class TestFareOperation : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared before m_app, so the services also outlive the application when members are
    // destroyed.
    std::unique_ptr<test::AppServices> m_services;
    std::unique_ptr<Application> m_app;
    // Borrowed from m_app, so it is valid only between init() and cleanup().
    FareOperation *m_op = nullptr;

    Form1 &board() { return m_app->form1(); }
    frmCtl &ctl() { return m_app->ctl(); }
    // Cells 1 to 50 are the visible fares; cell 0 is the hidden one.
    DegitValue cell(int k) { return board().Degit[k]->Value(); }
    // A QVERIFY that fails in a helper returns from the helper only: the test is marked as failed
    // but its body runs on.
    void put(const QString &name, const QByteArray &data) { QVERIFY(test::writeFile(m_dir.filePath(name), data)); }

    // Lists beyond the end of route or section are cleared, so no digit stays from an earlier
    // entry. {1, 2} fills the first two route lists and {-1, -1, -1, 1, 2} the last two; both are
    // read as route 12.
    void enterLists(const QList<int> &route, const QList<int> &section)
    {
        for (int i = 0; i < 5; ++i)
            select(formOf(ctl()).List2[i], i < route.size() ? route[i] : -1);
        for (int i = 0; i < 3; ++i)
            select(formOf(ctl()).List3[i], i < section.size() ? section[i] : -1);
    }
    // Route 12 from the keypad, with the given section text.
    bool setRoute(const QString &route, const QString &section)
    {
        // Each entry starts with its own key, so a second call in the same test does not add
        // digits to the first. The result is that of Command1_Click(1), the button for the keypad;
        // Command1_Click(0) takes the digit lists.
        m_op->CommandButton1_Click(kKeypadRouteKey);
        for (QChar c : route)
            m_op->CommandButton1_Click(c.digitValue());
        m_op->CommandButton1_Click(kKeypadSectionKey);
        for (QChar c : section)
            m_op->CommandButton1_Click(c.digitValue());
        return m_op->Command1_Click(1);
    }
    // The strip of a fresh display with the board's look showing name.
    QImage referenceStrip(const QString &name, qint16 tsugiwaMode)
    {
        // The control is built anew and takes only the layout from the board. A picture equal to
        // this one therefore means the same name, the same look and the same prefix setting, with
        // nothing left from a name shown before.
        ChimeiCtl_C2 ref;
        ref.setLayoutData(board().ChimeiCtl->layoutData());
        ref.setTsugiwaMode(tsugiwaMode);
        ref.SetChimei(name);
        return ref.stripImage();
    }
    // Null while the slot holds no channel, which the tests take as the sign that no sound was
    // started.
    const NullAudioBackend::Channel *slot(const char *s)
    {
        return m_services->audio().channel(mdlSndAPI::slotAlias(QString::fromLatin1(s)));
    }

private Q_SLOTS:
    void init()
    {
        // The services come up before the application, and cleanup() takes them down after it.
        // With manual time the pauses are added up in sleptMs() and not waited for.
        m_services = std::make_unique<test::AppServices>(test::AppServices::Time::Manual);
        m_app = std::make_unique<Application>();
        // No speech engine: the tape frame stays unusable (the tape's own
        // tests cover it with one).
        m_app->tape().setEngineFactory([] { return std::unique_ptr<SpeechEngine>(); });
        m_app->start();
        m_op = &m_app->fareOperation();
        // The folder is shared by the whole run: a route file that one test puts there is still
        // there for the next. Only 12.hy3 is written anew for each test.
        m_app->settings().dataDirInfo.FareDataDir = m_dir.path();
        // Six rows whose column 150 holds 0, 1, 2, 0, 4, 0. stepSoundByColumn() depends on these
        // values, and the stepping tests on the count of six.
        put(QStringLiteral("12.hy3"), routeFile(6, {{2, 1}, {3, 2}, {4, 0}, {5, 4}}));
    }
    void cleanup()
    {
        // Cleared first, since it points into the application destroyed on the next line.
        m_op = nullptr;
        m_app.reset();
        m_services.reset();
    }

    void routeFromTheDigitLists_data()
    {
        QTest::addColumn<QList<int>>("route");
        QTest::addColumn<QList<int>>("section");
        QTest::addColumn<QString>("routeText");
        QTest::addColumn<int>("sectionNo");
        QTest::newRow("0,0,0,1,2 keeps the zeros and reads 12.hy3")
            << QList<int>{0, 0, 0, 1, 2} << QList<int>{0, 0, 2} << QStringLiteral("00012") << 2;
        QTest::newRow("section 0,0,0 is 1")
            << QList<int>{-1, -1, -1, 1, 2} << QList<int>{0, 0, 0} << QStringLiteral("12") << 1;
        QTest::newRow("no section selected is 1") << QList<int>{1, 2} << QList<int>{} << QStringLiteral("12") << 1;
        // 999 is cut to 300, the highest section.
        QTest::newRow("9,9,9 is 300") << QList<int>{3} << QList<int>{9, 9, 9} << QStringLiteral("3") << 300;
        QTest::newRow("no route selected reads 0.hy3") << QList<int>{} << QList<int>{0, 0, 1} << QString() << 1;
    }
    void routeFromTheDigitLists()
    {
        QFETCH(QList<int>, route);
        QFETCH(QList<int>, section);
        QFETCH(QString, routeText);
        QFETCH(int, sectionNo);
        // One row more than the highest section, because a section equal to the row count is
        // refused, as failedRouteSettingKeepsTheBoard() shows with 6 of 6.
        put(QStringLiteral("3.hy3"), routeFile(301));
        put(QStringLiteral("0.hy3"), routeFile(3));
        enterLists(route, section);
        QVERIFY(m_op->Command1_Click(0));
        QVERIFY(m_services->messages().messages().empty());
        QCOMPARE(m_app->routeState().RouteText, routeText);
        QCOMPARE(m_app->routeState().SectionNo, sectionNo);
        // The row shown first is that of the section: section 2 gives 10 * 2 + 50 = 70 in cell 50.
        // Cells numbered below the section show 0, so with section 300 cell 50 is 0 as well.
        QCOMPARE(cell(50).integer(), sectionNo <= 50 ? 10 * sectionNo + 50 : 0);
        // An exact match: setting a route sleeps for this one pause and nothing else.
        QCOMPARE(m_services->clock().sleptMs(), FareOperation::kRouteSetPauseMs);
    }

    void informationDigitWithNothingChosenGoesToTheHiddenCell()
    {
        DegitInfo &info = m_app->settings().degitInfo;
        info.InfoRouteOn = 1;
        // The setting is one less than the cell number: 49 means cell 50, so -1 ends up at cell 0.
        info.InfoRouteCell = -1;
        QVERIFY(setRoute(QStringLiteral("12"), QStringLiteral("3")));
        QVERIFY(m_services->messages().messages().empty());
        QCOMPARE(cell(0).text(), QStringLiteral("12"));
        QVERIFY(board().Degit[0]->isHidden());
        // Cell 50 still has its fare, 10 * 3 + 50, so the route number has replaced none there.
        QCOMPARE(cell(50).integer(), 80);
    }

    void eachResetButtonUsesItsOwnEntry()
    {
        // The lists are filled before the keypad is used. The keypad's button must still load 12,
        // and the lists' button must then find 44 untouched.
        enterLists({4, 4}, {0, 0, 1}); // route 44 has no file
        QVERIFY(setRoute(QStringLiteral("12"), QStringLiteral("3")));
        QCOMPARE(cell(50).integer(), 80);
        QVERIFY(!m_op->Command1_Click(0));
        // Only the start and the end of the message are compared, as the path between them depends
        // on the temporary folder.
        QVERIFY(m_services->messages().messages().back().text.startsWith(
            QStringLiteral("指定した系統のデータがありません...\r\n  ファイル：")));
        QVERIFY(m_services->messages().messages().back().text.endsWith(QStringLiteral("44.hy3")));
        // The route text is replaced even though the load failed.
        QCOMPARE(m_app->routeState().RouteText, QStringLiteral("44"));
    }

    void entryPlaysItsSoundsOnS1()
    {
        SoundInfo &s = m_app->settings().soundInfo;
        s.SndReset = m_dir.filePath(QStringLiteral("reset.wav"));
        s.SndRouteSet = m_dir.filePath(QStringLiteral("route.wav"));
        put(QStringLiteral("reset.wav"), test::toneWav(50));
        put(QStringLiteral("route.wav"), test::toneWav(60));
        // Gives an empty text while S1 has no channel. Each step below expects the other file than
        // the step before it, so a step that played nothing would be noticed.
        auto playing = [&] { return slot("S1") ? QFileInfo(slot("S1")->path).fileName() : QString(); };
        formOf(ctl()).List2[3]->setFocus();
        QTest::keyClick(formOf(ctl()).List2[3], Qt::Key_Down);
        QCOMPARE(playing(), QStringLiteral("reset.wav"));
        select(formOf(ctl()).List3[0], 4);
        QCOMPARE(playing(), QStringLiteral("route.wav"));
        m_op->CommandButton1_Click(7);
        QCOMPARE(playing(), QStringLiteral("reset.wav"));
        QVERIFY(!m_op->Command1_Click(0)); // route 0 has no file, but the sound played
        QCOMPARE(playing(), QStringLiteral("route.wav"));
        QVERIFY(slot("S1")->playing);
    }

    void keypadLabelsFollowTheKeys()
    {
        // Key 10 begins the route anew and drops the first 1. Then 1 to 5 fill the five places and
        // 6 is ignored, which leaves 12345. Key 11 turns to the section, so 7 goes to the other
        // label.
        for (int key : {1, 10, 1, 2, 3, 4, 5, 6, 11, 7})
            m_op->CommandButton1_Click(key);
        QCOMPARE(formOf(ctl()).Label2[0]->text(), QStringLiteral("12345"));
        QCOMPARE(formOf(ctl()).Label2[2]->text(), QStringLiteral("7"));
        m_op->CommandButton1_Click(kKeypadSectionKey);
        QCOMPARE(formOf(ctl()).Label2[2]->text(), QString());
    }

    void pauseShowsEverySegmentAndTheRouteSettingText()
    {
        // The control starts with the prefix on. The picture taken in the pause must be without
        // it, and the mode must be back at 1 afterwards.
        m_app->settings().chimeiInfo.ChimeiTsugiwaMode = 1;
        board().ChimeiCtl->setTsugiwaMode(1);
        int lit = 0;
        QImage strip;
        bool checked = false;
        // The board is looked at from inside the pause, at the first advance after time was slept.
        // Later advances are ignored so that they cannot overwrite the values. If no pause came,
        // checked would stay false and the test would fail.
        connect(&m_services->clock(), &Clock::advanced, this, [&] {
            if (checked || m_services->clock().sleptMs() == 0)
                return;
            checked = true;
            for (int k = 1; k <= 50; ++k)
                lit += cell(k) == DegitValue(QStringLiteral("8888"));
            strip = board().ChimeiCtl->stripImage();
        });
        QVERIFY(setRoute(QStringLiteral("12"), QStringLiteral("2")));
        QVERIFY(checked);
        QCOMPARE(lit, 50);
        QCOMPARE(strip, referenceStrip(QStringLiteral("系統設定"), 0));
        QCOMPARE(board().ChimeiCtl->TsugiwaMode(), 1);
        QVERIFY(formOf(ctl()).Command2[1]->isEnabled());
        QVERIFY(formOf(ctl()).Check1->isEnabled());
    }

    void failedRouteSettingKeepsTheBoard()
    {
        // With no route shown yet, a failed load leaves the forward button disabled. The second
        // failure below comes while a route is shown, and there both buttons stay enabled.
        QVERIFY(!setRoute(QStringLiteral("99"), QStringLiteral("1")));
        QVERIFY(!formOf(ctl()).Command2[1]->isEnabled());
        QVERIFY(setRoute(QStringLiteral("12"), QStringLiteral("1")));
        // One step on, so that the board differs from a freshly set route and a silent reload
        // would show.
        m_op->Command2_Click(1);
        const DegitValue before = cell(20);
        const QImage name = board().ChimeiCtl->stripImage();
        QVERIFY(!setRoute(QStringLiteral("12"), QStringLiteral("6"))); // section too large
        QCOMPARE(m_services->messages().messages().back().text, farefile_messages::sectionTooLarge());
        QCOMPARE(cell(20), before);
        QCOMPARE(board().ChimeiCtl->stripImage(), name);
        QVERIFY(formOf(ctl()).Command2[0]->isEnabled());
        QVERIFY(formOf(ctl()).Command2[1]->isEnabled());
    }

    void forwardGoesOnOverTheShownRouteAfterAFailedLoad()
    {
        QVERIFY(setRoute(QStringLiteral("12"), QStringLiteral("1")));
        for (int i = 0; i < 3; ++i)
            m_op->Command2_Click(1); // row 4
        put(QStringLiteral("3.hy3"), routeFile(3));
        QVERIFY(!setRoute(QStringLiteral("3"), QStringLiteral("5")));
        // The failed load has already replaced the row count, though not the rows.
        QCOMPARE(m_app->routeState().RowCount, 3);
        // Route 12 still stands in the table and on the board.
        m_op->Command2_Click(1);
        // The index moves from 3 to 4 although the count is now 3, and the cell shows 10 * 5 + 50
        // = 100, the fifth row of route 12.
        QCOMPARE(m_app->routeState().CurrentIndex, 4);
        QCOMPARE(cell(50).integer(), 100);
        // A count of 0 leaves forward free up to the table's last row.
        put(QStringLiteral("4.hy3"), hy3::serialize(0, {}));
        QVERIFY(!setRoute(QStringLiteral("4"), QStringLiteral("1")));
        // Set directly to one before the last index, to save hundreds of steps. The first press
        // reaches 300 and the second must stay there.
        m_app->routeState().CurrentIndex = 299;
        m_op->Command2_Click(1);
        QCOMPARE(m_app->routeState().CurrentIndex, 300);
        m_op->Command2_Click(1);
        QCOMPARE(m_app->routeState().CurrentIndex, 300);
    }

    void cellsBeforeTheSectionStayZero()
    {
        QVERIFY(setRoute(QStringLiteral("12"), QStringLiteral("5")));
        m_op->Command2_Click(1);
        for (int k = 1; k <= 4; ++k)
            QCOMPARE(cell(k), DegitValue(qint16(0)));
        // Section 5 shows row 5 and the step leads to row 6: 10 * 6 + 5 = 65.
        QCOMPARE(cell(5).integer(), 65);
        put(QStringLiteral("60.hy3"), routeFile(60));
        // The section lies above the last cell number, so no cell has a fare to show.
        QVERIFY(setRoute(QStringLiteral("60"), QStringLiteral("55")));
        for (int k = 1; k <= 50; ++k)
            QCOMPARE(cell(k), DegitValue(qint16(0)));
    }

    void lateNightDoublesAllButNoFare()
    {
        // Three cases in row 1: 230 doubles to 460, while -1 stays -1 and is not turned into -2,
        // and 0 stays 0.
        put(QStringLiteral("7.hy3"), routeFile(3, {}, {{{1, 1}, 230}, {{1, 2}, -1}, {{1, 3}, 0}}));
        formOf(ctl()).Check2->setChecked(true);
        QVERIFY(setRoute(QStringLiteral("7"), QStringLiteral("1")));
        QCOMPARE(cell(1).integer(), 460);
        QCOMPARE(cell(2).integer(), -1);
        QCOMPARE(cell(3).integer(), 0);
    }

    void overflowingFareStopsTheDisplayWithoutHarm()
    {
        // 20000 fits a qint16, but doubled it is 40000, above the limit of 32767. Only row 2,
        // column 40 is affected, so the route itself loads and the error comes with the step.
        put(QStringLiteral("7.hy3"), routeFile(3, {}, {{{2, 40}, 20000}}));
        QVERIFY(setRoute(QStringLiteral("7"), QStringLiteral("1")));
        formOf(ctl()).Check2->setChecked(true);
        // The column just before the one that overflows; it must not have taken its fare from row
        // 2.
        const DegitValue before = cell(39);
        m_op->Command2_Click(1);
        QCOMPARE(m_services->messages().messages().back().text, AppError::standardDescription(ErrorNumber::Overflow));
        QCOMPARE(cell(39), before);
        formOf(ctl()).Check2->setChecked(false);
        m_op->Command2_Click(1);
        // 70 is 10 * 3 + 40, from row 3: the step that failed had still moved on to row 2.
        QCOMPARE(cell(40).integer(), 70);
    }

    void steppingStopsAtBothEnds()
    {
        m_app->settings().soundInfo.SndStepFile = m_dir.filePath(QStringLiteral("step.wav"));
        put(QStringLiteral("step.wav"), test::toneWav(100));
        QVERIFY(setRoute(QStringLiteral("12"), QStringLiteral("1")));
        // Back on the first row neither moves nor plays the step sound.
        m_op->Command2_Click(0);
        QVERIFY(!slot("S2"));
        QCOMPARE(m_app->routeState().CurrentIndex, 0);
        // Five steps from index 0 reach index 5, the last of the six rows.
        for (int i = 0; i < 5; ++i)
            m_op->Command2_Click(1);
        QCOMPARE(m_app->routeState().CurrentIndex, 5);
        QVERIFY(slot("S2"));
        // Empties S2, so that a channel found there later could only come from the next press.
        mdlSndAPI::CloseAllSnd();
        m_op->Command2_Click(1);
        QCOMPARE(m_app->routeState().CurrentIndex, 5);
        QCOMPARE(cell(50).integer(), 110);
        QVERIFY(!slot("S2"));
    }

    void firstStopNeverShowsThePrefix()
    {
        m_app->settings().chimeiInfo.ChimeiTsugiwaMode = 1;
        QVERIFY(setRoute(QStringLiteral("12"), QStringLiteral("1")));
        QCOMPARE(board().ChimeiCtl->stripImage(), referenceStrip(QStringLiteral("停留所1"), 0));
        m_op->Command2_Click(1);
        QCOMPARE(board().ChimeiCtl->stripImage(), referenceStrip(QStringLiteral("停留所2"), 1));
        m_op->Command2_Click(0);
        QCOMPARE(board().ChimeiCtl->stripImage(), referenceStrip(QStringLiteral("停留所1"), 0));
        // Guards the comparisons above: if both modes gave the same picture, they would prove
        // nothing.
        QVERIFY(referenceStrip(QStringLiteral("停留所1"), 0) != referenceStrip(QStringLiteral("停留所1"), 1));
    }

    void stepSoundByColumn_data()
    {
        QTest::addColumn<int>("forwardSteps");
        QTest::addColumn<QString>("file");
        // The sound belongs to the row stepped to. Step n arrives at row n + 1, so steps 1 to 4
        // meet the column values 1, 2, 0 and 4 of rows 2 to 5.
        QTest::newRow("value 1") << 1 << QStringLiteral("one.wav");
        QTest::newRow("value 2") << 2 << QStringLiteral("two.wav");
        QTest::newRow("value 0 plays nothing") << 3 << QString();
        QTest::newRow("value 4 plays nothing") << 4 << QString();
    }
    void stepSoundByColumn()
    {
        QFETCH(int, forwardSteps);
        QFETCH(QString, file);
        SoundInfo &s = m_app->settings().soundInfo;
        s.SndStepFixed = kNotChosen;
        s.SndStepByColumn = kChosen;
        // Counted from 0, so this is column 150 of the route file.
        s.SndStepColumn = 149;
        s.SndStepSync = kChosen;
        s.SndStepAsync = kNotChosen;
        s.SndStepFile1 = m_dir.filePath(QStringLiteral("one.wav"));
        s.SndStepFile2 = m_dir.filePath(QStringLiteral("two.wav"));
        put(QStringLiteral("one.wav"), test::toneWav(250));
        put(QStringLiteral("two.wav"), test::toneWav(400));
        QVERIFY(setRoute(QStringLiteral("12"), QStringLiteral("1")));
        // All steps but the last are made first. Closing the sounds and noting the time slept
        // after them leaves only the last step to be measured.
        for (int i = 1; i < forwardSteps; ++i)
            m_op->Command2_Click(1);
        mdlSndAPI::CloseAllSnd();
        const qint64 slept = m_services->clock().sleptMs();
        m_op->Command2_Click(1);
        QCOMPARE(cell(50).integer(), 10 * (forwardSteps + 1) + 50);
        if (file.isEmpty()) {
            QVERIFY(!slot("S2"));
            // Without a sound the step must not wait either, even though the synchronous mode is
            // chosen.
            QCOMPARE(m_services->clock().sleptMs(), slept);
        } else {
            // The two tones differ in length, so the wait is checked against the file that was
            // played.
            QCOMPARE(QFileInfo(slot("S2")->path).fileName(), file);
            // Synchronous: the fares changed after the whole sound.
            QVERIFY(m_services->clock().sleptMs() - slept >= (file == QStringLiteral("one.wav") ? 250 : 400));
        }
    }

    void clearThenRestoreShowsTheSameRow()
    {
        QVERIFY(setRoute(QStringLiteral("12"), QStringLiteral("2")));
        m_op->Command2_Click(1);
        const DegitValue shown = cell(50);
        const QImage name = board().ChimeiCtl->stripImage();
        m_op->Check1_Click(true);
        // A cleared cell holds an empty text, which is not the same as a fare of 0.
        QCOMPARE(cell(50), DegitValue(QString()));
        for (QWidget *w :
             {static_cast<QWidget *>(formOf(ctl()).Frame1[0]), static_cast<QWidget *>(formOf(ctl()).Frame1[1]),
              static_cast<QWidget *>(formOf(ctl()).Command2[0]), static_cast<QWidget *>(formOf(ctl()).Command2[1]),
              static_cast<QWidget *>(formOf(ctl()).Frame6), static_cast<QWidget *>(formOf(ctl()).grpK_Tape)})
            QVERIFY(!w->isEnabled());
        QVERIFY(formOf(ctl()).Option4[1]->isEnabled());
        m_op->Check1_Click(false);
        QCOMPARE(cell(50), shown);
        QCOMPARE(board().ChimeiCtl->stripImage(), name);
        QVERIFY(formOf(ctl()).Command2[1]->isEnabled());
        QVERIFY(formOf(ctl()).Frame6->isEnabled());
        // Restoring does not simply enable everything: the tape frame had no speech engine from
        // init() and stays disabled.
        QVERIFY(!formOf(ctl()).grpK_Tape->isEnabled());
    }

    void entryFramesSwitchOnDoubleClick()
    {
        // The argument is the frame that goes behind, and EntryMode() then returns the same
        // number. Both frames share one place, so the stacking order decides which one can be
        // used.
        m_op->switchEntryPanel(0);
        QCOMPARE(m_op->EntryMode(), 0);
        QVERIFY(formOf(ctl()).Frame1[1]->geometry() == formOf(ctl()).Frame1[0]->geometry());
        // The frame sent back is the first child in stacking order.
        const QObjectList kids = ctl().children();
        QVERIFY(kids.indexOf(formOf(ctl()).Frame1[0]) < kids.indexOf(formOf(ctl()).Frame1[1]));
        m_op->switchEntryPanel(1);
        QCOMPARE(m_op->EntryMode(), 1);
        const QObjectList after = ctl().children();
        QVERIFY(after.indexOf(formOf(ctl()).Frame1[1]) < after.indexOf(formOf(ctl()).Frame1[0]));
    }

    // A screen reader reads each fare cell with the ticket number above it
    // and the stop name with the prefix it shows.
    void cellsAndStopNameReadAsShown()
    {
        m_app->settings().chimeiInfo.ChimeiTsugiwaMode = 1;
        m_app->settings().degitInfo.InfoRouteOn = 1;
        m_app->settings().degitInfo.InfoRouteCell = 49; // cell 50
        QVERIFY(setRoute(QStringLiteral("12"), QStringLiteral("1")));
        // The names are read after the event loop has turned, here and after each change below.
        QCoreApplication::processEvents();
        ChimeiCtl_C2 &chimei = *board().ChimeiCtl;
        // Row 1, column 1 is 10 + 1 = 11; after the step below it is 21, from row 2.
        QCOMPARE(board().Degit[1]->accessibleName(), QStringLiteral("整理券 1 11円"));
        QCOMPARE(board().Degit[49]->accessibleName(), QStringLiteral("整理券 49 59円"));
        // The route number in a fare cell is no fare.
        QCOMPARE(board().Degit[50]->accessibleName(), QStringLiteral("整理券 50 12"));
        // The first stop has no prefix, the next ones have it.
        QCOMPARE(chimei.accessibleName(), QStringLiteral("停留所1"));
        m_op->Command2_Click(1);
        QCoreApplication::processEvents();
        QCOMPARE(chimei.accessibleName(), QStringLiteral("次は 停留所2"));
        QCOMPARE(board().Degit[1]->accessibleName(), QStringLiteral("整理券 1 21円"));

        // Display clear: every cell says it shows no fare, the name is gone.
        formOf(ctl()).Check1->click();
        QCoreApplication::processEvents();
        QCOMPARE(board().Degit[1]->accessibleName(), QStringLiteral("整理券 1 運賃なし"));
        QCOMPARE(chimei.accessibleName(), QString());

        // The labels' numbering style renames the cells.
        board().SeirikenNumSet(1, 0); // 0, 1, 2 ... 49
        QCoreApplication::processEvents();
        QCOMPARE(board().Degit[1]->accessibleName(), QStringLiteral("整理券 0 運賃なし"));
    }
};

// The moc output is included below because a class with Q_OBJECT is defined in this source file
// and must be known before it.
QTEST_MAIN(TestFareOperation)
#include "tst_fareoperation.moc"
