// SPDX-License-Identifier: GPL-3.0-or-later
// Every tool that writes a file, as a user runs it: a file size limit (as a
// full disk would) makes it fail with a message naming the file and a
// non-zero status, the old file whole; a FIFO in the target's place, or a
// link to one, is never replaced and never waited on.
#include "core/settings/in4format.h"
#include "core/settings/settingsrecord.h"
#include "in4text.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace carnea;

namespace {

// Turns a path relative to the source tree into a full one, so the tools find their inputs from
// any working directory.
QString source(const char *path) { return QStringLiteral(CARNEA_SOURCE_DIR "/") + QString::fromLatin1(path); }

} // namespace

// One test function runs over a table of six tools and three kinds of target. The data function
// only describes the command lines; the test makes a fresh folder for each row, puts the old file,
// FIFO or link there, runs the tool and compares the folder with its state before. Prepared inputs
// live in m_inputs, apart from that folder, so they never show up in the comparison.
class TestWriteTargets : public QObject
{
    Q_OBJECT

    QTemporaryDir m_inputs;

private Q_SLOTS:
    // Qt Test calls this once before the first test and its data. The default settings are written
    // in the in4 format, read back raw and dumped as text, which gives carnea-in4 build an input
    // without a sample file.
    void initTestCase()
    {
        QVERIFY(test::writeFile(m_inputs.filePath(QStringLiteral("settings.txt")),
                                in4text::dump(in4::readRaw(in4::write(SettingsRecord())))));
    }

    void shouldNeverLeaveACutOrReplacedTarget_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args"); // OUT stands for the target, DIR for its folder
        QTest::addColumn<QString>("target");   // the file name written in DIR
        QTest::addColumn<QString>("kind");

        const QString out = QStringLiteral("OUT");
        const QString o = QStringLiteral("-o");
        // The folder of a row does not exist yet when the table is built, so args carry
        // placeholders that the test replaces.
        struct Tool
        {
            const char *name;
            QString program;
            QStringList args;
            QString target;
        };
        const Tool tools[] = {
            {"carnea-hy3 build",
             QStringLiteral(CARNEA_HY3_TOOL),
             {QStringLiteral("build"), source("samples/12.csv"), o, out},
             QStringLiteral("12.hy3")},
            {"carnea-in4 build",
             QStringLiteral(CARNEA_IN4_TOOL),
             {QStringLiteral("build"), m_inputs.filePath(QStringLiteral("settings.txt")), o, out},
             QStringLiteral("carnea.in4")},
            {"carnea-say",
             QStringLiteral(CARNEA_SAY_TOOL),
             {o, out, QStringLiteral("テスト")},
             QStringLiteral("say.wav")},
            {"carnea-ticket",
             QStringLiteral(CARNEA_TICKET_TOOL),
             {source("samples/plugins/plain.4SP"), QStringLiteral("--stop"), QStringLiteral("駅前"),
              QStringLiteral("--ticket"), QStringLiteral("3"), o, out},
             QStringLiteral("ticket.png")},
            {"carnea-snapshot",
             QStringLiteral(CARNEA_SNAPSHOT_TOOL),
             {QStringLiteral("--data"), source("samples"), QStringLiteral("--route"), QStringLiteral("12"),
              QStringLiteral("--section"), QStringLiteral("1"), o, out},
             QStringLiteral("board.png")},
            {"carnea-gtfs import",
             QStringLiteral(CARNEA_GTFS_TOOL),
             {QStringLiteral("import"), source("tests/gtfs/data/feed"), QStringLiteral("--trip"),
              QStringLiteral("T101"), QStringLiteral("--route-number"), QStringLiteral("12"), o, QStringLiteral("DIR")},
             QStringLiteral("12.hy3")},
        };
        // Six tools times three kinds make 18 rows, named like "carnea-say, FIFO". A tool added to
        // the table gets all three kinds without further code.
        for (const Tool &tool : tools) {
            for (const char *kind : {"size limit", "FIFO", "link to a FIFO"})
                QTest::addRow("%s, %s", tool.name, kind)
                    << tool.program << tool.args << tool.target << QString::fromLatin1(kind);
        }
    }
    void shouldNeverLeaveACutOrReplacedTarget()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        QFETCH(QString, target);
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(target);
        const QByteArray old = "the old file";
        const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("fifo")));
        // Stays -1 on the FIFO rows, where no size is to be limited.
        qint64 limit = -1;
        if (kind == u"size limit") {
            QVERIFY(test::writeFile(path, old));
            // The old file has 12 bytes and fits the limit, so writing it raises no error; only
            // the tool's larger output meets the limit.
            limit = 100; // every output is larger
        } else if (kind == u"FIFO") {
            // Nobody reads from this FIFO. A plain open for writing would wait for a reader
            // without end, so a tool has to look at the kind of the target first.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            // The FIFO gets a name of its own and the target is a link to it, so that both can be
            // checked afterwards.
            QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
            QCOMPARE(::symlink(fifo.constData(), QFile::encodeName(path).constData()), 0);
        }
        // Taken after the set-up and before the run. QDir::System is needed because Qt leaves
        // FIFOs out of a listing otherwise. Entries come sorted by name, so the two lists can be
        // compared directly.
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        // Only a whole argument is replaced, so a path that happens to contain OUT stays as it is.
        // carnea-gtfs import gets the folder and chooses the name 12.hy3 itself.
        for (QString &a : args) {
            if (a == u"OUT")
                a = path;
            else if (a == u"DIR")
                a = dir.path();
        }

        const test::ProgramRun run = test::runProgram(program, args, limit);
        // Success fails this check, and so would a negative status.
        QVERIFY2(run.status > 0, run.err.constData());
        QVERIFY2(QString::fromLocal8Bit(run.err).contains(path), run.err.constData());
        if (kind == u"size limit") {
            // The system's text for EFBIG. A process gets that error only while it ignores
            // SIGXFSZ; by default the signal would end it before it could print a message.
            QVERIFY2(run.err.contains("File too large"), run.err.constData());
            QCOMPARE(test::readFile(path), old);
        } else {
            struct stat st
            {
            };
            // lstat() looks at the link itself. stat() would follow it and report a FIFO in both
            // cases, hiding a lost link.
            QCOMPARE(::lstat(QFile::encodeName(path).constData(), &st), 0);
            QVERIFY(kind == u"FIFO" ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode));
            // The FIFO behind the link must have survived too; on the plain FIFO row this looks at
            // the target once more.
            QCOMPARE(::lstat(kind == u"FIFO" ? QFile::encodeName(path).constData() : fifo.constData(), &st), 0);
            QVERIFY(S_ISFIFO(st.st_mode));
        }
        // Nothing beside it: no temporary file, no other file of the import.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), before);
    }
};

QTEST_GUILESS_MAIN(TestWriteTargets)
#include "tst_writetargets.moc"
