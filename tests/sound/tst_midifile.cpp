// SPDX-License-Identifier: GPL-3.0-or-later
// How long a MIDI file plays, and which files are not MIDI at all.
#include "sound/midifile.h"
#include "support_sounds.h"

#include <QTest>

using namespace carnea;
using namespace carnea::test;

namespace {

QByteArray chunk(const char *id, const QByteArray &body)
{
    QByteArray c(id, 4);
    const quint32 n = quint32(body.size());
    c.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    return c + body;
}

QByteArray header(int format, int tracks, int division)
{
    QByteArray h;
    h.append(char(format >> 8)).append(char(format)).append(char(tracks >> 8)).append(char(tracks));
    h.append(char(division >> 8)).append(char(division));
    return chunk("MThd", h);
}

QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int v : list)
        b.append(char(v));
    return b;
}

} // namespace

class TestMidiFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void duration_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<qint64>("durationUs");

        QTest::newRow("one quarter at 120 bpm") << midiFile({{0, 480, 60}}) << qint64(500000);
        QTest::newRow("slower tempo") << midiFile({{0, 960, 60}}, 750000) << qint64(1500000);
        // Two quarters at 120 bpm, then two at 60 bpm: 1 s + 2 s.
        QTest::newRow("tempo change") << midiFile({{0, 1920, 60}}, 500000, 960, 1000000) << qint64(3000000);
        QTest::newRow("rest before the note") << midiFile({{1440, 480, 60}}) << qint64(2000000);

        // Default tempo without a tempo event; running status; a delta of
        // two bytes (0x83 0x60 = 480).
        QTest::newRow("running status, default tempo")
            << header(0, 1, 480) + chunk("MTrk", bytes({0, 0x90, 60, 100, 0x83, 0x60, 60, 0, 0, 0xff, 0x2f, 0}))
            << qint64(500000);

        // Format 1: tempo in the first track, notes in a longer second one;
        // an unknown chunk in between is skipped.
        QTest::newRow("format 1") << header(1, 2, 96)
                + chunk("MTrk", bytes({0, 0xff, 0x51, 3, 0x0f, 0x42, 0x40, 0, 0xff, 0x2f, 0}))
                + chunk("XYZW", QByteArray(5, 'z'))
                + chunk("MTrk", bytes({0, 0x90, 60, 100, 0x81, 0x40, 0x80, 60, 0, 0, 0xff, 0x2f, 0}))
                                  << qint64(2000000); // 192 ticks at 96 per quarter, one second a quarter

        // Time code: 25 frames of 40 ticks, so 1000 ticks are one second.
        QTest::newRow("SMPTE division") << header(0, 1, (0x100 - 25) << 8 | 40)
                + chunk("MTrk", bytes({0, 0x90, 60, 100, 0x87, 0x68, 0x80, 60, 0, 0, 0xff, 0x2f, 0}))
                                        << qint64(1000000);

        // A sysex and a program change (one data byte) on the way.
        QTest::newRow("sysex and program change") << header(0, 1, 480)
                + chunk("MTrk", bytes({0, 0xf0, 3, 0x7e, 0x09, 0xf7, 0, 0xc0, 5, 0x83, 0x60, 0xff, 0x2f, 0}))
                                                  << qint64(500000);
    }
    void duration()
    {
        QFETCH(QByteArray, file);
        QFETCH(qint64, durationUs);
        const std::optional<MidiFileInfo> info = readMidiFileInfo(file);
        QVERIFY(info);
        QCOMPARE(info->durationUs, durationUs);
    }

    void notMidi_data()
    {
        QTest::addColumn<QByteArray>("file");
        const QByteArray good = midiFile({{0, 480, 60}});
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("RIFF") << QByteArray("RIFF\x10\0\0\0WAVEfmt ", 16);
        QTest::newRow("header only") << header(0, 1, 480);
        QTest::newRow("truncated track") << good.left(good.size() - 3);
        QTest::newRow("zero division") << header(0, 1, 0) + good.mid(14);
        QTest::newRow("event past its track") << header(0, 1, 480) + chunk("MTrk", bytes({0, 0xff, 0x51, 9, 1}));
        QTest::newRow("data byte without status")
            << header(0, 1, 480) + chunk("MTrk", bytes({0, 60, 100, 0, 0xff, 0x2f, 0}));
        QTest::newRow("endless delta") << header(0, 1, 480) + chunk("MTrk", bytes({0xff, 0xff, 0xff, 0xff, 0x7f}));
    }
    void notMidi()
    {
        QFETCH(QByteArray, file);
        QVERIFY(!readMidiFileInfo(file));
    }

    // The quick check at opening looks at the header chunk only.
    void headerCheck_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("looksLikeMidi");
        const QByteArray good = midiFile({{0, 480, 60}});
        QTest::newRow("a tune") << good << true;
        QTest::newRow("truncated track: events are not looked at") << good.left(good.size() - 3) << true;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("RIFF") << QByteArray("RIFF\x10\0\0\0WAVEfmt ", 16) << false;
        QTest::newRow("header cut short") << header(0, 1, 480).left(12) << false;
        QTest::newRow("no tracks") << header(0, 0, 480) << false;
        QTest::newRow("format 3") << header(3, 1, 480) << false;
        QTest::newRow("zero division") << header(0, 1, 0) + good.mid(14) << false;
    }
    void headerCheck()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, looksLikeMidi);
        QCOMPARE(looksLikeMidiFile(file), looksLikeMidi);
    }
};

QTEST_GUILESS_MAIN(TestMidiFile)
#include "tst_midifile.moc"
