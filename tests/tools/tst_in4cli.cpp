// SPDX-License-Identifier: GPL-3.0-or-later
// carnea-in4: dump then build gives the same bytes, build refuses a dump
// with a field missing or a value out of its width, check names what the
// program would refuse; the exit codes of the tool.
#include "in4text.h"

#include "core/io/cp932.h"
#include "core/settings/settingsrecord.h"
#include "testsupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace carnea;

namespace {

// A small fixture: texts in kanji, one a sequence CP932 does not give back
// unchanged, a damaged option group and an odd cell count.
QByteArray fixture()
{
    SettingsRecord r;
    r.dataDirInfo.FareDataDir = QStringLiteral("C:\\運賃\\\"data\"");
    r.soundInfo.SndStepFile2 = QStringLiteral("/音/2.wav");
    r.panelInfo.SeiriNumStyle = 11;
    r.CustColors[4] = 0xFFFFFFFF;
    r.ctrlDataInfo.CtlLeft = -300;
    // The typed record is turned into raw values because the next lines store bytes and numbers
    // that check finds fault with.
    std::vector<in4::RawValue> raw = in4::rawValuesOf(r);
    raw[Field::PanelOn1File].text = QByteArray("\xED\x40\x0A\xFF", 4); // duplicate code, LF, bad byte
    raw[Field::CellCount].number = 10;
    // A second date option: the default record has one chosen already, so check counts 2.
    raw[Field::DateAtRouteSet].number = -1;
    return in4::writeRaw(raw);
}

} // namespace

