// SPDX-License-Identifier: GPL-3.0-or-later
// The speech engine of the announcement tape: four operations, each giving a
// status (0 when it worked).
//
// - Speak starts saying a text and returns while it is being said.
// - Silence stops any speech at once.
// - GetStatus writes -1 when the last Speak could not start speech (no
//   output would take it), 0 otherwise.
// - AdjustDialog shows the engine's own modal dialog for the voice, owned by
//   owner and with the given caption, and returns when it is closed.
#pragma once

#include "core/tape/readingsfile.h"

#include <QString>

#include <memory>

class QWidget;

namespace carnea {

class PcmStream;

class SpeechEngine
{
public:
    virtual ~SpeechEngine();

    virtual qint32 Speak(const QString &text) = 0;
    virtual qint32 Silence() = 0;
    virtual qint32 GetStatus(qint32 &state) = 0;
    virtual qint32 AdjustDialog(QWidget *owner, const QString &caption) = 0;

    // How names are read (the readings file of the announcement data);
    // engines without readings ignore them.
    virtual void setReadings(const QList<Reading> &readings);
    // The area of the route's names (its area.txt), which comes before the
    // area of the voice's settings; empty: the voice's. Engines without
    // readings ignore it.
    virtual void setRouteArea(const QString &area);
};

// Where the speech is heard: the engine hands each announcement over as a
// stream that is still being written.
class SpeechOutput
{
public:
    virtual ~SpeechOutput();
    // Starts playing stream (cutting what played before); false when no
    // output takes it.
    virtual bool start(std::shared_ptr<PcmStream> stream) = 0;
    // Stops what plays now.
    virtual void stop() = 0;
};

} // namespace carnea
