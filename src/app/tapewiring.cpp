#include "app/tapewiring.h"

#include "app/fareoperation.h"
#include "app/frmctl.h"
#include "sound/mdlk_tape.h"

namespace carnea {

void connectTape(frmCtl &ctl, FareOperation &fareOperation, mdlK_Tape &tape)
{
    tape.setOwnerWindow(&ctl);
    fareOperation.setTape(&tape);

    QObject::connect(&ctl, &frmCtl::tapeLoadRequested, &tape, &mdlK_Tape::InitTape);
    QObject::connect(ctl.cmdTapeBack, &QPushButton::clicked, &tape, &mdlK_Tape::cmdTapeBack_Click);
    QObject::connect(ctl.cmdTapeNext, &QPushButton::clicked, &tape, &mdlK_Tape::cmdTapeNext_Click);
    QObject::connect(ctl.cmdTapeStop, &QPushButton::clicked, &tape, &mdlK_Tape::cmdTapeStop_Click);
    QObject::connect(ctl.cmdTapeSet, &QPushButton::clicked, &tape, &mdlK_Tape::cmdTapeSet_Click);

    QObject::connect(&tape, &mdlK_Tape::frameCaptionChanged, ctl.grpK_Tape, &QGroupBox::setTitle);
    QObject::connect(&tape, &mdlK_Tape::frameEnabledChanged, ctl.grpK_Tape, &QWidget::setEnabled);
    QObject::connect(&tape, &mdlK_Tape::buttonsEnabledChanged, &ctl, [&ctl](bool enabled) {
        for (QPushButton *b : {ctl.cmdTapeBack, ctl.cmdTapeNext, ctl.cmdTapeStop, ctl.cmdTapeSet})
            b->setEnabled(enabled);
    });
    QObject::connect(&tape, &mdlK_Tape::dataStepRequested, &fareOperation,
                     [&fareOperation](int index) { fareOperation.Command2_Click(index); });
}

} // namespace carnea
