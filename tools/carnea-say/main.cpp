// SPDX-License-Identifier: GPL-3.0-or-later
// carnea-say: says a text with the speech engine of the announcement tape:
// into a WAV file (-o), aloud through the board's audio output, or as the kana
// the voice would speak (--reading), for checking the readings of names
// before a route's announcements are written.
#include "core/base/commandline.h"
#include "core/io/writefile.h"
#include "core/tape/pcmstream.h"
#include "core/tape/placenames.h"
#include "core/tape/readingsfile.h"
#include "platform/speech/realspeechengine.h"
#include "platform/speechsettings.h"
#include "sound/audiobackend.h"
#include "sound/mdlsndapi.h"
#include "sound/speechoutput.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QThread>

#include <cstdio>

using namespace carnea;

namespace {

const char kDescription[] = "Says TEXT as the simulator's announcement tape would: MeCab reads the\n"
                            "kanji (after the readings of FILE, a readings.csv), eSpeak NG's Japanese\n"
                            "voice speaks the kana. With -o the speech goes into a WAV file (mono,\n"
                            "16 bit), with --reading the kana are printed, otherwise it is played\n"
                            "through the audio output. The voice comes from the speech settings\n"
                            "(~/.config/carnea/speech.ini) unless --speed, --pitch or --volume say\n"
                            "otherwise, the area whose place names are read as there from them unless\n"
                            "--area says otherwise (a prefecture, or a prefecture and a municipality,\n"
                            "as Japan Post writes them: 北海道, 北海道室蘭市; \"\" for anywhere).\n"
                            "\n"
                            "Exit status: 0 done, 1 the speech engine or the output failed, 2 wrong\n"
                            "usage.";

// Appends the lowest bytes of value with the least significant first, as WAV files want their
// integers: 0x1234 in two bytes becomes 34 12, whatever the byte order of the machine.
void putLe(QByteArray &out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// Builds the whole file in memory: a header of 44 bytes and then the samples. The order of the
// calls is the layout of the file, so none can be moved.
QByteArray wavFile(const std::vector<qint16> &samples, int rate)
{
    const quint32 dataBytes = quint32(samples.size() * 2);
    QByteArray out;
    out.reserve(int(44 + dataBytes));
    out += "RIFF";
    // This size counts everything after itself, which is the 36 remaining bytes of the header and
    // the samples. For 1000 samples dataBytes is 2000, this field 2036 and the file 2044 bytes
    // long.
    putLe(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    // The length of the format block, which is the six values that follow, up to the "data" mark.
    putLe(out, 16, 4);
    putLe(out, 1, 2); // PCM
    putLe(out, 1, 2); // mono
    putLe(out, quint32(rate), 4);
    // Bytes a second: one channel of two bytes a sample, so 22050 samples a second give 44100. The
    // next value is the size of one sample frame and the last the bits of a sample; a change to
    // stereo or another width touches all of them.
    putLe(out, quint32(rate) * 2, 4);
    putLe(out, 2, 2);
    putLe(out, 16, 2);
    out += "data";
    putLe(out, dataBytes, 4);
    // The cast keeps the bits of a negative sample, so -1 is stored as FF FF.
    for (const qint16 s : samples)
        putLe(out, quint16(s), 2);
    return out;
}

// An option that was not given counts as success and leaves value alone, which is how the number
// from the speech settings survives. After a failure value is 0 and must not be used.
bool intOption(const QCommandLineParser &parser, const QCommandLineOption &option, int &value)
{
    if (!parser.isSet(option))
        return true;
    bool ok = false;
    value = parser.value(option).toInt(&ok);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    // A file size limit makes a write fail, not the program.
    carnea::ignoreFileSizeSignal();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption outputOption({QStringLiteral("o"), QStringLiteral("output")},
                                          QStringLiteral("Write the speech to the WAV file FILE."),
                                          QStringLiteral("FILE"));
    const QCommandLineOption readingOption(QStringLiteral("reading"),
                                           QStringLiteral("Print the kana the voice would speak."));
    const QCommandLineOption readingsOption(QStringLiteral("readings"),
                                            QStringLiteral("Read names as the readings file FILE says."),
                                            QStringLiteral("FILE"));
    const QCommandLineOption speedOption(QStringLiteral("speed"), QStringLiteral("Words a minute, 80 to 450."),
                                         QStringLiteral("N"));
    const QCommandLineOption pitchOption(QStringLiteral("pitch"), QStringLiteral("Pitch, 0 to 100."),
                                         QStringLiteral("N"));
    const QCommandLineOption volumeOption(QStringLiteral("volume"), QStringLiteral("Volume, 0 to 200."),
                                          QStringLiteral("N"));
    const QCommandLineOption areaOption(
        QStringLiteral("area"), QStringLiteral("Read place names as they are read in AREA."), QStringLiteral("AREA"));
    parser.addOptions(
        {outputOption, readingOption, readingsOption, speedOption, pitchOption, volumeOption, areaOption});
    parser.addPositionalArgument(QStringLiteral("TEXT"), QStringLiteral("What to say."), QStringLiteral("TEXT ..."));
    const CommandLineForm form{QStringLiteral("carnea-say"), QString::fromUtf8(kDescription), -1};
    if (const std::optional<int> status = parseCommandLine(parser, form, argumentsOf(argc, argv)))
        return *status;
    // Several words without quotes become one text with single spaces between them. An empty
    // argument is caught by the same test as a missing one.
    const QString text = parser.positionalArguments().join(u' ');
    if (text.isEmpty())
        return refuseCommandLine(form.name, QStringLiteral("no TEXT to say"));

    // The settings are read first and the options written over them, so each option replaces just
    // its own number.
    SpeechVoice voice = readSpeechSettings(defaultSpeechSettingsPath());
    if (!intOption(parser, speedOption, voice.speed) || !intOption(parser, pitchOption, voice.pitch)
        || !intOption(parser, volumeOption, voice.volume))
        return refuseCommandLine(form.name, QStringLiteral("--speed, --pitch and --volume take a number"));
    QString area = readSpeechArea(defaultSpeechSettingsPath());
    if (parser.isSet(areaOption)) {
        const QString given = parser.value(areaOption).trimmed();
        // The result is the part of the given name that is known: prefecture and municipality, the
        // prefecture alone, or nothing.
        area = PlaceNames::builtIn().normalArea(given);
        // An empty area is an error only when a name was given; --area "" is allowed and overrides
        // the area of the settings.
        if (!given.isEmpty() && area.isEmpty())
            return refuseCommandLine(form.name, QStringLiteral("--area %1 names no prefecture").arg(given));
        // When only the prefecture is known, the message cuts it off the front to name the rest:
        // for 北海道 followed by an unknown name, area has three characters and mid(3) gives that
        // name. This is a notice, and the run goes on.
        if (area != given)
            std::fprintf(stderr, "carnea-say: no municipality %s; reading as in %s\n",
                         qPrintable(given.mid(area.size())), qPrintable(area));
    }

    QString error;
    std::unique_ptr<RealSpeechEngine> engine =
        RealSpeechEngine::create(std::make_unique<BackendSpeechOutput>(), QString(), &error);
    // Without an engine there is nothing to fall back on; create has put the reason into error.
    if (!engine) {
        std::fprintf(stderr, "carnea-say: %s\n", qPrintable(error));
        return 1;
    }
    engine->setVoice(voice);
    // The area and the readings below must be set before engine->kana is called, as they decide
    // how the names in the text are read.
    engine->setVoiceArea(area);
    if (parser.isSet(readingsOption)) {
        const QString path = parser.value(readingsOption);
        const ReadingsFile readings = readReadingsFile(path);
        // Bad lines of the readings file are reported but do not end the run; the entries that
        // could be read are still used.
        for (const ReadingsProblem &p : readings.problems)
            std::fprintf(stderr, "carnea-say: %s: line %d: %s\n", qPrintable(path), p.line, qPrintable(p.text));
        engine->setReadings(readings.entries);
    }

    // Worked out once for --reading and for -o, so the printed kana are exactly those that go into
    // the WAV file.
    const QString kana = engine->kana(text);
    if (parser.isSet(readingOption)) {
        QTextStream(stdout) << kana << Qt::endl;
        // With -o as well, the kana are printed and the file is written too. Alone, --reading ends
        // here and nothing is played.
        if (!parser.isSet(outputOption))
            return 0;
    }

    if (parser.isSet(outputOption)) {
        // The synthesizer gets the kana and the voice set above. The rate in the header has to
        // come from the same synthesizer, or the file would play too fast or too slow.
        const std::vector<qint16> samples = engine->synth().synthesize(kana, engine->voice());
        const QString out = parser.value(outputOption);
        const FileWriteResult written = writeFileSafely(out, wavFile(samples, engine->synth().sampleRate()));
        if (!written.ok()) {
            std::fprintf(stderr, "carnea-say: %s: %s; not written\n", qPrintable(out), qPrintable(written.text()));
            return 1;
        }
        return 0;
    }

    // Aloud, through the audio output of the sound slots.
    if (engine->Speak(text) != 0)
        return 1;
    qint32 state = 0;
    // A successful Speak does not yet mean that an output took the sound; a state of -1 tells that
    // none did.
    engine->GetStatus(state);
    if (state == -1) {
        std::fputs("carnea-say: no audio output takes the speech\n", stderr);
        return 1;
    }
    AudioBackend &audio = mdlSndAPI::backend();
    // Speak returns while the speech is still playing, so the program has to stay until nothing is
    // left, looking every 20 ms. Leaving earlier would cut the speech off.
    while (audio.remainingMs(BackendSpeechOutput::alias()) > 0)
        QThread::msleep(20);
    audio.close(BackendSpeechOutput::alias());
    return 0;
}
