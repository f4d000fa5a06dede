// SPDX-License-Identifier: GPL-3.0-or-later
// Connects the announcement tape to the control panel and the fare
// operation: the four tape buttons call the tape's handlers, the tape's frame
// state reaches the panel's tape frame and its buttons, a data step the tape asks for runs
// as "データ戻し" / "データ送り", route setting loads the route's announcements
// and the panel's load step makes the speech engine.
#pragma once

namespace carnea {

class FareOperation;
class frmCtl;
class mdlK_Tape;

void connectTape(frmCtl &ctl, FareOperation &fareOperation, mdlK_Tape &tape);

} // namespace carnea
