// SPDX-License-Identifier: GPL-3.0-or-later
// Driving a real dialog in a test without waiting for a user.
#pragma once

#include <functional>

class QDialog;

namespace carnea::test {

// Runs act on the modal dialog as soon as it is open. A dialog that act
// leaves open (a failed check inside it) is rejected, so the test fails
// instead of waiting for ever.
void whenOpen(std::function<void(QDialog &)> act);

} // namespace carnea::test
