// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of the program and of every tool for users: --help and
// --version in one form, anything else refused with status 2, and the
// program itself reads its command line before it needs a display.
#include "core/base/commandline.h"
#include "core/base/version.h"

#include <QProcess>
#include <QTest>

using namespace carnea;

namespace {

// Runs the built programs as child processes and checks their exit status, standard output and
// standard error. The table kPrograms supplies the rows for most of the tests: a _data slot
// declares the columns and adds one or more rows per program, and the slot of the same name
// fetches a row, calls run and compares. Most runs use the environment of withoutDisplay, so a
// program that wants a window before it has dealt with its arguments fails the test. The last test
// calls the parsing functions directly, without a child process.
struct UserProgram
{
    const char *target;
    const char *name;
    const char *path;
};

// The included file supplies the initialisers, so its entries must follow the field order target,
// name, path.
const UserProgram kPrograms[] = {
#include "userprograms.inc"
};

// Looks a program up by its target, not by the name it prints. An unlisted target gives a null
// string, which everyUserProgramIsListed reports and missingFileIsStatus1_data skips.
QString pathOf(const char *target)
{
    for (const UserProgram &p : kPrograms)
        if (qstrcmp(p.target, target) == 0)
            return QString::fromUtf8(p.path);
    return QString();
}

struct Run
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Waits at most 30 seconds. A program that cannot start or does not end in time gives status -1
// and no output, and one that crashes also gives -1; no test here expects that value, so the
// caller's status check fails.
Run run(const QString &path, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(path, args);
    Run r;
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

// No display and Qt's default platform: a program that reached the window
// system would fail.
QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Removed as well, because a platform such as offscreen set for the test run would let a
    // program open windows unnoticed.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("CARNEA_AUDIO"), QStringLiteral("null"));
    return env;
}

} // namespace

class TestCommandLines : public QObject
{
    Q_OBJECT

    static void programColumns()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
    }
    // Streams the values in the order programColumns declares them, so that function has to be
    // called first.
    static void addPrograms()
    {
        for (const UserProgram &p : kPrograms)
            QTest::newRow(p.name) << QString::fromUtf8(p.name) << QString::fromUtf8(p.path);
    }

