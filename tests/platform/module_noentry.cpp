// SPDX-License-Identifier: GPL-3.0-or-later
// A shared library that is no module of the program: it has no entry.
extern "C" __attribute__((visibility("default"))) int carnea_something_else() { return 1; }
