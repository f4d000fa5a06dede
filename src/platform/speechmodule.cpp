// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speechmodule.h"

#include "platform/programmodule.h"

#include <QFileInfo>

namespace carnea {
namespace {

// Connects the program to the speech module, and finds out beforehand whether the module and its
// data are installed. The two create functions load the module and forward to its function table,
// while speechEngineInstalled looks at files only. The default behaviour of the speech interfaces
// is defined here too, on the program's side.
const QString kModule = QStringLiteral("speech");

const SpeechModuleApi *speechModule(QString *error) { return ProgramModule::load<SpeechModuleApi>(kModule, error); }

} // namespace

SpeechEngine::~SpeechEngine() = default;
void SpeechEngine::setReadings(const QList<Reading> &) { }
void SpeechEngine::setRouteArea(const QString &) { }
SpeechOutput::~SpeechOutput() = default;
NameReader::~NameReader() = default;

std::unique_ptr<SpeechEngine> createSpeechEngine(std::unique_ptr<SpeechOutput> output, const QString &settingsPath,
                                                 QString *error)
{
    const SpeechModuleApi *module = speechModule(error);
    // Without a module the output, already owned by this function, is destroyed on return; the
    // caller does not get it back.
    return module ? module->createEngine(std::move(output), settingsPath, error) : nullptr;
}

std::unique_ptr<NameReader> createNameReader(QString *error)
{
    const SpeechModuleApi *module = speechModule(error);
    return module ? module->createReader(error) : nullptr;
}

bool speechEngineInstalled()
{
    return ProgramModule::present(kModule) && !mecabDictionaryDir().isEmpty() && espeakJapanesePresent();
}

QString mecabDictionaryDir()
{
    // The UTF-8 build of the IPA dictionary; the system's default dictionary
    // may be the EUC-JP one.
    const char *const candidates[] = {
        "/var/lib/mecab/dic/ipadic-utf8",
        "/usr/lib/x86_64-linux-gnu/mecab/dic/ipadic-utf8",
        "/usr/lib/mecab/dic/ipadic-utf8",
        "/usr/share/mecab/dic/ipadic-utf8",
    };
    for (const char *c : candidates) {
        const QString dir = QString::fromLatin1(c);
        // A folder counts only if it holds sys.dic, so an empty or partial one is passed over and
        // the next candidate is tried.
        if (QFileInfo(dir + QStringLiteral("/sys.dic")).isFile())
            return dir;
    }
    return QString();
}

bool espeakJapanesePresent()
{
    // Where eSpeak NG looks: espeak-ng-data under $ESPEAK_DATA_PATH, else
    // under the home folder, else its own installed data.
    QString folder = QStringLiteral(CARNEA_ESPEAK_DATA_DIR);
    for (const char *variable : {"ESPEAK_DATA_PATH", "HOME"}) {
        const QString base = qEnvironmentVariable(variable);
        if (!base.isEmpty() && QFileInfo(base + QStringLiteral("/espeak-ng-data")).isDir()) {
            folder = base + QStringLiteral("/espeak-ng-data");
            // The first existing data folder decides, even if it lacks Japanese. With
            // ESPEAK_DATA_PATH=/opt/x and a folder /opt/x/espeak-ng-data without ja_dict, the
            // answer is false although the installed data may have it.
            break;
        }
    }
    return QFileInfo(folder + QStringLiteral("/ja_dict")).isFile();
}

} // namespace carnea
