// SPDX-License-Identifier: GPL-3.0-or-later
// Opening sound files: only regular files become sounds, so a FIFO or device
// named like one never blocks or streams for ever.
#include "sound/soundsource.h"
#include "support_sounds.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace carnea;

// Opens each kind of file system entry through SoundSource::open() and checks whether a source
// comes back. initTestCase() creates the entries first, and the rows then pair each path with a
// sound type and the expected result. QTest stores the type column as a QVariant, which is why
// SoundType is declared as a metatype, outside the namespace and with its full name.
Q_DECLARE_METATYPE(carnea::SoundType)

class TestSoundSource : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void shouldOpenOnlyRegularFiles_data();
    void shouldOpenOnlyRegularFiles();

private:
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir m_dir;
};

void TestSoundSource::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(test::writeWav(path("tone.wav"), 100));
    QVERIFY(test::writeMidi(path("tune.mid"), {{0, 480, 60}}));
    QVERIFY(QFile::link(path("tone.wav"), path("link.wav")));
    // Reading /dev/zero never reaches an end. Going through a link also checks that the target's
    // kind decides, not the link's.
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path("zero.wav")));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path("zero.mid")));
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here. If
    // open() tried it, the test would hang instead of failing.
    QCOMPARE(::mkfifo(QFile::encodeName(path("fifo.wav")).constData(), 0644), 0);
    QCOMPARE(::mkfifo(QFile::encodeName(path("fifo.mid")).constData(), 0644), 0);
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder.wav")));
    QFile big(path("big.mid"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    QVERIFY(big.write(test::readFile(path("tune.mid"))) > 0);
    // The file begins as a valid tune and is one byte over the cap, so its size is what rules it
    // out. Resizing adds the rest without writing it.
    QVERIFY(big.resize(kMaxMidiFileBytes + 1)); // sparse
}

void TestSoundSource::shouldOpenOnlyRegularFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<SoundType>("type");
    QTest::addColumn<bool>("opens");
    QTest::newRow("wav") << path("tone.wav") << SoundType::Wave << true;
    QTest::newRow("link to a wav") << path("link.wav") << SoundType::Wave << true;
    QTest::newRow("midi") << path("tune.mid") << SoundType::Sequencer << true;
    QTest::newRow("fifo as wave") << path("fifo.wav") << SoundType::Wave << false;
    // The same FIFO is tried under a second type, since the refusal must not depend on the type
    // asked for.
    QTest::newRow("fifo as mpeg") << path("fifo.wav") << SoundType::Mpeg << false;
    QTest::newRow("fifo as midi") << path("fifo.mid") << SoundType::Sequencer << false;
    QTest::newRow("/dev/zero as wave") << path("zero.wav") << SoundType::Wave << false;
    QTest::newRow("/dev/zero as midi") << path("zero.mid") << SoundType::Sequencer << false;
    QTest::newRow("folder") << path("folder.wav") << SoundType::Wave << false;
    QTest::newRow("midi over the cap") << path("big.mid") << SoundType::Sequencer << false;
    QTest::newRow("missing") << path("gone.wav") << SoundType::Wave << false;
}

void TestSoundSource::shouldOpenOnlyRegularFiles()
{
    QFETCH(QString, file);
    QFETCH(SoundType, type);
    QFETCH(bool, opens);
    const std::unique_ptr<SoundSource> source = SoundSource::open(file, type);
    // A refusal is a null pointer, not an exception.
    QCOMPARE(bool(source), opens);
}

QTEST_GUILESS_MAIN(TestSoundSource)
#include "tst_soundsource.moc"
