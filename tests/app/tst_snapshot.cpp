// SPDX-License-Identifier: GPL-3.0-or-later
// carnea-snapshot as users run it: a picture of the board for a stop, and
// the program's own messages for bad input.
#include "core/io/cp932.h"
#include "core/fare/hy3format.h"
#include "testsupport.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace carnea;

// Runs the snapshot tool as a child process on small route files and checks its exit status, its
// error text and the picture it leaves. initTestCase() writes the files once and the tests only
// read them, so the tests do not depend on each other's order. Drawing tests compare chosen
// rectangles of two pictures rather than stored images, which shows what an option changes and
// what it leaves alone. Tests of bad input tell status 1, a request the data cannot meet, from
// status 2, a wrong command line, and make sure that no picture is written in either case.
class TestSnapshot : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Blocking is fine here, since the tool needs nothing from this process while it works. A
    // crash gives -1, which no test expects. The error text is copied only when the caller passes
    // a place for it.
    int run(const QStringList &args, QByteArray *err = nullptr)
    {
        QProcess p;
        p.start(QStringLiteral(CARNEA_SNAPSHOT_TOOL), args);
        p.waitForFinished(60000);
        if (err)
            *err = p.readAllStandardError();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    // All runs write to this one path, so a picture has to be loaded into a QImage before the next
    // run replaces it.
    QString out() const { return m_dir.filePath(QStringLiteral("board.png")); }

private Q_SLOTS:
    void initTestCase()
    {
        // Three rows, enough to tell stops apart: the first fare is 0 in row 1 and 8888 in rows 2
        // and 3, so going from stop 1 to stop 2 changes the first cell.
        std::vector<hy3::Record> rows(3);
        for (int r = 0; r < 3; ++r) {
            rows[size_t(r)].name = cp932::encode(QStringLiteral("駅%1").arg(r + 1));
            rows[size_t(r)].fares[0] = static_cast<qint16>(r == 0 ? 0 : 8888);
        }
        // 20000 doubled is 40000, above the 16-bit limit of 32767, while 8888 doubled is 17776 and
        // still fits. Row 3 is therefore the one that overflows.
        rows[2].fares[1] = 20000; // doubles beyond 16 bits at late night
        QVERIFY(test::writeFile(m_dir.filePath(QStringLiteral("5.hy3")), hy3::serialize(rows)));
        // Named like route files, but no regular files: never opened or read.
        QCOMPARE(::mkfifo(QFile::encodeName(m_dir.filePath(QStringLiteral("6.hy3"))).constData(), 0644), 0);
        // Opening a pipe that has no writer would block, and reading /dev/zero would never reach
        // an end, so a tool that tried either would hang instead of giving its message.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), m_dir.filePath(QStringLiteral("7.hy3"))));
        // 35 stops, 35 ticket numbers: two pages on the liquid-crystal face.
        std::vector<hy3::Record> long35(35);
        for (int r = 0; r < 35; ++r) {
            long35[size_t(r)].name = cp932::encode(QStringLiteral("停留所%1").arg(r + 1));
            long35[size_t(r)].seiriNum = qint16(r + 1);
            // Each row has a fare for its own number too: row 35 runs from 440 in the first column
            // down to 100 in the last.
            for (int k = 0; k <= r; ++k)
                long35[size_t(r)].fares[size_t(k)] = qint16(100 + 10 * (r - k));
        }
        QVERIFY(test::writeFile(m_dir.filePath(QStringLiteral("8.hy3")), hy3::serialize(long35)));
        // One name in one language: row 35 has English text for the language test, and the file
        // has no Korean for the test that expects a refusal.
        QVERIFY(test::writeFile(m_dir.filePath(QStringLiteral("8-names.csv")), "row,language,name\n35,en,Terminus\n"));
    }

    // Three pictures of stop 35 that differ in one option each: the plain one, the second page and
    // the English one. Appending to base makes a new list, so the page option does not carry over
    // into the English run.
    void drawsTheLiquidCrystalFaceByLanguageAndPage()
    {
        const QStringList base{
            QStringLiteral("--data"),    m_dir.path(),          QStringLiteral("--route"), QStringLiteral("8"),
            QStringLiteral("--section"), QStringLiteral("1"),   QStringLiteral("--stop"),  QStringLiteral("35"),
            QStringLiteral("--face"),    QStringLiteral("lcd"), QStringLiteral("-o"),      out()};
        QCOMPARE(run(base), 0);
        const QImage first(out());
        QCOMPARE(first.size(), QSize(1280, 720));
        QCOMPARE(run(base + QStringList{QStringLiteral("--page"), QStringLiteral("2")}), 0);
        const QImage second(out());
        QCOMPARE(run(base + QStringList{QStringLiteral("--language"), QStringLiteral("en")}), 0);
        const QImage english(out());
        // The name band and the grid each change only by their own turn.
        const QRect name(0, 0, 1000, 250);
        // The grid runs from y = 292 to the lower edge, 292 + 428 = 720. The strip between the two
        // rectangles and the area right of x = 1000 beside the name are not compared.
        const QRect grid(0, 292, 1280, 428);
        // Equality matters as much as difference: the page must not touch the name, and the
        // language must not touch the fares.
        QVERIFY(first.copy(grid) != second.copy(grid));
        QCOMPARE(first.copy(name), second.copy(name));
        QVERIFY(first.copy(name) != english.copy(name));
        QCOMPARE(first.copy(grid), english.copy(grid));
    }

    // The first run names no stop and writes the route as 005, the second asks for stop 2 of route
    // 5. Both have to find 5.hy3, so leading zeros do not count.
    void drawsTheStopAskedFor()
    {
        QCOMPARE(run({QStringLiteral("--data"), m_dir.path(), QStringLiteral("--route"), QStringLiteral("005"),
                      QStringLiteral("--section"), QStringLiteral("1"), QStringLiteral("-o"), out()}),
                 0);
        const QImage first(out());
        QCOMPARE(first.size(), QSize(632, 322));
        // Rounded outline: the corner is not part of the window.
        QCOMPARE(qAlpha(first.pixel(0, 0)), 0);
        QCOMPARE(run({QStringLiteral("--data"), m_dir.path(), QStringLiteral("--route"), QStringLiteral("5"),
                      QStringLiteral("--section"), QStringLiteral("1"), QStringLiteral("--stop"), QStringLiteral("2"),
                      QStringLiteral("-o"), out()}),
                 0);
        const QImage second(out());
        // Cell 1 (row 0, column 0 of the grid) now lights 8888.
        const QRect cell1(47, 134, 52, 20);
        // Row 1 has the fare 0 and row 2 has 8888, so equal cells would mean that the stop option
        // had no effect.
        QVERIFY(first.copy(cell1) != second.copy(cell1));
    }

    // Each row gives the arguments that follow the data directory and the output path, and a piece
    // of the message to look for.
    void badInputGivesTheMessageAndStatus1_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing route file") << QStringList{QStringLiteral("--route"), QStringLiteral("9"),
                                                           QStringLiteral("--section"), QStringLiteral("1")}
                                            << QStringLiteral("指定した系統のデータがありません...");
        // Route 5 has three rows and section 3 is already refused, so the highest section lies
        // below the number of rows.
        QTest::newRow("section too large") << QStringList{QStringLiteral("--route"), QStringLiteral("5"),
                                                          QStringLiteral("--section"), QStringLiteral("3")}
                                           << QStringLiteral("指定した区間はデータの数よりも多いです...");
        // Stop 4 is the first one past the end of a three-row route, which tests the limit itself.
        QTest::newRow("stop beyond the route")
            << QStringList{QStringLiteral("--route"), QStringLiteral("5"),      QStringLiteral("--section"),
                           QStringLiteral("1"),       QStringLiteral("--stop"), QStringLiteral("4")}
            << QStringLiteral("beyond the last stop");
        // Stop 3 is asked for because its row holds the 20000 that late night doubles.
        QTest::newRow("late-night overflow on the way")
            << QStringList{QStringLiteral("--route"),     QStringLiteral("5"),      QStringLiteral("--section"),
                           QStringLiteral("1"),           QStringLiteral("--stop"), QStringLiteral("3"),
                           QStringLiteral("--late-night")}
            << QStringLiteral("オーバーフローしました。");
        QTest::newRow("fifo as route file") << QStringList{QStringLiteral("--route"), QStringLiteral("6"),
                                                           QStringLiteral("--section"), QStringLiteral("1")}
                                            << QStringLiteral("パス名が無効です。");
        QTest::newRow("/dev/zero as route file") << QStringList{QStringLiteral("--route"), QStringLiteral("7"),
                                                                QStringLiteral("--section"), QStringLiteral("1")}
                                                 << QStringLiteral("パス名が無効です。");
        // The 35 stops of route 8 fill two pages, so 3 is the first page number that does not
        // exist, and the message has to state the count.
        QTest::newRow("no third page") << QStringList{QStringLiteral("--route"),   QStringLiteral("8"),
                                                      QStringLiteral("--section"), QStringLiteral("1"),
                                                      QStringLiteral("--face"),    QStringLiteral("lcd"),
                                                      QStringLiteral("--page"),    QStringLiteral("3")}
                                       << QStringLiteral("2 page(s)");
        QTest::newRow("no Korean name") << QStringList{QStringLiteral("--route"),    QStringLiteral("8"),
                                                       QStringLiteral("--section"),  QStringLiteral("1"),
                                                       QStringLiteral("--face"),     QStringLiteral("lcd"),
                                                       QStringLiteral("--language"), QStringLiteral("ko")}
                                        << QStringLiteral("no such name");
    }
    void badInputGivesTheMessageAndStatus1()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QByteArray err;
        // An earlier test may have left its picture here. Without the removal, the last check
        // could not tell an old file from one written by this run.
        QFile::remove(out());
        QCOMPARE(run(QStringList{QStringLiteral("--data"), m_dir.path(), QStringLiteral("-o"), out()} + args, &err), 1);
        // The messages are partly Japanese, so the bytes are decoded as UTF-8 before the search;
        // on failure the raw text is printed.
        QVERIFY2(QString::fromUtf8(err).contains(message), err.constData());
        QVERIFY2(err.startsWith("carnea-snapshot: "), err.constData());
        QVERIFY(!QFile::exists(out()));
    }

    // A value the command line cannot hold is wrong usage, as for every tool.
    void wrongValuesAreUsage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("route not digits") << QStringList{QStringLiteral("--route"), QStringLiteral("12a"),
                                                         QStringLiteral("--section"), QStringLiteral("1")}
                                          << QStringLiteral("carnea-snapshot: --route needs 1 to 5 digits");
        // Route 8 and section 1 are valid and no face is named, so the refusal comes from the
        // language option alone and shows that the liquid-crystal face is not the default.
        QTest::newRow("language of the LED face")
            << QStringList{QStringLiteral("--route"), QStringLiteral("8"),          QStringLiteral("--section"),
                           QStringLiteral("1"),       QStringLiteral("--language"), QStringLiteral("en")}
            << QStringLiteral("carnea-snapshot: --language and --page are for --face lcd");
    }
    // Stricter than the test for status 1: the message has to open the error output, not merely
    // occur in it.
    void wrongValuesAreUsage()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QByteArray err;
        QFile::remove(out());
        QCOMPARE(run(QStringList{QStringLiteral("--data"), m_dir.path(), QStringLiteral("-o"), out()} + args, &err), 2);
        QVERIFY2(QString::fromUtf8(err).startsWith(message), err.constData());
        QVERIFY(!QFile::exists(out()));
    }
};

// The drawing happens in the child process and QImage loads files without a GUI application, so
// this test needs no display of its own.
QTEST_GUILESS_MAIN(TestSnapshot)
#include "tst_snapshot.moc"