private Q_SLOTS:
    void everyUserProgramIsListed()
    {
        // The list is written out by hand because the other tests loop over the table: a program
        // missing from it would only mean fewer rows there, and they would still pass.
        for (const char *target : {"carnea", "carnea-hy3", "carnea-snapshot", "carnea-playsnd", "carnea-ticket",
                                   "carnea-in4", "carnea-gtfs", "carnea-say", "carnea-ctl"})
            QVERIFY2(!pathOf(target).isEmpty(), target);
    }

    void versionAgreesWithTheBuild()
    {
        // The number is compared with the one the build passes in, but the full line is a literal.
        // A new version needs a change here and in versionIsTheVersionBoxes.
        QCOMPARE(versionNumber(), QStringLiteral(CARNEA_PROJECT_VERSION));
        QCOMPARE(versionLine(), QStringLiteral("4.0.0 ServiceRelease 1"));
    }

    void helpIsTheSameForm_data()
    {
        programColumns();
        addPrograms();
    }
    void helpIsTheSameForm()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        for (const QString &option : {QStringLiteral("--help"), QStringLiteral("-h")}) {
            const Run r = run(path, {option}, withoutDisplay());
            QCOMPARE(r.status, 0);
            // The space after the name matters: output that begins "Usage: carnea-hy3 " does not
            // pass for the program "carnea".
            QVERIFY2(r.out.startsWith("Usage: " + name.toUtf8() + ' '), r.out.constData());
            QVERIFY(r.out.contains("  -h, --help "));
            QVERIFY(r.out.contains("  -V, -v, --version "));
            // Qt's own help option brings a --help-all with it, which must not show up in the
            // text.
            QVERIFY(!r.out.contains("help-all"));
            QCOMPARE(r.err, QByteArray());
        }
    }

    void versionIsTheVersionBoxes_data()
    {
        programColumns();
        addPrograms();
    }
    void versionIsTheVersionBoxes()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        for (const QString &option : {QStringLiteral("--version"), QStringLiteral("-v"), QStringLiteral("-V")}) {
            const Run r = run(path, {option}, withoutDisplay());
            QCOMPARE(r.status, 0);
            // The whole output is compared, so an extra line or a missing line end fails too.
            QCOMPARE(QString::fromUtf8(r.out), name + QStringLiteral(" 4.0.0 ServiceRelease 1\n"));
        }
    }

    // Every tool that reads or writes a file ends with status 1 and
    // "<tool>: FILE: reason" when the file is not there.
    void missingFileIsStatus1_data()
    {
        programColumns();
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("file");
        // The folder itself does not exist, so a tool that writes, such as carnea-say with -o,
        // fails just as one that reads.
        const QString none = QStringLiteral("/nonexistent/carnea-test");
        // Each row holds the target, its arguments and the file the message has to name. That is
        // not always a path from the arguments: carnea-snapshot gets a data folder and route 12,
        // and is expected to name 12.hy3 in that folder, not the picture it was to write.
        const struct
        {
            const char *target;
            QStringList args;
            QString file;
        } rows[] = {
            {"carnea-hy3",
             {QStringLiteral("check"), none + QStringLiteral("/12.hy3")},
             none + QStringLiteral("/12.hy3")},
            {"carnea-in4", {QStringLiteral("dump"), none + QStringLiteral("/a.in4")}, none + QStringLiteral("/a.in4")},
            {"carnea-ticket",
             {QStringLiteral("check"), none + QStringLiteral("/a.4SP")},
             none + QStringLiteral("/a.4SP")},
            {"carnea-gtfs",
             {QStringLiteral("list"), none + QStringLiteral("/feed.zip")},
             none + QStringLiteral("/feed.zip")},
            {"carnea-ctl",
             {QStringLiteral("play"), none + QStringLiteral("/12times.csv")},
             none + QStringLiteral("/12times.csv")},
            {"carnea-playsnd",
             {none + QStringLiteral("/a.wav"), QStringLiteral("S1")},
             none + QStringLiteral("/a.wav")},
            {"carnea-say",
             {QStringLiteral("-o"), none + QStringLiteral("/a.wav"), QStringLiteral("あ")},
             none + QStringLiteral("/a.wav")},
            {"carnea-snapshot",
             {QStringLiteral("--data"), none, QStringLiteral("--route"), QStringLiteral("12"),
              QStringLiteral("--section"), QStringLiteral("1"), QStringLiteral("-o"), none + QStringLiteral("/a.png")},
             none + QStringLiteral("/12.hy3")},
        };
        for (const auto &row : rows) {
            const QString path = pathOf(row.target);
            // A target that is not in the table gets no row, so this test does not fail for it.
            if (path.isEmpty())
                continue;
            QTest::addRow("%s", row.target) << QString::fromLatin1(row.target) << path << row.args << row.file;
        }
    }
    void missingFileIsStatus1()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QFETCH(QStringList, args);
        QFETCH(QString, file);
        QProcessEnvironment env = withoutDisplay();
        // These command lines are well formed, so a program gets past parsing here; the offscreen
        // platform lets one that draws go on without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Nothing listens at this address, so carnea-ctl cannot reach a board that happens to run
        // in the user's session.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
        const Run r = run(path, args, env);
        QCOMPARE(r.status, kDataStatus);
        // Looks for, say, "carnea-in4: /nonexistent/carnea-test/a.in4: " anywhere in the output,
        // so other lines may come before it. The wording of the reason is left open.
        QVERIFY2(r.err.contains(QStringLiteral("%1: %2: ").arg(name, file).toUtf8()), r.err.constData());
    }

    // Three rows per program: an unknown long option, an unknown letter, and a known option given
    // a value it does not take. The messages quote an unknown option without its dashes, but
    // --help with them.
    void unknownOptionsAreRefused_data()
    {
        programColumns();
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("problem");
        for (const UserProgram &p : kPrograms) {
            const QString name = QString::fromUtf8(p.name);
            const QString path = QString::fromUtf8(p.path);
            QTest::addRow("%s --frobnicate", p.name)
                << name << path << QStringLiteral("--frobnicate") << QStringLiteral("Unknown option 'frobnicate'.");
            QTest::addRow("%s -Z", p.name)
                << name << path << QStringLiteral("-Z") << QStringLiteral("Unknown option 'Z'.");
            QTest::addRow("%s --help=x", p.name)
                << name << path << QStringLiteral("--help=x") << QStringLiteral("Unexpected value after '--help'.");
        }
    }
    void unknownOptionsAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QFETCH(QString, option);
        QFETCH(QString, problem);
        const Run r = run(path, {option}, withoutDisplay());
        QCOMPARE(r.status, kUsageStatus);
        // Errors go to standard error alone, so a script that reads the output gets nothing it
        // could mistake for a result.
        QCOMPARE(r.out, QByteArray());
        const QString err = QString::fromUtf8(r.err);
        // The problem has to be the first line and the hint the last; text between them would be
        // accepted.
        QVERIFY2(err.startsWith(name + QStringLiteral(": ") + problem + QLatin1Char('\n')), r.err.constData());
        QVERIFY2(err.endsWith(QStringLiteral("Try '%1 --help' for more information.\n").arg(name)), r.err.constData());
    }

    // The board takes nothing else: no argument, and none of the options
    // Qt's applications otherwise take.
    void theBoardTakesNothingElse_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("problem");
        QTest::newRow("an argument") << QStringList{QStringLiteral("12.hy3")}
                                     << QStringLiteral("unexpected argument '12.hy3'");
        // After -- a word with a dash is an argument, so -x is refused as an argument and not as
        // an option.
        QTest::newRow("after --") << QStringList{QStringLiteral("--"), QStringLiteral("-x")}
                                  << QStringLiteral("unexpected argument '-x'");
        // Qt's application classes take -reverse and -platform out of the arguments they are
        // given. The refusal shows that the board parses the full list itself. It also shows that
        // one dash before a word is read as a long option: 'reverse', not 'r'.
        QTest::newRow("-reverse") << QStringList{QStringLiteral("-reverse")}
                                  << QStringLiteral("Unknown option 'reverse'.");
        QTest::newRow("-platform") << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen")}
                                   << QStringLiteral("Unknown option 'platform'.");
    }
    void theBoardTakesNothingElse()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, problem);
        const Run r = run(pathOf("carnea"), args, withoutDisplay());
        QCOMPARE(r.status, kUsageStatus);
        QVERIFY2(QString::fromUtf8(r.err).contains(problem), r.err.constData());
    }

    void helpOfACommandWithoutAnApplication()
    {
        // The usage line names the command the same way with or without an
        // application object (the program parses before it has one).
        QCommandLineParser parser;
        parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A file."));
        const CommandLineForm form{QStringLiteral("carnea-x"), QStringLiteral("Does x."), 1};
        // The empty optional stands for a command line that was accepted: there is no status to
        // exit with.
        QCOMPARE(parseCommandLine(parser, form, {QStringLiteral("/some/where/carnea-x"), QStringLiteral("f")}),
                 std::optional<int>());
        // The first element of the list is the program's path and does not count as an argument.
        QCOMPARE(parser.positionalArguments(), QStringList{QStringLiteral("f")});
        // The name comes from the form, not from the path /some/where/carnea-x. Only the beginning
        // is compared, so the list of options may change.
        QVERIFY(commandLineHelp(parser, form).startsWith(QStringLiteral("Usage: carnea-x [options] file\nDoes x.\n")));
    }
};

// The guiless main creates no GUI application, so the test itself needs no display either.
QTEST_GUILESS_MAIN(TestCommandLines)
#include "tst_commandlines.moc"
