// The settings file at start-up: read, decoded and applied to the cells,
// the stop-name display, the options, the control panel and the board.
#include "app/application.h"
#include "core/settings/in4format.h"
#include "core/base/messages.h"
#include "settings/mdliniioex.h"
#include "sound/mdlsndapi.h"
#include "sound/nullaudiobackend.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace carnea;

static void BM_LoadIniInfo(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("carnea.in4"));
    SettingsRecord r;
    r.dataDirInfo.FareDataDir = QStringLiteral("/home/運転士/カルネア/運賃データ");
    r.dataDirInfo.AnnounceDataDir = QStringLiteral("/home/運転士/カルネア/案内");
    for (int f = 0; f < kSettingsFieldCount; ++f)
        if (settingsField(f).item == 5 && settingsField(f).isText())
            setText(r, f, QStringLiteral("/home/運転士/カルネア/音/%1.wav").arg(settingsField(f).name));
    r.degitInfo.DegitLitColor = 0x0000FF;
    r.ctrlDataInfo.ScrollSpeed = 800;
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(in4::write(r)) < 0)
        state.SkipWithError("the settings file cannot be written");
    out.close();
    RecordingMessageService messages;
    mdlSndAPI::setBackend(std::make_unique<NullAudioBackend>());
    Application app;
    app.setSettingsFile(IniFileLocation::at(path));
    app.start();
    for (auto _ : state) {
        if (!app.settingsFile()->LoadIniInfo())
            state.SkipWithError("the settings file did not load");
    }
    mdlSndAPI::setBackend(nullptr);
}
BENCHMARK(BM_LoadIniInfo)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
