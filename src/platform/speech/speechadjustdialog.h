// SPDX-License-Identifier: GPL-3.0-or-later
// The speech engine's dialog for the voice: speed, pitch and volume on
// sliders, the area whose place names are read as there (a prefecture from
// the list, or a prefecture and a municipality typed in), and a button that
// speaks a sample sentence with them.
#pragma once

#include "platform/speech/espeaksynth.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QSlider;
class QPushButton;

namespace carnea {

class SpeechAdjustDialog : public QDialog
{
    Q_OBJECT

public:
    // speakSample is called with the values on the sliders when the sample
    // button is pressed.
    SpeechAdjustDialog(QWidget *owner, const QString &caption, const SpeechVoice &voice, const QString &area,
                       std::function<void(const SpeechVoice &)> speakSample);

    [[nodiscard]] SpeechVoice voice() const;
    // The area chosen or typed; empty for "指定なし".
    [[nodiscard]] QString area() const;

    QSlider *sldSpeed = nullptr;
    QSlider *sldPitch = nullptr;
    QSlider *sldVolume = nullptr;
    QComboBox *cboArea = nullptr;
    QPushButton *cmdSample = nullptr;
    QPushButton *cmdDefault = nullptr;

private:
    void setVoice(const SpeechVoice &voice);
    void setArea(const QString &area);
};

} // namespace carnea
