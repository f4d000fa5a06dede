// SPDX-License-Identifier: GPL-3.0-or-later
// carnea-playsnd: plays sound files on the board's sound slots through the
// same code and audio back end as the simulator, to try sounds before
// choosing them and to check the audio output.
#include "core/base/apperror.h"
#include "core/base/commandline.h"
#include "core/base/clock.h"
#include "core/io/writefile.h"
#include "sound/audiobackend.h"
#include "sound/mdlsndapi.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTextStream>

#include <chrono>
#include <cstdio>

using namespace carnea;

namespace {

// The default named here is the starting value of synchronous in main, and the 3 s are
// kDeviceReadyTimeoutMs; the text has to follow when either changes.
const char kDescription[] = "Plays each FILE on SLOT (S1 to S4) in turn, as the simulator does: the\n"
                            "kind comes from the last three characters of the name (WAV, MP3, MID).\n"
                            "--sync (the default) waits for the end of each following sound, --async\n"
                            "starts it and goes on at once. At the end the program waits until every\n"
                            "slot is silent and closes them. The first sound waits until the audio\n"
                            "device is ready (at most 3 s). --timestamps adds to each line the system\n"
                            "time at which PlaySnd was called, in microseconds since the epoch (to\n"
                            "measure how late a sound is heard).\n"
                            "\n"
                            "Exit status: 0 every sound played, 1 a sound did not open (or no audio\n"
                            "device opened under --require-device), 2 wrong usage.";

// PulseAudio's null sink fills up to two seconds ahead.
constexpr qint64 kDeviceReadyTimeoutMs = 3000;

} // namespace

// The arguments are gone through twice: the parser checks them and answers for the options that
// hold for the whole run, then the loop below takes them in order and plays each pair as soon as
// it is complete.
int main(int argc, char **argv)
{
    // A file size limit makes a write fail, not the program.
    carnea::ignoreFileSizeSignal();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QCommandLineParser parser;
    const QCommandLineOption requireDeviceOption(QStringLiteral("require-device"),
                                                 QStringLiteral("Fail when no audio device opens."));
    const QCommandLineOption syncOption(QStringLiteral("sync"),
                                        QStringLiteral("Wait for the end of each following sound (the default)."));
    const QCommandLineOption asyncOption(QStringLiteral("async"),
                                         QStringLiteral("Start each following sound and go on at once."));
    const QCommandLineOption timestampsOption(
        QStringLiteral("timestamps"),
        QStringLiteral("Give the system time of each PlaySnd call (microseconds since the epoch)."));
    parser.addOptions({requireDeviceOption, syncOption, asyncOption, timestampsOption});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A sound file."));
    parser.addPositionalArgument(QStringLiteral("SLOT"), QStringLiteral("S1, S2, S3 or S4."),
                                 QStringLiteral("SLOT ..."));
    const CommandLineForm form{QStringLiteral("carnea-playsnd"), QString::fromUtf8(kDescription), -1};
    // A value means that the run ends here with that status; an empty result means that the
    // program goes on.
    if (const std::optional<int> status = parseCommandLine(parser, form, app.arguments()))
        return *status;
    const qsizetype files = parser.positionalArguments().size();
    if (files == 0 || files % 2 != 0)
        return refuseCommandLine(form.name, QStringLiteral("FILE SLOT pairs are needed"));
    // --sync and --async act on the files after them, so the arguments are
    // walked in order; the parser has already refused everything else.
    const bool requireDevice = parser.isSet(requireDeviceOption);
    const bool timestamps = parser.isSet(timestampsOption);

    // This reference is used until the slots are closed. Code that needs it must stay above the
    // setBackend(nullptr) near the end.
    AudioBackend &audio = mdlSndAPI::backend();
    out << "back end: " << audio.name() << Qt::endl;
    // A missing device shows as the back end named null. Without --require-device the run goes on
    // with it.
    if (requireDevice && audio.name() == QLatin1String("null")) {
        toolMessage(form.name, QStringLiteral("no audio device opens"));
        return kDataStatus;
    }
    // As the simulator opens its device at start-up, long before the first
    // sound, the first sound here waits until the device is ready too.
    if (!audio.waitUntilReady(kDeviceReadyTimeoutMs))
        out << "the audio device is not ready after " << kDeviceReadyTimeoutMs << " ms" << Qt::endl;

    // Once set to a failure it stays so: later sounds are still played, but a good one does not
    // clear the status.
    int status = 0;
    bool synchronous = true;
    QStringList used;
    QElapsedTimer timer;
    timer.start();
    QStringList pair;
    bool optionsEnd = false;
    // In a.wav S1 --async b.mp3 S2 the first sound is waited for and the second is only started.
    for (const QString &arg : app.arguments().mid(1)) {
        // Only the first -- is dropped. After it a name that starts with a dash is a file, and a
        // second -- would be one too.
        if (!optionsEnd && arg == QLatin1String("--")) {
            optionsEnd = true;
            continue;
        }
        // A lone dash counts as a positional argument, as it does for QCommandLineParser. The two
        // must agree, or files and slots would be paired differently from the count checked above.
        if (!optionsEnd && arg.size() > 1 && arg.startsWith(QLatin1Char('-'))) {
            if (arg == QLatin1String("--sync") || arg == QLatin1String("--async"))
                synchronous = arg == QLatin1String("--sync");
            continue;
        }
        pair << arg;
        // The sound is played when its slot arrives, so an option between a file and its slot
        // already acts on that pair.
        if (pair.size() < 2)
            continue;
        const QString path = pair.takeFirst();
        const QString slot = pair.takeFirst();
        const qint64 started = timer.elapsed();
        // The system clock gives a time that can be compared with a recording from outside; the
        // durations come from the elapsed timer instead. Both are read just before the call.
        const qint64 calledAtUs =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        try {
            // The third argument decides about waiting: -1 for a synchronous sound, 0 for one that
            // is only started.
            mdlSndAPI::PlaySnd(path, slot, synchronous ? -1 : 0, 0);
        } catch (const AppError &e) {
            out << path << ": " << e.codeText() << Qt::endl;
            fileMessage(form.name, path, e.codeText());
            // The loop goes on with the next pair, and the slot of the failed call is not put on
            // the list to wait for.
            status = kDataStatus;
            continue;
        }
        // PlaySnd can return without an exception although nothing was opened, so the back end is
        // asked.
        const bool opened = audio.isOpen(mdlSndAPI::slotAlias(slot));
        out << (opened ? "played " : "did not open ") << path << " on " << slot
            << (synchronous ? " (synchronous, " : " (asynchronous, ") << timer.elapsed() - started << " ms)";
        if (timestamps)
            out << " at " << calledAtUs;
        out << Qt::endl;
        if (!opened) {
            fileMessage(form.name, path, QStringLiteral("did not open"));
            status = kDataStatus;
        }
        used << slot;
    }
    for (const QString &slot : used) {
        const QString alias = mdlSndAPI::slotAlias(slot);
        // Asked again after each sleep, because the sound may not be over when the first estimate
        // has passed. A slot used twice is in the list twice, but its second turn finds it silent
        // already.
        for (qint64 left; (left = audio.remainingMs(alias)) > 0;)
            Clock::instance().sleepMs(left);
    }
    // Only after the waiting, since closing a slot that still sounds would cut it off.
    mdlSndAPI::CloseAllSnd();
    out << "all silent after " << timer.elapsed() << " ms" << Qt::endl;
    mdlSndAPI::setBackend(nullptr);
    return status;
}
