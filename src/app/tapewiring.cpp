// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tapewiring.h"

#include "app/fareoperation.h"
#include "app/frmctl.h"
#include "sound/mdlk_tape.h"

namespace carnea {

// Joins panel, fare operation and tape by signals, so that clicks flow to the tape and its state
// flows back to the panel. Call it once for a set of objects: a second call would double the
// connections and run each handler twice.
void connectTape(frmCtl &ctl, FareOperation &fareOperation, mdlK_Tape &tape)
{
    tape.setOwnerWindow(&ctl);
    fareOperation.setTape(&tape);

    QObject::connect(&ctl, &frmCtl::tapeLoadRequested, &tape, &mdlK_Tape::InitTape);
    QObject::connect(&ctl, &frmCtl::tapeBackClicked, &tape, &mdlK_Tape::cmdTapeBack_Click);
    QObject::connect(&ctl, &frmCtl::tapeNextClicked, &tape, &mdlK_Tape::cmdTapeNext_Click);
    QObject::connect(&ctl, &frmCtl::tapeStopClicked, &tape, &mdlK_Tape::cmdTapeStop_Click);
    QObject::connect(&ctl, &frmCtl::tapeSetClicked, &tape, &mdlK_Tape::cmdTapeSet_Click);

    QObject::connect(&tape, &mdlK_Tape::frameCaptionChanged, &ctl, &frmCtl::setTapeCaption);
    QObject::connect(&tape, &mdlK_Tape::frameEnabledChanged, &ctl, &frmCtl::setTapeFrameEnabled);
    QObject::connect(&tape, &mdlK_Tape::buttonsEnabledChanged, &ctl, &frmCtl::setTapeButtonsEnabled);
    // Naming fareOperation as the context ends the connection when it is destroyed, so the
    // captured reference is not used after that.
    QObject::connect(&tape, &mdlK_Tape::dataStepRequested, &fareOperation,
                     [&fareOperation](int index) { fareOperation.Command2_Click(index); });
}

} // namespace carnea
