# SPDX-License-Identifier: GPL-3.0-or-later
"""What the checks on the accessibility bus share (scripts/e2e-options.py,
scripts/e2e-access.py): the count of failed checks, a check that prints its
result, waiting for something to appear, finding the program and whether a
control shows."""

import sys
import time

import pyatspi

failures = 0


def check(ok, what):
    global failures
    print(("ok: " if ok else "FAIL: ") + what)
    if not ok:
        failures += 1


def wait_for(find, what, seconds=10):
    end = time.time() + seconds
    while time.time() < end:
        found = find()
        if found is not None:
            return found
        time.sleep(0.2)
    print("FAIL: " + what)
    sys.exit(1)


def application(name):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == name:
            return app
    return None


def showing(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def finish():
    """Prints the summary and ends with status 1 when a check failed."""
    print("all passed" if failures == 0 else "%d failed" % failures)
    sys.exit(1 if failures else 0)
