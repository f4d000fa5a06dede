// SPDX-License-Identifier: GPL-3.0-or-later
// carnea-ctl play against the board on a private session bus: a 6-stop trip
// at speed 600 steps the board by the tape at each departure, each step
// within 50 ms of its time; a route whose stops are not the times file's is
// not played, and a second player is refused before it touches the board.
//
// Like the board service's test it runs itself again under dbus-run-session.
#include "appservices.h"
#include "app/application.h"
#include "app/boardservice.h"
#include "app/frmctl.h"
#include "core/base/boardbus.h"
#include "core/fare/hy3format.h"
#include "core/io/cp932.h"
#include "core/trip/triptimes.h"
#include "platform/speechengine.h"
#include "sound/mdlk_tape.h"
#include "testsupport.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

using namespace carnea;

namespace {

// init() builds a whole board in this process, puts it on the session bus and writes the files of
// routes 12 and 13 into a temporary directory. Each test then runs the real tool as a child
// process through ctl() and judges it by exit status, printed text and the state the board is left
// in. The board answers from this very thread, so the event loop has to turn while the tool runs.
// The names here go into the route file, the tape and the times file alike, so these agree except
// where init() changes one on purpose.
const QStringList kStops{QStringLiteral("駅前"),     QStringLiteral("本町一丁目"), QStringLiteral("市役所前"),
                         QStringLiteral("中央公園"), QStringLiteral("桜ヶ丘"),     QStringLiteral("北")};
// Seconds after 07:00:00 of the departures; at speed 600 a minute is 100 ms.
const int kDepartures[] = {0, 60, 150, 210, 300, 360};

// Row r gets one fare for each of the r rows before it and none for itself: the third row holds
// 190 and 180, the first row holds nothing. Ticket numbers count from 1.
QByteArray routeFile(const QStringList &names)
{
    std::vector<hy3::Record> v;
    for (int r = 0; r < int(names.size()); ++r) {
        hy3::Record rec;
        rec.name = cp932::encode(names[r]);
        rec.seiriNum = static_cast<qint16>(r + 1);
        for (int c = 0; c < r; ++c)
            rec.fares[size_t(c)] = static_cast<qint16>(170 + 10 * (r - c));
        v.push_back(rec);
    }
    return hy3::serialize(v);
}

// Times are seconds since midnight. The third stop leaves at 25200 + 150 = 25350, which is
// 07:02:30, and arrives at 07:02:00; at the other stops both times are equal.
QByteArray timesFile()
{
    trip::TripTimes t;
    t.route = QStringLiteral("12");
    for (int i = 0; i < 6; ++i) {
        const int at = 7 * 3600 + kDepartures[i];
        // The third stop waits 30 s: it arrives before it leaves.
        t.stops.push_back({i + 1, kStops[i], i == 2 ? at - 30 : at, at, i == 4});
    }
    return trip::serialize(t);
}

// The status stays -1 when the tool did not start, ran past the time limit or crashed, so none of
// these passes for the 0 or 1 a test expects.
struct Ended
{
    int status = -1;
    QString out;
    QString err;
};

} // namespace

class TestPlayTrip : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The service is built from parts of the application, so these three are made in this order
    // and taken down in reverse.
    std::unique_ptr<test::AppServices> m_services;
    std::unique_ptr<Application> m_app;
    std::unique_ptr<BoardService> m_service;

    // Runs carnea-ctl while this thread's event loop answers the board's calls.
    Ended ctl(const QStringList &args)
    {
        QProcess p;
        p.start(QStringLiteral(CARNEA_CTL_TOOL), args);
        Ended e;
        if (!p.waitForStarted(10000))
            return e;
        // The spy's wait() runs the event loop until the signal comes. QProcess::waitForFinished()
        // would block this thread instead, and the tool would wait for a board that cannot answer.
        // After a timeout the process is killed when p goes out of scope.
        QSignalSpy finished(&p, &QProcess::finished);
        if (!finished.wait(60000))
            return e;
        e.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        e.out = QString::fromUtf8(p.readAllStandardOutput());
        e.err = QString::fromUtf8(p.readAllStandardError());
        return e;
    }