// The tests share one path: fixture() gives the bytes of a settings file with known faults,
// readRaw and dump turn them into text, and build turns the text back into bytes. The functions
// are called directly, except in the last test, which runs the tool itself for its exit codes.
// Expected messages depend on the fixture, so a change to its values has to be carried into them.
class TestIn4Cli : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The faults must not hinder this: what a field holds is dumped as it stands, in a form that
    // build can read back exactly.
    void shouldBuildTheBytesItDumped()
    {
        const QByteArray bytes = fixture();
        const QByteArray text = in4text::dump(in4::readRaw(bytes));
        // Each backslash and quote of the value gets a backslash before it in the dump, and the
        // C++ literal escapes those once more. The line of text reads FareDataDir =
        // "C:\\運賃\\\"data\"".
        QVERIFY(text.contains("FareDataDir = \"C:\\\\運賃\\\\\\\"data\\\"\"\n"));
        QVERIFY(text.contains("PanelOn1File = bytes:ED 40 0A FF\n"));
        QVERIFY(text.contains("DateAtRouteSet = chosen\n"));
        QVERIFY(text.contains("CustColors(4) = 0xFFFFFFFF\n"));
        const in4text::BuildResult built = in4text::build(text);
        QCOMPARE(built.errors, QStringList());
        QCOMPARE(built.bytes, bytes);
    }

    // Each row changes one line of a good dump and gives the whole error expected. The line
    // numbers are places in that dump, so a field added or moved ahead of them changes them.
    void shouldRefuseABadDump_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing") << QByteArray("CellCount = 10\n") << QByteArray()
                                 << "CellCount (item 10 CellCount) is missing";
        // The two bytes are signed and end at 32767, so 40000 is refused.
        QTest::newRow("too wide") << QByteArray("CellCount = 10") << QByteArray("CellCount = 40000")
                                  << "line 113: CellCount: 40000 does not fit in 2 bytes";
        QTest::newRow("unknown") << QByteArray("CellCount =") << QByteArray("CellCounts =")
                                 << "line 113: no field is named \"CellCounts\"";
        QTest::newRow("not cp932") << QByteArray("SndReset = \"\"") << QByteArray("SndReset = \"😀\"")
                                   << "line 53: SndReset: CP932 has no form for a character of the text";
    }
    void shouldRefuseABadDump()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, error);
        QByteArray text = in4text::dump(in4::readRaw(fixture()));
        // Guards the replace: if the text is not in the dump, nothing is changed and the failure
        // further down would mislead.
        QVERIFY(text.contains(from));
        text.replace(from, to);
        const in4text::BuildResult built = in4text::build(text);
        QVERIFY2(built.errors.contains(error), qPrintable(built.errors.join(QLatin1Char('\n'))));
        QVERIFY(built.bytes.isEmpty());
    }

    void shouldCheckWhatTheProgramRefuses()
    {
        QByteArray bytes = fixture();
        QStringList problems = in4text::check(bytes);
        QVERIFY(problems.contains(QStringLiteral("CellCount = 10: not 50 (the program reads 50 cells all the same)")));
        QVERIFY(problems.contains(
            QStringLiteral("DateOnPrint, DateAtRouteSet, DateFixed: 2 chosen, not one (the last one wins)")));
        QVERIFY(problems.contains(QStringLiteral("PanelOn1File: the text is no valid CP932")));
        // Three in all: SeiriNumStyle 11 and the negative CtlLeft do not count as problems.
        QCOMPARE(problems.size(), 3);
        // Cut in the sound item: where it ends.
        problems = in4text::check(bytes.left(120));
        QVERIFY2(problems.front().contains(QStringLiteral("(item 5 SoundInfo); the program loads nothing of it")),
                 qPrintable(problems.front()));
    }

    void shouldCheckTheFixedDate_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("good");
        QTest::newRow("a day") << QStringLiteral("2024/01/05") << true;
        QTest::newRow("first year") << QStringLiteral("1601/01/01") << true;
        QTest::newRow("negative year") << QStringLiteral("-1/12/05") << false;
        QTest::newRow("year 1600") << QStringLiteral("1600/12/31") << false;
        QTest::newRow("no such day") << QStringLiteral("2024/02/30") << false;
        QTest::newRow("system shape") << QStringLiteral("12-05-2024") << false;
    }
    void shouldCheckTheFixedDate()
    {
        QFETCH(QString, date);
        QFETCH(bool, good);
        SettingsRecord r;
        r.seirikenInfo.FixedDate = date;
        const QStringList problems = in4text::check(in4::write(r));
        const QString problem = QStringLiteral("FixedDate = \"%1\": not a date yyyy/mm/dd of the years 1601 to 9999 "
                                               "(the ticket prints it as it stands)")
                                    .arg(date);
        // The default record has no other problem, so the list must be empty for a good date and
        // hold exactly this message for a bad one.
        QCOMPARE(problems, good ? QStringList() : QStringList{problem});
    }

    void shouldExitByWhatItFound()
    {
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("good.in4"));
        SettingsRecord r;
        QVERIFY(test::writeFile(good, in4::write(r)));
        const QString bad = dir.filePath(QStringLiteral("bad.in4"));
        QVERIFY(test::writeFile(bad, fixture()));
        const QString text = dir.filePath(QStringLiteral("bad.txt"));
        const QString out = dir.filePath(QStringLiteral("out.in4"));
        const auto run = [](const QStringList &args, QByteArray *output = nullptr) {
            QProcess p;
            p.start(QStringLiteral(CARNEA_IN4_TOOL), args);
            p.waitForFinished(30000);
            if (output)
                *output = p.readAllStandardOutput();
            return p.exitCode();
        };
        QCOMPARE(run({QStringLiteral("check"), good}), 0);
        QCOMPARE(run({QStringLiteral("check"), bad}), 1);
        // A file that cannot be read is bad data, as every tool says it.
        QCOMPARE(run({QStringLiteral("check"), dir.path()}), 1);
        QByteArray dumped;
        // dump does not judge the content: the file that check refused above is dumped with 0, and
        // the build after it restores the same bytes.
        QCOMPARE(run({QStringLiteral("dump"), bad}, &dumped), 0);
        QVERIFY(test::writeFile(text, dumped));
        QCOMPARE(run({QStringLiteral("build"), text, QStringLiteral("-o"), out}), 0);
        QCOMPARE(test::readFile(out), fixture());
        // build without -o is a wrong command line, not bad data.
        QCOMPARE(run({QStringLiteral("build"), text}), 2);
        // One field alone leaves the others missing, so this build fails; out.in4 still holds the
        // bytes of the build before it.
        QVERIFY(test::writeFile(text, "CellCount = 50\n"));
        QCOMPARE(run({QStringLiteral("build"), text, QStringLiteral("-o"), out}), 1);
        QCOMPARE(test::readFile(out), fixture()); // nothing written on an error
    }
};

QTEST_GUILESS_MAIN(TestIn4Cli)
#include "tst_in4cli.moc"
