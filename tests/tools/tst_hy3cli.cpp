// SPDX-License-Identifier: GPL-3.0-or-later
// carnea-hy3 as a user runs it: exit statuses and that a failed build
// leaves the output file alone.
#include "core/fare/hy3format.h"
#include "core/io/cp932.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace carnea;

// Starts the built converter as a child process and judges it by exit status, by its two output
// streams and by the files it leaves. The slots write their inputs into one temporary directory,
// call the tool through run() and compare what comes back. That directory lasts as long as the
// test object, so files of one slot are still there in the next and a new slot needs file names of
// its own. The statuses expected are 0 for success, 1 for bad data or an unusable file and 2 for a
// wrong command line.
class TestHy3Cli : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Passes the arguments as a list, without a shell, so a path with spaces arrives whole. A null
    // out or err skips that stream. The result is the exit code, or -1 after a crash, which
    // matches none of the expected statuses.
    int run(const QStringList &args, QByteArray *out = nullptr, QByteArray *err = nullptr)
    {
        QProcess p;
        p.start(QStringLiteral(CARNEA_HY3_TOOL), args);
        // Blocks without an event loop and keeps reading the child's output meanwhile, so a long
        // dump does not stall on a full pipe. The limit is 30 seconds.
        p.waitForFinished(30000);
        if (out)
            *out = p.readAllStandardOutput();
        if (err)
            *err = p.readAllStandardError();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

private Q_SLOTS:
    void exitStatuses()
    {
        hy3::Record r;
        r.name = "A";
        // Two records, since check refuses a file with a single stop.
        QVERIFY(test::writeFile(path("good.hy3"), hy3::serialize({r, r})));
        // The count says 5 and one record follows, so the file ends early.
        QVERIFY(test::writeFile(path("bad.hy3"), hy3::serialize(5, {r})));
        QCOMPARE(run({QStringLiteral("check"), path("good.hy3")}), 0);
        QCOMPARE(run({QStringLiteral("check"), path("bad.hy3")}), 1);
        QCOMPARE(run({QStringLiteral("frobnicate")}), 2);
        // A file that cannot be read is bad data (1), in the tools' one form.
        QByteArray err;
        QCOMPARE(run({QStringLiteral("check"), path("none.hy3")}, nullptr, &err), 1);
        QVERIFY2(err.startsWith("carnea-hy3: " + path("none.hy3").toUtf8() + ": "), err.constData());
        QByteArray out;
        QCOMPARE(run({QStringLiteral("--help")}, &out), 0);
        QVERIFY(out.contains("build"));
    }

    void dumpThenBuildThroughFiles()
    {
        hy3::Record r;
        r.name = "\x89\x77"; // 駅
        r.fares[0] = 230;
        const QByteArray file = hy3::serialize({r, r, r});
        QVERIFY(test::writeFile(path("in.hy3"), file));
        QByteArray csv;
        QCOMPARE(run({QStringLiteral("dump"), path("in.hy3")}, &csv), 0);
        QVERIFY(csv.contains("\xE9\xA7\x85,0,230,")); // UTF-8 駅
        QVERIFY(test::writeFile(path("in.csv"), csv));
        QCOMPARE(run({QStringLiteral("build"), path("in.csv"), QStringLiteral("-o"), path("out.hy3")}), 0);
        QCOMPARE(test::readFile(path("out.hy3")), file);
    }

    // A CSV saved by a Japanese spreadsheet program (CP932, CR LF) builds
    // without a flag.
    void buildReadsACp932Csv()
    {
        // Each row has 152 columns: name, ticket and 150 fares. The heading line names only the
        // first two, which build accepts as well.
        QByteArray csv = carnea::cp932::encode(QStringLiteral("name,ticket\r\n駅前,1")
                                               + QStringLiteral(",0").repeated(150) + QStringLiteral("\r\n終点,2")
                                               + QStringLiteral(",0").repeated(150) + QStringLiteral("\r\n"));
        QVERIFY(test::writeFile(path("sjis.csv"), csv));
        QCOMPARE(run({QStringLiteral("build"), path("sjis.csv"), QStringLiteral("-o"), path("sjis.hy3")}), 0);
        QCOMPARE(hy3::parse(test::readFile(path("sjis.hy3"))).records.at(0).name, QByteArray("\x89\x77\x91\x4F"));
    }

    // Qt Test calls this before the first row runs, so the paths are only names here; the test
    // function makes the pipe and the link.
    void onlyRegularFilesAreRead_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("says");
        QTest::newRow("check fifo") << QStringList{QStringLiteral("check"), path("fifo")}
                                    << QByteArray("not a regular file");
        QTest::newRow("dump fifo") << QStringList{QStringLiteral("dump"), path("fifo")}
                                   << QByteArray("not a regular file");
        QTest::newRow("check /dev/zero link")
            << QStringList{QStringLiteral("check"), path("zero.hy3")} << QByteArray("not a regular file");
        QTest::newRow("check folder") << QStringList{QStringLiteral("check"), m_dir.path()}
                                      << QByteArray("not a regular file");
        QTest::newRow("build from fifo") << QStringList{QStringLiteral("build"), path("fifo"), QStringLiteral("-o"),
                                                        path("from-fifo.hy3")}
                                         << QByteArray("not a regular file");
        QTest::newRow("build from /dev/zero link")
            << QStringList{QStringLiteral("build"), path("zero.hy3"), QStringLiteral("-o"), path("from-zero.hy3")}
            << QByteArray("not a regular file");
    }
    // Opening a pipe that has no writer blocks, and /dev/zero has no end, so the tool has to look
    // at the file type before it reads.
    void onlyRegularFilesAreRead()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, says);
        // The function runs once per row in the same directory, and mkfifo fails on a name that
        // exists.
        if (!QFileInfo::exists(path("fifo")))
            QCOMPARE(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0644), 0);
        if (!QFileInfo(path("zero.hy3")).isSymLink())
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path("zero.hy3")));
        QByteArray err;
        QCOMPARE(run(args, nullptr, &err), 1);
        QVERIFY2(err.contains(says), err.constData());
        QVERIFY(!QFile::exists(path("from-fifo.hy3")));
        QVERIFY(!QFile::exists(path("from-zero.hy3")));
    }

    void hugeFileIsCheckedWithoutReadingIt()
    {
        hy3::Record r;
        r.name = "A";
        const QString big = path("big.hy3");
        {
            QFile f(big);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.write(hy3::serialize({r, r})) > 0);
            // 3 << 30 is 3221225472 bytes, past the range of a 32-bit int, hence the qint64.
            // Extending the file writes no data, so on a file system with sparse files it takes
            // hardly any disk space.
            QVERIFY(f.resize(qint64(3) << 30));
        }
        QByteArray out;
        QCOMPARE(run({QStringLiteral("check"), big}, &out), 1);
        QVERIFY2(out.contains("bytes after the last record"), out.constData());
        QFile::remove(big);
    }

    void buildRefusesATargetThatIsNoRegularFile()
    {
        QVERIFY(test::writeFile(path("good.csv"),
                                "name,ticket\n" + QByteArray("a,1") + QByteArray(",0").repeated(150) + "\n"
                                    + QByteArray("b,2") + QByteArray(",0").repeated(150) + "\n"));
        const QString fifo = path("target-fifo");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("target-folder")));
        for (const QString &target : {fifo, path("target-folder")}) {
            QByteArray err;
            // A target that cannot be written: 1, as for any file.
            QCOMPARE(run({QStringLiteral("build"), path("good.csv"), QStringLiteral("-o"), target}, nullptr, &err), 1);
            QVERIFY2(err.contains("not a regular file"), err.constData());
        }
        struct stat st
        {
        };
        // The target must still be a pipe: a build that moved a finished file into its place would
        // leave a regular file under the same name.
        QCOMPARE(::stat(QFile::encodeName(fifo).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));

        // A link to a regular file is written through and stays a link.
        QVERIFY(test::writeFile(path("real.hy3"), "old"));
        QVERIFY(QFile::link(path("real.hy3"), path("link.hy3")));
        QCOMPARE(run({QStringLiteral("build"), path("good.csv"), QStringLiteral("-o"), path("link.hy3")}), 0);
        QVERIFY(QFileInfo(path("link.hy3")).isSymLink());
        // 612 bytes: 2 for the count, then per record 2 for the name length, 1 for the name, 2 for
        // the ticket and 300 for the fares. The old content had 3, so the new data went through
        // the link.
        QCOMPARE(test::readFile(path("real.hy3")).size(), 2 + 2 * (304 + 1));
    }

    void failedBuildLeavesTheOutputAlone()
    {
        QVERIFY(test::writeFile(path("old.hy3"), "old contents"));
        QVERIFY(test::writeFile(path("bad.csv"), "name,ticket\nx,notanumber\n"));
        QByteArray err;
        QCOMPARE(run({QStringLiteral("build"), path("bad.csv"), QStringLiteral("-o"), path("old.hy3")}, nullptr, &err),
                 1);
        QVERIFY(err.contains("line 2"));
        QCOMPARE(test::readFile(path("old.hy3")), QByteArray("old contents"));
        // With no earlier output, a failed build must not create one either.
        QCOMPARE(run({QStringLiteral("build"), path("bad.csv"), QStringLiteral("-o"), path("new.hy3")}), 1);
        QVERIFY(!QFile::exists(path("new.hy3")));
    }
};

QTEST_GUILESS_MAIN(TestHy3Cli)
#include "tst_hy3cli.moc"
