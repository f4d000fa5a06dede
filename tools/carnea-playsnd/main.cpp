// carnea-playsnd: plays sound files on the board's sound slots through the
// same code and audio back end as the simulator, to try sounds before
// choosing them and to check the audio output.
#include "core/apperror.h"
#include "core/clock.h"
#include "sound/audiobackend.h"
#include "sound/mdlsndapi.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

using namespace carnea;

namespace {

const char kUsage[] =
    "usage: carnea-playsnd [--require-device] [--sync|--async] FILE SLOT ...\n"
    "\n"
    "Plays each FILE on SLOT (S1 to S4) in turn, as the simulator does: the\n"
    "kind comes from the last three characters of the name (WAV, MP3, MID).\n"
    "--sync (the default) waits for the end of each following sound, --async\n"
    "starts it and goes on at once. At the end the program waits until every\n"
    "slot is silent and closes them.\n"
    "--require-device fails (exit 2) when no audio device opens.\n"
    "Exit 1 when a sound does not open.\n";

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        std::fputs(kUsage, args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? 64 : 0;
    }
    const bool requireDevice = args.removeAll(QStringLiteral("--require-device")) > 0;

    AudioBackend &audio = mdlSndAPI::backend();
    out << "back end: " << audio.name() << Qt::endl;
    if (requireDevice && audio.name() == QLatin1String("null")) {
        std::fputs("carnea-playsnd: no audio device opens\n", stderr);
        return 2;
    }

    int status = 0;
    bool synchronous = true;
    QStringList used;
    QElapsedTimer timer;
    timer.start();
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--sync") || args[i] == QLatin1String("--async")) {
            synchronous = args[i] == QLatin1String("--sync");
            continue;
        }
        if (i + 1 >= args.size()) {
            std::fputs(kUsage, stderr);
            return 64;
        }
        const QString path = args[i];
        const QString slot = args[++i];
        const qint64 started = timer.elapsed();
        try {
            mdlSndAPI::PlaySnd(path, slot, synchronous ? -1 : 0, 0);
        } catch (const AppError &e) {
            out << path << ": " << e.codeText() << Qt::endl;
            status = 1;
            continue;
        }
        const bool opened = audio.isOpen(mdlSndAPI::slotAlias(slot));
        out << (opened ? "played " : "did not open ") << path << " on " << slot
            << (synchronous ? " (synchronous, " : " (asynchronous, ")
            << timer.elapsed() - started << " ms)" << Qt::endl;
        if (!opened)
            status = 1;
        used << slot;
    }
    for (const QString &slot : used) {
        const QString alias = mdlSndAPI::slotAlias(slot);
        for (qint64 left; (left = audio.remainingMs(alias)) > 0;)
            Clock::instance().sleepMs(left);
    }
    mdlSndAPI::CloseAllSnd();
    out << "all silent after " << timer.elapsed() << " ms" << Qt::endl;
    mdlSndAPI::setBackend(nullptr);
    return status;
}
