// SPDX-License-Identifier: GPL-3.0-or-later
// carnea-ticket as a user runs it: exit statuses, the listed capability
// lines, the reason for a rejected file, and the ticket it draws.
#include "testsupport.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace carnea;

// Runs the built program with run() and judges it by exit status, printed text and the picture
// left on disk. Inputs come either from the plug-in samples of the source tree, through sample(),
// or from small files a test writes into m_dir, through path(). Three statuses are told apart: 0
// for success, 1 for a file or barcode that cannot be used, 2 for wrong arguments.
class TestTicketCli : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Either output pointer may be null when the caller does not need the text. The arrays are
    // overwritten, not appended to, so one array can serve several runs. A crash gives -1, which
    // no test expects.
    int run(const QStringList &args, QByteArray *out = nullptr, QByteArray *err = nullptr)
    {
        QProcess p;
        p.start(QStringLiteral(CARNEA_TICKET_TOOL), args);
        p.waitForFinished(30000);
        if (out)
            *out = p.readAllStandardOutput();
        if (err)
            *err = p.readAllStandardError();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    // Files stay in m_dir from one test to the next, so a test that checks a picture is absent
    // needs a name no other test writes.
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    static QString sample(const char *name)
    {
        // CARNEA_SOURCE_DIR is a string literal set at build time and is joined to the folder by
        // the compiler, so the samples are found whatever the working directory is.
        return QStringLiteral(CARNEA_SOURCE_DIR "/samples/plugins/") + QString::fromLatin1(name);
    }

private Q_SLOTS:
    void checkListsTheCapabilities()
    {
        QByteArray out;
        QCOMPARE(run({QStringLiteral("check"), sample("plain.4SP")}, &out), 0);
        // The whole text is compared, so the order of the six lines, their spacing and the final
        // newline are all fixed by this test.
        QCOMPARE(QString::fromUtf8(out),
                 QStringLiteral("日付の印字 ---> 可能\n時刻の印字 ---> 不可\n"
                                "系統番号の印字 ---> 不可\n停名の印字 ---> 可能\n"
                                "バーコード印字 ---> 不可\n社名切り替え:---> 不可\n"));
        QCOMPARE(run({QStringLiteral("check"), sample("barcode.4SP")}, &out), 0);
        // Ten lines against the six of the plain sample. Only the count and the route range line
        // are fixed here, not the wording of the rest.
        QCOMPARE(out.count('\n'), 10);
        QVERIFY(QString::fromUtf8(out).contains(QStringLiteral("設定可能な系統範囲 ---> 1 ～ 999\n")));
    }

    void rejectedFileSaysWhere()
    {
        QVERIFY(test::writeFile(path("bad.4SP"),
                                "carnea-ticket-plugin 1\nPrevWidth 10\nPrevHeight 10\n"
                                "text \"a\" x=1 y=1 face=comic\n"));
        QByteArray err;
        QCOMPARE(run({QStringLiteral("check"), path("bad.4SP")}, nullptr, &err), 1);
        QCOMPARE(QString::fromUtf8(err).trimmed(),
                 QStringLiteral("carnea-ticket: ") + path("bad.4SP")
                     + QStringLiteral(": line 4, column 23: face is one of gothic, mincho"));
        // Drawing must refuse the same file that check refuses. The arguments are complete, so the
        // status is 1 for the file and not 2 for the usage.
        QCOMPARE(run({path("bad.4SP"), QStringLiteral("--stop"), QStringLiteral("a"), QStringLiteral("--ticket"),
                      QStringLiteral("1"), QStringLiteral("-o"), path("x.png")}),
                 1);
        QVERIFY(!QFile::exists(path("x.png")));
        // A file that does not exist counts as a bad file, not as wrong usage.
        QCOMPARE(run({QStringLiteral("check"), path("missing.4SP")}), 1);
    }

    void wrongArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        const QString p = sample("plain.4SP");
        const QString o = QStringLiteral("-o");
        // The folder is not expected to exist, so a run that got past the argument check would
        // have nowhere to leave a picture.
        const QString out = QStringLiteral("/nonexistent/never.png");
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("unknown option") << QStringList{p, QStringLiteral("--colour")};
        QTest::newRow("no ticket") << QStringList{p, QStringLiteral("--stop"), QStringLiteral("a"), o, out};
        // The number is well formed, so this row tests the range and not the parsing.
        QTest::newRow("ticket too big") << QStringList{
            p,  QStringLiteral("--stop"), QStringLiteral("a"), QStringLiteral("--ticket"), QStringLiteral("40000"), o,
            out};
        // The shape is right but the day does not exist: February 2024 ends on the 29th.
        QTest::newRow("bad date") << QStringList{p,
                                                 QStringLiteral("--stop"),
                                                 QStringLiteral("a"),
                                                 QStringLiteral("--ticket"),
                                                 QStringLiteral("1"),
                                                 QStringLiteral("--date"),
                                                 QStringLiteral("2024/02/30"),
                                                 o,
                                                 out};
        QTest::newRow("year 0") << QStringList{p,
                                               QStringLiteral("--stop"),
                                               QStringLiteral("a"),
                                               QStringLiteral("--ticket"),
                                               QStringLiteral("1"),
                                               QStringLiteral("--date"),
                                               QStringLiteral("0000/12/05"),
                                               o,
                                               out};
        // A real calendar date in the right shape, refused for its year alone.
        QTest::newRow("year 1600") << QStringList{p,
                                                  QStringLiteral("--stop"),
                                                  QStringLiteral("a"),
                                                  QStringLiteral("--ticket"),
                                                  QStringLiteral("1"),
                                                  QStringLiteral("--date"),
                                                  QStringLiteral("1600/12/31"),
                                                  o,
                                                  out};
        QTest::newRow("negative year") << QStringList{p,
                                                      QStringLiteral("--stop"),
                                                      QStringLiteral("a"),
                                                      QStringLiteral("--ticket"),
                                                      QStringLiteral("1"),
                                                      QStringLiteral("--date"),
                                                      QStringLiteral("-1/12/05"),
                                                      o,
                                                      out};
        // One digit for the hour and no seconds; drawsTheTicket() shows an accepted time,
        // 07:08:09.
        QTest::newRow("bad time") << QStringList{p,
                                                 QStringLiteral("--stop"),
                                                 QStringLiteral("a"),
                                                 QStringLiteral("--ticket"),
                                                 QStringLiteral("1"),
                                                 QStringLiteral("--time"),
                                                 QStringLiteral("7:08"),
                                                 o,
                                                 out};
        // check is taken as the command word here, which leaves no file to check.
        QTest::newRow("check without file") << QStringList{QStringLiteral("check")};
    }

    void wrongArguments()
    {
        QFETCH(QStringList, args);
        QCOMPARE(run(args), 2);
    }

    void barcodeThatCannotBeDrawnFails()
    {
        // A negative ticket number has no ITF symbol: status 1 with the
        // reason, and no picture.
        QVERIFY(test::writeFile(path("itf.4SP"),
                                "carnea-ticket-plugin 1\nPrevWidth 120\nPrevHeight 40\n"
                                "barcode itf \"{ticket:3}\" x=2 y=4 h=20\n"));
        // --ticket stands last so that each run below only has to append its number; another
        // option must go before it.
        const QStringList args{path("itf.4SP"),      QStringLiteral("--stop"), QStringLiteral("a"),
                               QStringLiteral("-o"), path("itf.png"),          QStringLiteral("--ticket")};
        QByteArray err;
        QCOMPARE(run(args + QStringList{QStringLiteral("-5")}, nullptr, &err), 1);
        // -5 printed through {ticket:3} becomes -005: the three places count digits and the sign
        // comes on top. Only the start of the message is compared, so more text may follow the
        // quoted value.
        QVERIFY2(err.startsWith("carnea-ticket: " + path("itf.4SP").toUtf8()
                                + ": line 4, column 1: the barcode cannot be drawn with \"-005\""),
                 err.constData());
        // The failing run has to come first: the good run below creates itf.png, and after it this
        // check could no longer tell whether the failure left a picture.
        QVERIFY(!QFile::exists(path("itf.png")));
        QCOMPARE(run(args + QStringList{QStringLiteral("5")}), 0);
        QVERIFY(QFile::exists(path("itf.png")));
    }

    void drawsTheTicket()
    {
        // Date and time are given so that the picture does not depend on the clock; the comparison
        // with the second run needs this.
        QCOMPARE(run({sample("barcode.4SP"), QStringLiteral("--stop"), QStringLiteral("市役所前"),
                      QStringLiteral("--ticket"), QStringLiteral("12"), QStringLiteral("--route"), QStringLiteral("7"),
                      QStringLiteral("--date"), QStringLiteral("2024/01/05"), QStringLiteral("--time"),
                      QStringLiteral("07:08:09"), QStringLiteral("--company"), QStringLiteral("1"),
                      QStringLiteral("-o"), path("t.png")}),
                 0);
        const QImage image(path("t.png"));
        // A picture that is missing or unreadable loads as a null image of size 0 x 0, so this
        // line catches that too, before any pixel is read.
        QCOMPARE(image.size(), QSize(220, 116));
        // The outline box is black at the corners, the inside white somewhere.
        QCOMPARE(qGray(image.pixel(0, 0)), 0);
        // Pixels count from 0, so (219, 115) is the last one of a 220 x 116 picture.
        QCOMPARE(qGray(image.pixel(219, 115)), 0);
        // qGray() reaches 255 only when red, green and blue are all 255, so an almost white pixel
        // would fail.
        QCOMPARE(qGray(image.pixel(110, 82)), 255);
        // The same arguments draw the same ticket.
        QCOMPARE(run({sample("barcode.4SP"), QStringLiteral("--stop"), QStringLiteral("市役所前"),
                      QStringLiteral("--ticket"), QStringLiteral("12"), QStringLiteral("--route"), QStringLiteral("7"),
                      QStringLiteral("--date"), QStringLiteral("2024/01/05"), QStringLiteral("--time"),
                      QStringLiteral("07:08:09"), QStringLiteral("--company"), QStringLiteral("1"),
                      QStringLiteral("-o"), path("t2.png")}),
                 0);
        // The decoded pictures are compared, not the bytes of the two files.
        QCOMPARE(QImage(path("t2.png")), image);
        // Another ticket number draws another ticket.
        QCOMPARE(run({sample("barcode.4SP"), QStringLiteral("--stop"), QStringLiteral("市役所前"),
                      QStringLiteral("--ticket"), QStringLiteral("13"), QStringLiteral("--route"), QStringLiteral("7"),
                      QStringLiteral("--date"), QStringLiteral("2024/01/05"), QStringLiteral("--time"),
                      QStringLiteral("07:08:09"), QStringLiteral("-o"), path("t3.png")}),
                 0);
        // Relies on the status 0 just above: a file that was not written would load as a null
        // image, which also differs from the first ticket.
        QVERIFY(QImage(path("t3.png")) != image);
    }
};

// Unlike QTEST_GUILESS_MAIN, this creates a GUI application object when Qt Gui is linked, so the
// test needs a usable Qt platform.
QTEST_MAIN(TestTicketCli)
#include "tst_ticketcli.moc"
