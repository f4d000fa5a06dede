// SPDX-License-Identifier: GPL-3.0-or-later
// The speech engine as the program reaches it: made by the speech module
// (carnea_speech.so, platform/speech/), which brings MeCab and eSpeak NG and
// is loaded at the first announcement, so that the board starts without
// them. Whether the engine can be made is known before: the module, MeCab's
// dictionary and eSpeak NG's Japanese data are there (nothing is loaded).
#pragma once

#include "platform/speechengine.h"

#include <QString>

#include <memory>

namespace carnea {

// Reads a name into the kana the voice speaks (the liquid-crystal face's
// names for the voice).
class NameReader
{
public:
    virtual ~NameReader();
    [[nodiscard]] virtual QString reading(const QString &text) const = 0;
};

// What the speech module hands over.
struct SpeechModuleApi
{
    // Nothing (error set) when MeCab or eSpeak NG cannot start.
    std::unique_ptr<SpeechEngine> (*createEngine)(std::unique_ptr<SpeechOutput> output, const QString &settingsPath,
                                                  QString *error);
    // Nothing (error set) when MeCab cannot start.
    std::unique_ptr<NameReader> (*createReader)(QString *error);
};

// The engine of the speech module; nothing (error set) when the module is
// missing or the engine cannot be made.
std::unique_ptr<SpeechEngine> createSpeechEngine(std::unique_ptr<SpeechOutput> output, const QString &settingsPath,
                                                 QString *error = nullptr);
// MeCab's reading of names, from the speech module; nothing (error set)
// when it cannot be made.
std::unique_ptr<NameReader> createNameReader(QString *error = nullptr);
// Whether createSpeechEngine can be expected to succeed: the module, the
// dictionary and the voice's data are installed. Loads nothing.
bool speechEngineInstalled();

// The folder of MeCab's UTF-8 IPA dictionary; empty when it is not installed.
QString mecabDictionaryDir();
// Whether eSpeak NG's data with the Japanese dictionary is installed where
// eSpeak NG looks for it.
bool espeakJapanesePresent();

} // namespace carnea
