// SPDX-License-Identifier: GPL-3.0-or-later
// How long PlaySnd holds the user-interface thread for an asynchronous play:
// a three-minute MP3, a MIDI tune and a 14 MB MIDI file, on the real mixing
// engine (no device needed) and, where one opens, on the SDL device.
#include "benchsupport.h"
#include "sound/mdlsndapi.h"
#include "sound/mixingaudiobackend.h"
#include "sound/sdlaudiobackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <vector>

using namespace carnea;

namespace {

// Shared by the sample files and created on first use. Being static, it is removed with its
// contents at process exit, so the paths hold for the whole run.
QTemporaryDir &dir()
{
    static QTemporaryDir d;
    return d;
}

QString longMp3()
{
    // The lambda runs on the first call only. The benchmark library may enter a benchmark function
    // several times with growing iteration counts, and later entries reuse the encoded file.
    static const QString path = [] {
        const QString p = dir().filePath(QStringLiteral("three-minutes.mp3"));
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 2;
        info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
        SNDFILE *f = sf_open(QFile::encodeName(p).constData(), SFM_WRITE, &info);
        std::vector<float> second(44100 * 2);
        for (int s = 0; s < 180; ++s) {
            // The sample index runs on across seconds, up to 7,937,999, so the phase never jumps
            // between blocks and the product stays inside an int.
            for (int i = 0; i < 44100; ++i)
                second[size_t(i) * 2] = second[size_t(i) * 2 + 1] =
                    float(0.3 * std::sin(2 * M_PI * 440 * (s * 44100 + i) / 44100.0));
            sf_writef_float(f, second.data(), 44100);
        }
        sf_close(f);
        return p;
    }();
    return path;
}

QString tune()
{
    static const QString path = [] {
        const QString p = dir().filePath(QStringLiteral("tune.mid"));
        QFile f(p);
        // The length 35 is explicit because a plain C string would end at the first zero byte. The
        // track's 13 bytes (0x0d) hold a note-on, a note-off 480 ticks later (83 60 is 3 * 128 +
        // 96) and the end of track.
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray("MThd\0\0\0\x06\0\0\0\x01\x01\xe0MTrk\0\0\0\x0d"
                               "\x00\x90\x3c\x64\x83\x60\x80\x3c\x00\x00\xff\x2f\x00",
                               35));
        return p;
    }();
    return path;
}

// A 14 MB MIDI file: one track of 1.75 million notes, each a note-on and a
// note-off of four bytes with running status, 1/480 of a quarter apart.
QString largeTune()
{
    static const QString path = [] {
        const QString p = dir().filePath(QStringLiteral("large.mid"));
        const int notes = 1750000;
        QByteArray events;
        events.reserve(notes * 8 + 8);
        events.append(QByteArray("\x00\x90", 2));
        for (int i = 0; i < notes; ++i) {
            const char key = char(48 + i % 24);
            // The first note's delta time is the 00 before 0x90 above; later notes wait one tick.
            if (i > 0)
                events.append('\x01');
            events.append(key).append('\x40');
            // A note-on with velocity zero ends the note, so 0x90 can stay the running status
            // throughout.
            events.append('\x01').append(key).append('\x00');
        }
        events.append(QByteArray("\x00\xff\x2f\x00", 4));
        QByteArray file("MThd\0\0\0\x06\0\0\0\x01\x01\xe0MTrk", 18);
        const quint32 n = quint32(events.size());
        // MIDI chunk lengths are big-endian, so the top byte goes first whatever the host's byte
        // order.
        file.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
        file += events;
        QFile f(p);
        if (f.open(QIODevice::WriteOnly))
            f.write(file);
        return p;
    }();
    return path;
}

void playAsync(benchmark::State &state, const QString &path, bool device)
{
    std::unique_ptr<AudioBackend> backend;
    if (device)
        backend = SdlAudioBackend::create();
    else
        backend = std::make_unique<MixingAudioBackend>();
    // Only the device branch can leave this null. Returning here keeps the null backend from being
    // installed and played on.
    if (!backend) {
        state.SkipWithError("no audio device opens");
        return;
    }
    mdlSndAPI::setBackend(std::move(backend));
    // The caller has already made the file while evaluating the path argument, so the loop times
    // PlaySnd alone.
    for (auto _ : state)
        mdlSndAPI::PlaySnd(path, QStringLiteral("S2"), 0, 0);
    // Sounds are closed while their backend is still installed, and outside the timed loop.
    mdlSndAPI::CloseAllSnd();
    mdlSndAPI::setBackend(nullptr);
}

void BM_PlaySndAsync_Mp3ThreeMinutes(benchmark::State &state) { playAsync(state, longMp3(), false); }
void BM_PlaySndAsync_Midi(benchmark::State &state) { playAsync(state, tune(), false); }
void BM_PlaySndAsync_Midi14MB(benchmark::State &state) { playAsync(state, largeTune(), false); }
void BM_PlaySndAsync_Mp3ThreeMinutes_Device(benchmark::State &state) { playAsync(state, longMp3(), true); }

} // namespace

BENCHMARK(BM_PlaySndAsync_Mp3ThreeMinutes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaySndAsync_Midi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaySndAsync_Midi14MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaySndAsync_Mp3ThreeMinutes_Device)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return carnea::bench::runBenchmarks(argc, argv);
}
