// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file at start-up: read, decoded and applied to the cells,
// the stop-name display, the options, the control panel and the board;
// beside it, BM_LoadIniInfo_Floor reads the same file whole with
// QFile::readAll.
#include "benchsupport.h"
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

namespace {

// A settings file with long folder and sound names and a few colours changed.
class SettingsFile
{
public:
    // Builds a record in memory and writes it once to the temporary folder. Fields not set here
    // keep the defaults of SettingsRecord.
    SettingsFile()
    {
        SettingsRecord r;
        r.dataDirInfo.FareDataDir = QStringLiteral("/home/運転士/カルネア/運賃データ");
        r.dataDirInfo.AnnounceDataDir = QStringLiteral("/home/運転士/カルネア/案内");
        // Goes through the field table instead of naming members: text fields of item 5 each get a
        // path made from their own name, so the texts differ from field to field.
        for (int f = 0; f < kSettingsFieldCount; ++f)
            if (settingsField(f).item == 5 && settingsField(f).isText())
                setText(r, f, QStringLiteral("/home/運転士/カルネア/音/%1.wav").arg(settingsField(f).name));
        r.degitInfo.DegitLitColor = 0x0000FF;
        r.ctrlDataInfo.ScrollSpeed = 800;
        QFile out(path());
        // The write is tried only if the file opened, and a negative result marks failure. QFile
        // closes when the constructor ends, which flushes the data before a benchmark opens the
        // file.
        m_ok = out.open(QIODevice::WriteOnly) && out.write(in4::write(r)) >= 0;
    }
    bool ok() const { return m_ok; }
    QString path() const { return m_dir.filePath(QStringLiteral("carnea.in4")); }

private:
    // Owns the folder on disk and removes it on destruction, so path() is usable only while this
    // object lives.
    QTemporaryDir m_dir;
    bool m_ok = false;
};

} // namespace

static void BM_LoadIniInfo(benchmark::State &state)
{
    SettingsFile file;
    if (!file.ok())
        state.SkipWithError("the settings file cannot be written");
    RecordingMessageService messages;
    // The null backend is in place before the Application exists, and the inner block destroys the
    // Application before the backend is taken away again.
    mdlSndAPI::setBackend(std::make_unique<NullAudioBackend>());
    {
        Application app;
        // The location is given before start(), and both stay outside the timed loop.
        app.setSettingsFile(IniFileLocation::at(file.path()));
        app.start();
        // The same running Application loads the file again in each iteration, so the figure is
        // for reading and applying the settings, without constructing the program.
        for (auto _ : state) {
            if (!app.settingsFile()->LoadIniInfo())
                state.SkipWithError("the settings file did not load");
        }
    }
    mdlSndAPI::setBackend(nullptr);
}
BENCHMARK(BM_LoadIniInfo)->Unit(benchmark::kMicrosecond);

static void BM_LoadIniInfo_Floor(benchmark::State &state)
{
    SettingsFile file;
    if (!file.ok())
        state.SkipWithError("the settings file cannot be written");
    for (auto _ : state) {
        // Opened anew each time so that the floor includes opening and closing the file.
        QFile f(file.path());
        if (!f.open(QIODevice::ReadOnly))
            state.SkipWithError("the settings file cannot be opened");
        const QByteArray data = f.readAll();
        benchmark::DoNotOptimize(data.constData());
    }
}
BENCHMARK(BM_LoadIniInfo_Floor)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    // Set before QApplication is constructed, since the platform is chosen there; this replaces
    // any value from the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return carnea::bench::runBenchmarks(argc, argv);
}
