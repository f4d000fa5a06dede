// SPDX-License-Identifier: GPL-3.0-or-later
// carnea-ctl without a board and with a wrong command line: status 1 and
// the message that no board runs (on a private session bus the test starts
// with dbus-run-session, and with no bus at all), status 2 for usage errors
// before any bus is asked.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

namespace {

// Starts the carnea-ctl program with given arguments and checks its exit status and messages when
// there is no board to answer. Most tests go through runCtl with a session bus address where
// nothing listens, so a result other than "no session bus" shows that the tool decided before it
// asked the bus. The last test instead wraps the tool in dbus-run-session, which gives it a
// working bus with no board on it. Messages are mostly matched by a part of their text, so the
// rest of the wording may change.
struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// The path of the tool is fixed when the test is built. If the tool cannot start or runs longer
// than 60 seconds, the result keeps status -1 and empty texts, which no test here accepts; a
// process still running is killed when p goes out of scope.
Run runCtl(const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(CARNEA_CTL_TOOL), args);
    Run r;
    if (!p.waitForFinished(60000))
        return r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace

class TestCtlCli : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row is one mistake and a part of the message it must give. They cover a missing or
    // unknown command, a wrong number of arguments, a word outside a command's choices, and
    // options that are misplaced or out of range.
    void shouldRefuseWrongCommandLines_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("says");
        QTest::newRow("nothing") << QStringList() << QStringLiteral("a command is needed");
        QTest::newRow("unknown") << QStringList{QStringLiteral("fly")} << QStringLiteral("unknown command");
        QTest::newRow("route short") << QStringList{QStringLiteral("route"), QStringLiteral("12")}
                                     << QStringLiteral("route takes 2");
        QTest::newRow("next extra") << QStringList{QStringLiteral("next"), QStringLiteral("2")}
                                    << QStringLiteral("next takes 0");
        QTest::newRow("latenight") << QStringList{QStringLiteral("latenight"), QStringLiteral("maybe")}
                                   << QStringLiteral("on or off");
        QTest::newRow("backlight") << QStringList{QStringLiteral("backlight"), QStringLiteral("on3")}
                                   << QStringLiteral("off, on1 or on2");
        QTest::newRow("tape") << QStringList{QStringLiteral("tape")} << QStringLiteral("next, back or stop");
        QTest::newRow("face") << QStringList{QStringLiteral("face"), QStringLiteral("oled")}
                              << QStringLiteral("led, lcd or both");
        QTest::newRow("watch extra") << QStringList{QStringLiteral("watch"), QStringLiteral("x")}
                                     << QStringLiteral("watch takes 0");
        QTest::newRow("play without a file")
            << QStringList{QStringLiteral("play")} << QStringLiteral("play takes one times file");
        // The value 2 would be fine for play; the row fails because next does not take the option
        // at all.
        QTest::newRow("speed for next") << QStringList{QStringLiteral("next"), QStringLiteral("--speed"),
                                                       QStringLiteral("2")}
                                        << QStringLiteral("are for play");
        // Just below the lowest speed allowed, 1.
        QTest::newRow("speed 0") << QStringList{QStringLiteral("play"), QStringLiteral("t.csv"),
                                                QStringLiteral("--speed"), QStringLiteral("0")}
                                 << QStringLiteral("--speed takes 1 to 600");
        QTest::newRow("start at 25:00") << QStringList{QStringLiteral("play"), QStringLiteral("t.csv"),
                                                       QStringLiteral("--start"), QStringLiteral("25:00:00")}
                                        << QStringLiteral("--start takes now or a time of day");
        // The -1 has to be read as the value of --delay and not as an option of its own; only then
        // does the message about the range appear.
        QTest::newRow("delay below 0") << QStringList{QStringLiteral("play"), QStringLiteral("t.csv"),
                                                      QStringLiteral("--delay"), QStringLiteral("-1")}
                                       << QStringLiteral("--delay takes 0 to 3600");
    }
    void shouldRefuseWrongCommandLines()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, says);
        // No bus is reached for these.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
        const Run r = runCtl(args, env);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(says), qPrintable(r.err));
        // Nothing may reach standard output, where a caller would look for a result.
        QVERIFY(r.out.isEmpty());
    }

    void shouldSayNoBoardRunsWithoutABus()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
        const Run r = runCtl({QStringLiteral("next")}, env);
        QCOMPARE(r.status, 1);
        // This message differs from the one on a working bus without a board, so a user can tell
        // the two cases apart.
        QVERIFY2(r.err.contains(QStringLiteral("no session bus")), qPrintable(r.err));
    }

    // The times file is read before any bus is asked: status 1 and the file
    // named with the reason.
    void shouldRefuseATimesFileItCannotPlay()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
        const Run missing = runCtl({QStringLiteral("play"), QStringLiteral("/nonexistent/12times.csv")}, env);
        QCOMPARE(missing.status, 1);
        QVERIFY2(missing.err.startsWith(QStringLiteral("carnea-ctl: /nonexistent/12times.csv: ")),
                 qPrintable(missing.err));
        // This file exists and can be read but is not a times file, so the message names the line
        // and the column that is missing.
        const Run notTimes = runCtl({QStringLiteral("play"), QStringLiteral(CARNEA_SOURCE_DIR "/samples/12.csv")}, env);
        QCOMPARE(notTimes.status, 1);
        QVERIFY2(notTimes.err.contains(QStringLiteral("12.csv: line 1: the header has no column \"route\"")),
                 qPrintable(notTimes.err));
        // One row past the end of the sample, which has 21. The number of rows is known only once
        // the file is read, so this ends with status 1 like a bad file and not with 2. A change to
        // the sample's length needs a change here.
        const Run from = runCtl({QStringLiteral("play"), QStringLiteral(CARNEA_SOURCE_DIR "/samples/12times.csv"),
                                 QStringLiteral("--from"), QStringLiteral("22")},
                                env);
        QCOMPARE(from.status, 1);
        QVERIFY2(from.err.contains(QStringLiteral("a play starts at one of rows 1 to 21")), qPrintable(from.err));
    }

    void shouldSayNoBoardRunsOnAnEmptyBus_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("next") << QStringLiteral("next");
        QTest::newRow("status") << QStringLiteral("status");
        // Included so that watch, too, has to end with the message when there is no board, and not
        // run into the timeout below.
        QTest::newRow("watch") << QStringLiteral("watch");
    }
    void shouldSayNoBoardRunsOnAnEmptyBus()
    {
        QFETCH(QString, command);
        QProcess p;
        // The bus is new and ends with the command. dbus-run-session hands on the exit status of
        // the command it ran, so the check below sees that of carnea-ctl.
        p.start(QStringLiteral("dbus-run-session"), {QStringLiteral("--"), QStringLiteral(CARNEA_CTL_TOOL), command});
        // This also fails when dbus-run-session is not installed, hence the package in the
        // message.
        QVERIFY2(p.waitForFinished(60000), "dbus-run-session (package dbus) did not end");
        QCOMPARE(p.exitCode(), 1);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // Only a part is looked for, because the bus may write lines of its own to the same
        // output.
        QVERIFY2(err.contains(QStringLiteral("carnea-ctl: no board is running")), qPrintable(err));
        QVERIFY(p.readAllStandardOutput().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCtlCli)
#include "tst_ctlcli.moc"
