// SPDX-License-Identifier: GPL-3.0-or-later
// The search that decides whether a sound field names a file.
#include "core/base/apperror.h"
#include "core/io/fileexists.h"
#include "sound/soundfilesearch.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace carnea;
using namespace carnea::test;

// Runs the file search against a real folder tree and the wildcard matcher against plain strings.
// initTestCase() builds the tree once; the rows of matches() only read it, so they do not depend
// on each other's order. A search is true only if an ordinary, visible file matches, case
// included; names the search cannot handle raise an AppError instead of giving false.
class TestSoundFileSearch : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QDir d(m_dir.path());
        for (const char *name : {"chime.wav", "a[1].wav", "発車ベル.mp3", "sub/in.mid", "hid/.secret.wav"})
            QVERIFY(writeFile(d.filePath(QString::fromUtf8(name)), "x"));
        QVERIFY(d.mkpath(QStringLiteral("folder.wav")));
        QVERIFY(d.mkpath(QStringLiteral("dirs/only.wav")));
        QCOMPARE(::mkfifo(QFile::encodeName(d.filePath(QStringLiteral("pipe.wav"))).constData(), 0600), 0);
        QVERIFY(QFile::link(d.filePath(QStringLiteral("chime.wav")), d.filePath(QStringLiteral("link.wav"))));
        // The target "gone" is never made. Creating the link still succeeds, since a symbolic link
        // does not need its target.
        QVERIFY(QFile::link(d.filePath(QStringLiteral("gone")), d.filePath(QStringLiteral("dangling.wav"))));
    }

    void matches_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("found");
        QTest::newRow("file") << QStringLiteral("chime.wav") << true;
        QTest::newRow("other case") << QStringLiteral("CHIME.WAV") << false;
        QTest::newRow("brackets are plain") << QStringLiteral("a[1].wav") << true;
        // As a shell pattern a[1].wav would match a1.wav. No such file exists, so this row shows
        // only that the plain name is not found through the bracketed one.
        QTest::newRow("brackets do not match a class") << QStringLiteral("a1.wav") << false;
        QTest::newRow("Japanese name") << QStringLiteral("発車ベル.mp3") << true;
        QTest::newRow("star") << QStringLiteral("*.mp3") << true;
        QTest::newRow("question mark") << QStringLiteral("ch?me.wav") << true;
        QTest::newRow("nothing matches") << QStringLiteral("*.ogg") << false;
        QTest::newRow("in a subfolder") << QStringLiteral("sub/*.mid") << true;
        QTest::newRow("folder") << QStringLiteral("folder.wav") << false;
        QTest::newRow("only folders match") << QStringLiteral("dirs/*") << false;
        QTest::newRow("hidden file") << QStringLiteral("hid/.secret.wav") << false;
        QTest::newRow("hidden file by pattern") << QStringLiteral("hid/*") << false;
        QTest::newRow("named pipe") << QStringLiteral("pipe.wav") << false;
        // Links are judged by what they point to: this one counts as a file, the dangling one does
        // not.
        QTest::newRow("link to a file") << QStringLiteral("link.wav") << true;
        QTest::newRow("dangling link") << QStringLiteral("dangling.wav") << false;
        QTest::newRow("path ends in a slash") << QStringLiteral("sub/") << false;
        QTest::newRow("missing folder") << QStringLiteral("nowhere/*.wav") << false;
    }
    void matches()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, found);
        // The pattern is made absolute under the temporary folder, so the working directory has no
        // influence.
        QCOMPARE(anyOrdinaryFileMatches(m_dir.filePath(pattern)), found);
    }

    void wildcards_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        QTest::newRow("star matches nothing too") << QStringLiteral("a*b") << QStringLiteral("ab") << true;
        // The star first tries "x", but the ".wav" after it leaves a second ".wav" over. It must
        // then grow to "x.wav" for the match to reach the end of the name.
        QTest::newRow("star backtracks") << QStringLiteral("*.wav") << QStringLiteral("x.wav.wav") << true;
        QTest::newRow("star needs the rest") << QStringLiteral("*.wav") << QStringLiteral("x.wave") << false;
        QTest::newRow("question mark is one") << QStringLiteral("?.wav") << QStringLiteral("ab.wav") << false;
        QTest::newRow("two stars") << QStringLiteral("*a*") << QStringLiteral("xxaxx") << true;
    }
    void wildcards()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, name);
        QFETCH(bool, matches);
        // The name comes first and the pattern second, the reverse of the columns above. Both are
        // QStrings, so the compiler would not notice a swap.
        QCOMPARE(matchesFilePattern(name, pattern), matches);
    }

    void namesTheSearchCannotHandle_data()
    {
        QTest::addColumn<QString>("pattern");
        // The system's file calls end a path at NUL, so this name would otherwise be taken for
        // "a".
        QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b.wav");
        // 304 characters, above the 255 bytes that Linux file systems commonly allow for one name.
        QTest::newRow("name too long") << QString(300, QLatin1Char('n')) + QStringLiteral(".wav");
        // 250 parts of 21 characters make 5250, above Linux's path limit of 4096, while each
        // single name stays short enough.
        QTest::newRow("path too long") << QString(20, QLatin1Char('d')).append(QLatin1Char('/')).repeated(250);
    }
    void namesTheSearchCannotHandle()
    {
        QFETCH(QString, pattern);
        try {
            anyOrdinaryFileMatches(m_dir.filePath(pattern));
            QFAIL("no error");
        } catch (const AppError &e) {
            // All three cases must give the same error number. Another type of exception is not
            // caught here and does not pass as the expected one.
            QCOMPARE(e.number(), 52);
        }
    }
};

QTEST_GUILESS_MAIN(TestSoundFileSearch)
#include "tst_soundfilesearch.moc"
