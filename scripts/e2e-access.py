# SPDX-License-Identifier: GPL-3.0-or-later
"""The board and the control panel read through the accessibility bus.

Called by scripts/e2e-access inside Xvfb and a D-Bus session, with the
program running and route 1 set; its arguments are the program's name and
the carnea-ctl to step with.
"""
import subprocess
import sys
import time

import pyatspi
from e2e_atspi import application, check, finish, showing, wait_for
from gi.repository import GLib




def window(app, test):
    return next((w for w in app if w is not None and test(w.name)), None)


def descendants(root, test):
    return pyatspi.findAllDescendants(root, lambda a: a is not None and test(a))



def cell_names(board):
    return sorted(a.name for a in descendants(board, lambda a: a.name.startswith("整理券 ")))


def names_during(action, seconds=1.5):
    """The accessible-name changes the program announces while action runs."""
    seen = []

    def on_event(event):
        seen.append(event.source_name if hasattr(event, "source_name") else "")

    pyatspi.Registry.registerEventListener(on_event, "object:property-change:accessible-name")
    loop = GLib.MainLoop()
    GLib.timeout_add(50, lambda: (action(), False)[1])
    GLib.timeout_add(int(seconds * 1000), loop.quit)
    loop.run()
    pyatspi.Registry.deregisterEventListener(on_event, "object:property-change:accessible-name")
    return seen


def focused(root):
    """The control that has the focus (a list's current item reads as
    focused too, so items are passed over)."""
    return pyatspi.findDescendant(root, lambda a: a is not None
                                  and a.getRole() not in (pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TABLE_CELL)
                                  and a.getState().contains(pyatspi.STATE_FOCUSED))


def main():
    name, ctl = sys.argv[1], sys.argv[2]
    app = wait_for(lambda: application(name), "the program is not on the accessibility bus")
    panel = wait_for(lambda: window(app, lambda n: n == "集中操作盤"), "no control panel")
    board = wait_for(lambda: window(app, lambda n: n.startswith("カルネア - 型番:")), "no display window")

    # The board: every fare cell with its ticket number, the stop name.
    names = wait_for(lambda: cell_names(board) if "整理券 1 170円" in cell_names(board) else None,
                     "fare cell 1 does not read 整理券 1 170円 (%s)" % cell_names(board)[:3])
    check(len(names) == 50, "fifty fare cells read with their ticket numbers (%d)" % len(names))
    # Fare 0 of cell 2 shows nothing.
    check("整理券 2 運賃なし" in names, "cell 2 reads that it shows no fare (%s)"
          % [n for n in names if n.startswith("整理券 2 ")])
    check(pyatspi.findDescendant(board, lambda a: a is not None and a.name == "駅前") is not None,
          "the stop-name display reads 駅前")

    # One data step: an announcement per changed cell, not one per cell.
    before = cell_names(board)
    events = names_during(lambda: subprocess.run([ctl, "next"], check=True, capture_output=True))
    after = cell_names(board)
    changed = len(set(after) - set(before)) + 1  # the cells and the stop name
    check(0 < len(events) <= changed,
          "データ送り announces %d name changes for %d changed controls" % (len(events), changed))
    check("整理券 1 210円" in after and "整理券 2 170円" in after, "the cells read the next stop's fares")

    # The panel's lists and bars read with their captions.
    panel_names = [a.name for a in descendants(panel, lambda a: showing(a))]
    for expected in ["系統 1桁目", "系統 5桁目", "区間 1桁目", "区間 3桁目", "スクロール速度", "スクロール間隔"]:
        check(expected in panel_names, "the panel has %s" % expected)

    # Tab through the panel: every visible control once, no hidden one.
    subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "集中操作盤", "windowactivate", "--sync"],
                   check=True)
    time.sleep(0.3)
    keypad = {str(d) for d in range(10)} | {"系統", "区間"}
    reached = []
    for _ in range(26):
        subprocess.run(["xdotool", "key", "Tab"], check=True)
        time.sleep(0.08)
        now = focused(panel)
        if now is None:
            continue
        reached.append(now.name)
        if not showing(now):
            check(False, "Tab reaches only controls that are shown (%s)" % now.name)
    print("Tab: " + " / ".join(reached))
    hidden = [n for n in reached if n in keypad]
    check(not hidden, "Tab never reaches the hidden keypad (%s)" % hidden)
    for expected in ["系統 1桁目", "区間 3桁目", "スクロール速度", "深夜料金", "設定..."]:
        check(expected in reached, "Tab reaches %s" % expected)

    finish()


main()
