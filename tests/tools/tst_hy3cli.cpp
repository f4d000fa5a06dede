// carnea-hy3 as a user runs it: exit statuses and that a failed build
// leaves the output file alone.
#include "core/hy3format.h"
#include "testsupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace carnea;

class TestHy3Cli : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    int run(const QStringList &args, QByteArray *out = nullptr, QByteArray *err = nullptr)
    {
        QProcess p;
        p.start(QStringLiteral(CARNEA_HY3_TOOL), args);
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
        QVERIFY(test::writeFile(path("good.hy3"), hy3::serialize({r, r})));
        QVERIFY(test::writeFile(path("bad.hy3"), hy3::serialize(5, {r})));
        QCOMPARE(run({QStringLiteral("check"), path("good.hy3")}), 0);
        QCOMPARE(run({QStringLiteral("check"), path("bad.hy3")}), 1);
        QCOMPARE(run({QStringLiteral("frobnicate")}), 2);
        QCOMPARE(run({QStringLiteral("check"), path("none.hy3")}), 2);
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

    void failedBuildLeavesTheOutputAlone()
    {
        QVERIFY(test::writeFile(path("old.hy3"), "old contents"));
        QVERIFY(test::writeFile(path("bad.csv"), "name,ticket\nx,notanumber\n"));
        QByteArray err;
        QCOMPARE(run({QStringLiteral("build"), path("bad.csv"), QStringLiteral("-o"), path("old.hy3")}, nullptr, &err), 1);
        QVERIFY(err.contains("line 2"));
        QCOMPARE(test::readFile(path("old.hy3")), QByteArray("old contents"));
        QCOMPARE(run({QStringLiteral("build"), path("bad.csv"), QStringLiteral("-o"), path("new.hy3")}), 1);
        QVERIFY(!QFile::exists(path("new.hy3")));
    }
};

QTEST_GUILESS_MAIN(TestHy3Cli)
#include "tst_hy3cli.moc"
