// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/speechadjustdialog.h"

#include "core/tape/placenames.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace carnea {
namespace {

// Builds a modal form of three sliders and an editable area box, and translates between these
// widgets and the voice and area values. The caller passes the starting values in and reads
// voice() and area() back after the dialog closes; nothing is stored here. The sample button
// passes the current slider values to the caller's function. The first entry of the area box
// stands for no area, and both setArea and area() rely on that position.
QSlider *makeSlider(QWidget *parent, const QString &name, int min, int max, int value)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(name);
    // The range comes before the value because a slider cuts its value to the range it has at that
    // moment. With the initial range of 0 to 99, a value of 150 set first would become 99.
    slider->setRange(min, max);
    slider->setValue(value);
    slider->setMinimumWidth(220);
    return slider;
}

// A slider with its value shown beside it.
QWidget *withValue(QSlider *slider)
{
    auto *box = new QWidget(slider->parentWidget());
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    // The label takes its first text from the slider directly, since valueChanged reports later
    // changes only. The slider must therefore have its value before it comes here.
    auto *value = new QLabel(QString::number(slider->value()), box);
    value->setMinimumWidth(32);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label is the connection's context object, so the connection ends with it and the lambda
    // never uses a deleted label.
    QObject::connect(slider, &QSlider::valueChanged, value, [value](int v) { value->setNum(v); });
    slider->setParent(box);
    row->addWidget(slider);
    row->addWidget(value);
    return box;
}

} // namespace

SpeechAdjustDialog::SpeechAdjustDialog(QWidget *owner, const QString &caption, const SpeechVoice &voice,
                                       const QString &area, std::function<void(const SpeechVoice &)> speakSample)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("SpeechAdjustDialog"));
    setWindowTitle(caption);
    setModal(true);
    const SpeechVoice v = voice.clamped();
    sldSpeed = makeSlider(this, QStringLiteral("sldSpeed"), SpeechVoice::kMinSpeed, SpeechVoice::kMaxSpeed, v.speed);
    sldPitch = makeSlider(this, QStringLiteral("sldPitch"), SpeechVoice::kMinPitch, SpeechVoice::kMaxPitch, v.pitch);
    sldVolume =
        makeSlider(this, QStringLiteral("sldVolume"), SpeechVoice::kMinVolume, SpeechVoice::kMaxVolume, v.volume);

    cboArea = new QComboBox(this);
    cboArea->setObjectName(QStringLiteral("cboArea"));
    // Editing must be on for a municipality such as 北海道室蘭市 to be entered, as the list is filled
    // with prefectures.
    cboArea->setEditable(true);
    cboArea->addItem(QStringLiteral("指定なし"));
    cboArea->addItems(PlaceNames::builtIn().prefectures());
    cboArea->setToolTip(QStringLiteral("停留所名の地名をその地域の読み方で読みます（例：北海道、北海道室蘭市）"));
    // Needs the items above: an empty area selects index 0, which has to exist by then.
    setArea(area);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("速さ:"), withValue(sldSpeed));
    form->addRow(QStringLiteral("高さ:"), withValue(sldPitch));
    form->addRow(QStringLiteral("音量:"), withValue(sldVolume));
    form->addRow(QStringLiteral("地域:"), cboArea);

    cmdSample = new QPushButton(QStringLiteral("試聴"), this);
    cmdSample->setObjectName(QStringLiteral("cmdSample"));
    // speakSample is captured by value because the constructor's parameter is gone by the time the
    // button is clicked. this->voice() reads the sliders; plain voice would name the constructor's
    // parameter.
    connect(cmdSample, &QPushButton::clicked, this, [this, speakSample] {
        if (speakSample)
            speakSample(this->voice());
    });
    cmdDefault = new QPushButton(QStringLiteral("標準に戻す"), this);
    cmdDefault->setObjectName(QStringLiteral("cmdDefault"));
    // Puts the three sliders back to a default SpeechVoice and leaves the area as it is.
    connect(cmdDefault, &QPushButton::clicked, this, [this] { setVoice(SpeechVoice()); });

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *extra = new QHBoxLayout;
    extra->addWidget(cmdSample);
    extra->addWidget(cmdDefault);
    extra->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(extra);
    layout->addWidget(buttons);
}

SpeechVoice SpeechAdjustDialog::voice() const
{
    SpeechVoice v;
    v.speed = sldSpeed->value();
    v.pitch = sldPitch->value();
    v.volume = sldVolume->value();
    return v;
}

QString SpeechAdjustDialog::area() const
{
    // Reads the text and not the index, because typed text need not match an entry. Typing 指定なし by
    // hand, or clearing the box, gives an empty area just as choosing the first entry does.
    const QString area = cboArea->currentText().trimmed();
    return area == cboArea->itemText(0) ? QString() : area;
}

void SpeechAdjustDialog::setVoice(const SpeechVoice &voice)
{
    sldSpeed->setValue(voice.speed);
    sldPitch->setValue(voice.pitch);
    sldVolume->setValue(voice.volume);
}

void SpeechAdjustDialog::setArea(const QString &area)
{
    // In an editable box setCurrentText writes the edit field, so an area that is not in the list
    // is still shown and returned by area().
    if (area.isEmpty())
        cboArea->setCurrentIndex(0);
    else
        cboArea->setCurrentText(area);
}

} // namespace carnea
