// SPDX-License-Identifier: GPL-3.0-or-later
// carnea-say as users run it: the kana of a text, the readings of a file,
// a WAV file of the speech, and clear refusals.
#include "core/io/cp932.h"
#include "testsupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Each test starts the built program as a child process through say() and checks exit status,
// standard output and standard error, so only behaviour a user can see is tested. The tests share
// m_dir, which also serves as the child's configuration root, but use different file names in it
// and do not depend on their order.
class TestSayCli : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // A status of -1 stands for a crash or a run that did not finish. The tests compare with 0 or
    // 2, so such a run cannot pass for a success or a refusal.
    struct Run
    {
        int status = -1;
        QByteArray out;
        QByteArray err;
    };
    Run say(const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The voice settings of a user who never changed them.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("CARNEA_AUDIO"), QStringLiteral("null"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(CARNEA_SAY_TOOL), args);
        Run r;
        // False also when the program could not be started. The second wait, after kill(), lets
        // the child end before p is destroyed; the caller then gets status -1 and empty outputs.
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        // exitCode() means something only after a normal exit, so a crash is turned into -1 first.
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = p.readAllStandardOutput();
        r.err = p.readAllStandardError();
        return r;
    }

private Q_SLOTS:
    void shouldPrintTheKana_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("kana");
        QTest::newRow("kanji read as words") << QStringList{QStringLiteral("--reading"), QStringLiteral("東京駅前")}
                                             << QStringLiteral("トーキョーエキマエ");
        QTest::newRow("words joined") << QStringList{QStringLiteral("--reading"), QStringLiteral("次は"),
                                                     QStringLiteral("東京")}
                                      << QStringLiteral("ツギワトーキョー");
        QTest::newRow("town of an area") << QStringList{QStringLiteral("--area"), QStringLiteral("北海道室蘭市"),
                                                        QStringLiteral("--reading"), QStringLiteral("本町3丁目")}
                                         << QStringLiteral("ホンチョウサンチョーメ");
        // The same text as the row above with another --area: 本町 is now ホンマチ instead of ホンチョウ, so
        // the two rows together show that the area decides the reading.
        QTest::newRow("anywhere") << QStringList{QStringLiteral("--area"), QString(), QStringLiteral("--reading"),
                                                 QStringLiteral("本町3丁目")}
                                  << QStringLiteral("ホンマチサンチョーメ");
    }
    void shouldPrintTheKana()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, kana);
        const Run r = say(args);
        QCOMPARE(r.status, 0);
        QCOMPARE(QString::fromUtf8(r.out).trimmed(), kana);
    }

    void shouldUseAndReportTheReadingsFile()
    {
        const QString readings = m_dir.filePath(QStringLiteral("readings.csv"));
        QVERIFY(
            carnea::test::writeFile(readings, carnea::cp932::encode(QStringLiteral("東京,ひがしきょう\r\n駅,駅\r\n"))));
        const Run r =
            say({QStringLiteral("--readings"), readings, QStringLiteral("--reading"), QStringLiteral("東京駅")});
        QCOMPARE(r.status, 0);
        QCOMPARE(QString::fromUtf8(r.out).trimmed(), QStringLiteral("ヒガシキョウエキ"));
        QVERIFY2(r.err.contains("readings.csv: line 2: "), r.err.constData());
    }

    void shouldWriteAWavFile()
    {
        const QString wav = m_dir.filePath(QStringLiteral("next.wav"));
        const Run r = say({QStringLiteral("--speed"), QStringLiteral("200"), QStringLiteral("-o"), wav,
                           QStringLiteral("次は東京駅前です")});
        QCOMPARE(r.status, 0);
        const QByteArray data = carnea::test::readFile(wav);
        QVERIFY(data.startsWith("RIFF"));
        // Bytes 4 to 7 hold the RIFF size, which changes with the length of the speech, so the
        // comparison starts at byte 8.
        QCOMPARE(data.mid(8, 8), QByteArray("WAVEfmt "));
        // Length in hundredths of a second: 44 header bytes off, then 2 bytes a sample at 22050
        // samples a second. A file of 88244 bytes gives 88200 * 100 / 44100 = 200, two seconds.
        // The bounds below are wide, between 0.5 and 4 seconds, so the exact timing of the voice
        // is not fixed.
        const qint64 seconds100 = (data.size() - 44) * 100 / (2 * 22050);
        QVERIFY2(seconds100 > 50 && seconds100 < 400, qPrintable(QString::number(seconds100)));
    }

    void shouldRefuseWhatItDoesNotTake_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no text") << QStringList{QStringLiteral("--reading")};
        QTest::newRow("speed not a number")
            << QStringList{QStringLiteral("--speed"), QStringLiteral("fast"), QStringLiteral("東京")};
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--loud"), QStringLiteral("東京")};
        // 室蘭市 is the town accepted above as 北海道室蘭市; only the prefecture is left out.
        QTest::newRow("area without a prefecture")
            << QStringList{QStringLiteral("--area"), QStringLiteral("室蘭市"), QStringLiteral("東京")};
    }
    void shouldRefuseWhatItDoesNotTake()
    {
        QFETCH(QStringList, args);
        const Run r = say(args);
        QCOMPARE(r.status, 2);
        // A script that captures the output must not take part of a refusal for kana.
        QVERIFY(r.out.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSayCli)
#include "tst_saycli.moc"