private Q_SLOTS:
    void init()
    {
        m_services = std::make_unique<test::AppServices>(test::AppServices::Time::Manual);
        QVERIFY(test::writeFile(m_dir.filePath(QStringLiteral("12.hy3")), routeFile(kStops)));
        // Route 13 differs from route 12 in its fourth name alone, so the refusal can be pinned to
        // row 4.
        QStringList otherNames = kStops;
        otherNames[3] = QStringLiteral("港");
        QVERIFY(test::writeFile(m_dir.filePath(QStringLiteral("13.hy3")), routeFile(otherNames)));
        // Six lines: a welcome that names no stop, then one line for each stop from the second to
        // the last. The first stop is never announced as the next one.
        QByteArray tape = cp932::encode(QStringLiteral("\"ご乗車ありがとうございます。\",0,0\r\n"));
        for (int i = 1; i < 6; ++i)
            tape += cp932::encode(QStringLiteral("\"次は、%1です。\",1,1\r\n").arg(kStops[i]));
        QVERIFY(test::writeFile(m_dir.filePath(QStringLiteral("12tp.csv")), tape));
        QVERIFY(test::writeFile(m_dir.filePath(QStringLiteral("12times.csv")), timesFile()));
        // Only the route number in the text changes; the stop names stay those of route 12, so
        // this file contradicts 13.hy3 at row 4.
        QByteArray other = timesFile();
        other.replace("12,1,", "13,1,");
        QVERIFY(test::writeFile(m_dir.filePath(QStringLiteral("13times.csv")), other));
        m_app = std::make_unique<Application>();
        // A fixed system name and a silent engine, both put in before start(), keep the test from
        // depending on the host's system or its speech output.
        m_app->tape().setOsInfo([] { return QStringLiteral("Debian GNU/Linux 12 (bookworm)"); });
        m_app->tape().setEngineFactory([] { return std::make_unique<test::SilentSpeechEngine>(); });
        m_app->start();
        m_app->settings().dataDirInfo.FareDataDir = m_dir.path();
        m_app->settings().dataDirInfo.AnnounceDataDir = m_dir.path();
        m_service =
            std::make_unique<BoardService>(m_app->ctl(), m_app->fareOperation(), m_app->panelCommands(), m_app->form1(),
                                           m_app->fareTable(), m_app->routeState(), m_app->tape());
        QString why;
        QVERIFY2(m_service->registerOn(QDBusConnection::sessionBus(), &why), qPrintable(why));
    }
    void cleanup()
    {
        // The bus connection belongs to the process and outlives the test, so the name and the
        // object are taken off it before the service behind them is destroyed.
        QDBusConnection::sessionBus().unregisterService(QString::fromLatin1(BoardService::kServiceName));
        QDBusConnection::sessionBus().unregisterObject(QString::fromLatin1(BoardService::kObjectPath));
        m_service.reset();
        m_app.reset();
        m_services.reset();
    }

    void shouldStepOnScheduleByTheTape()
    {
        QElapsedTimer clock;
        clock.start();
        std::vector<std::pair<int, qint64>> shown;
        connect(m_service.get(), &BoardService::RowChanged, this,
                [&](int row, const QString &, const QStringList &) { shown.emplace_back(row, clock.elapsed()); });
        const Ended e =
            ctl({QStringLiteral("play"), m_dir.filePath(QStringLiteral("12times.csv")), QStringLiteral("--speed"),
                 QStringLiteral("600"), QStringLiteral("--delay"), QStringLiteral("0")});
        QVERIFY2(e.status == 0, qPrintable(e.err));
        QCOMPARE(shown.size(), size_t(6));
        // The trip clock starts when the first stop is shown, at its
        // arrival (07:00:00); each step at its departure / 600.
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(shown[size_t(i)].first, i + 1);
            // Row i + 1 is shown when the stop before it is left. Row 2 is due at once, row 3 at
            // 60 * 1000 / 600 = 100 ms and row 4 at 250 ms; the last departure, 360 s, moves
            // nothing.
            const qint64 due = shown[0].second + kDepartures[i > 0 ? i - 1 : 0] * 1000 / 600;
            // Times are counted from when the first row was seen here. If that signal came in a
            // little late, the later rows seem early, hence the 5 ms allowed below zero.
            const qint64 late = shown[size_t(i)].second - due;
            QVERIFY2(
                late >= -5 && late <= 50,
                qPrintable(
                    QStringLiteral("row %1 at %2 ms, due at %3 ms").arg(i + 1).arg(shown[size_t(i)].second).arg(due)));
        }
        // By the tape: the welcome and the five stops said.
        QCOMPARE(m_app->tape().TapePos(), 6);
        const QStringList lines = e.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines.at(0), QStringLiteral("07:00:00  row 1  駅前"));
        // The time printed is that of the step: row 4 appears as the third stop is left, 150 s
        // after 07:00:00.
        QCOMPARE(lines.at(3), QStringLiteral("07:02:30  row 4  中央公園"));
        QVERIFY2(e.err.contains(QStringLiteral("6/6  the end of the trip: 北")), qPrintable(e.err));
    }

    void shouldRefuseARouteThatIsNotTheTimesFiles()
    {
        const Ended e = ctl({QStringLiteral("play"), m_dir.filePath(QStringLiteral("13times.csv")),
                             QStringLiteral("--speed"), QStringLiteral("600")});
        QCOMPARE(e.status, 1);
        QVERIFY2(e.err.contains(QStringLiteral("carnea-ctl: row 4 of route 13 is \"港\" on the board but "
                                               "\"中央公園\" in the times file")),
                 qPrintable(e.err));
        // An index still at 0 shows that the names were compared before any stop was stepped to.
        QCOMPARE(m_app->routeState().CurrentIndex, 0);
    }

    // The test itself holds the player's bus name while the tool runs. The times file is the one
    // that plays well in the first test, so the name is the one thing in the way.
    void shouldRefuseASecondPlayer()
    {
        const QString player = QString::fromLatin1(boardbus::kPlayerName);
        QVERIFY(QDBusConnection::sessionBus().registerService(player));
        const Ended e = ctl({QStringLiteral("play"), m_dir.filePath(QStringLiteral("12times.csv"))});
        // Given back before the checks: a failing QCOMPARE returns at once and would leave the
        // name taken for the tests after it.
        QDBusConnection::sessionBus().unregisterService(player);
        QCOMPARE(e.status, 1);
        QVERIFY2(e.err.contains(QStringLiteral("another carnea-ctl play")), qPrintable(e.err));
        QCOMPARE(m_app->routeState().RouteText, QString());
    }
};

// The bus is settled before QApplication exists, so a failure there ends with 1 and no test runs.
// Otherwise the exit status is the number of failed tests.
int main(int argc, char *argv[])
{
    // Once more on a private session bus of its own.
    if (!test::onPrivateSessionBus(argc, argv, "tst_playtrip"))
        return 1;
    QApplication app(argc, argv);
    TestPlayTrip test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_playtrip.moc"
