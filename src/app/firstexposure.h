// SPDX-License-Identifier: GPL-3.0-or-later
// Work that the first frame does not need, run once the windows can be seen.
// A window is painted first when the window system exposes it; work queued
// for the event loop's first turn (opening the audio device, which can take
// a tenth of a second while the sound server answers) would come before that
// and leave the mapped windows blank meanwhile.
#pragma once

#include <QList>

#include <functional>

class QWidget;

namespace carnea {

// Runs call once, from the event loop, after each of windows (top-level
// widgets) was first exposed; windows not shown at the call, or exposed
// already, are not waited for.
void afterFirstExposure(const QList<QWidget *> &windows, std::function<void()> call);

} // namespace carnea
