# SPDX-License-Identifier: GPL-3.0-or-later
"""The options dialog driven by mouse clicks, checked on the accessibility bus.

Called by scripts/e2e-options inside Xvfb and a D-Bus session, with the
program already running; its arguments are the program's name and a folder
for the screenshots of the board.
"""
import subprocess
import sys
import time

import pyatspi
from e2e_atspi import application, check, finish, showing, wait_for

PAGES = [
    "運賃データと放送用データ",
    "パネルと整理券番号表示",
    "デジタル部品と情報用数字",
    "停名の設定",
    "サウンド（鳴らさなくてもいい項目にはファイル名を入れないで下さい）",
    "整理券プレビュー",
]
PAGE_BUTTONS = [
    "運賃データと\u3000放送用データ",
    "パネルと整理券番号表示",
    "デジタル部品と情報用数字",
    "停名の設定",
    "サウンド",
    "\u3000\u3000整理券\u3000\u3000\u3000プレビュー",
]




def windows(app):
    return [w for w in app if w is not None]


def window_named(app, title):
    for w in windows(app):
        if w.name == title:
            return w
    return None


def window_starting(app, prefix):
    for w in windows(app):
        if w.name.startswith(prefix):
            return w
    return None


def find(root, name, roles):
    return pyatspi.findDescendant(root, lambda a: a is not None and a.name == name and a.getRole() in roles)



def enabled(acc):
    return acc.getState().contains(pyatspi.STATE_ENABLED)


def click(acc):
    box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    x, y = box.x + box.width // 2, box.y + box.height // 2
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True)
    time.sleep(0.4)


def front_pages(page_frames):
    """The captions of the page frames that are shown."""
    return [f.name for f in page_frames if showing(f)]


def main():
    name = sys.argv[1]
    before = sys.argv[2] + "/before.png"
    after = sys.argv[2] + "/after.png"
    app = wait_for(lambda: application(name), "the program is not on the accessibility bus")
    panel = wait_for(lambda: window_named(app, "集中操作盤"), "no control panel")
    board = wait_for(lambda: window_starting(app, "カルネア - 型番:"), "no display window")
    button = find(panel, "設定...", (pyatspi.ROLE_PUSH_BUTTON,))
    check(button is not None, "the control panel has 設定...")
    check(enabled(panel) and enabled(board), "both windows enabled before")

    click(button)
    dialog = wait_for(lambda: next((w for w in windows(app) if w.name == "オプション" and showing(w)), None),
                      "設定... did not show the window オプション")
    box = dialog.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    check((box.width, box.height) == (638, 374), "オプション is 638 x 374 (%d x %d)" % (box.width, box.height))
    dialog_window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^オプション$"],
                                   capture_output=True, text=True).stdout.split()
    # The window manager is asked for a title and a border only: the Motif
    # hints give functions and decorations, moving as the only function and
    # the border and title as the only decorations (no window menu, no
    # minimise or maximise box, no resize handles).
    hints = subprocess.run(["xprop", "-id", dialog_window[0], "_MOTIF_WM_HINTS"],
                           capture_output=True, text=True).stdout if dialog_window else ""
    values = [int(v, 16) for v in hints.split("=", 1)[1].split(",")] if "=" in hints else []
    check(len(values) == 5 and values[0] & 3 == 3, "オプション gives functions and decorations (%s)" % hints.strip())
    check(len(values) == 5 and values[1] == 0x4, "オプション offers moving only (%s)" % hints.strip())
    check(len(values) == 5 and values[2] == 0xA, "オプション asks for a title and a border only (%s)" % hints.strip())
    # The control panel and the display window were given the icon's pixels
    # straight at start; Qt gave the dialog the application's icon: the same
    # property to the last value.
    def icon_of(title):
        ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title],
                             capture_output=True, text=True).stdout.split()
        prop = subprocess.run(["xprop", "-len", "4000000", "-id", ids[0], "-notype", "32c", "_NET_WM_ICON"],
                              capture_output=True, text=True).stdout if ids else ""
        return prop.split("=", 1)[1].split(",") if "=" in prop else []
    dialog_icon = icon_of("^オプション$")
    check(len(dialog_icon) == 2 * 7 + sum(s * s for s in (16, 24, 32, 48, 64, 128, 256)),
          "オプション has the seven sizes of the icon (%d values)" % len(dialog_icon))
    check(icon_of("^集中操作盤$") == dialog_icon, "the control panel has the icon オプション has")
    check(icon_of("^カルネア - 型番:") == dialog_icon, "the display window has the icon オプション has")
    check(not enabled(board), "the display window is disabled while オプション is open")
    check(not enabled(panel), "the control panel is disabled while オプション is open")

    # The page frames are the dialog's own children.
    page_frames = [next((c for c in dialog if c is not None and c.name == title
                         and c.getRole() in (pyatspi.ROLE_PANEL, pyatspi.ROLE_GROUPING)), None)
                   for title in PAGES]
    check(all(f is not None for f in page_frames), "all six pages are there")
    if not all(f is not None for f in page_frames):
        sys.exit(1)
    check(front_pages(page_frames) == [PAGES[0]], "page 0 is in front at first")
    for index in [3, 1, 5, 2, 4, 0]:
        page_button = find(dialog, PAGE_BUTTONS[index], (pyatspi.ROLE_RADIO_BUTTON,))
        if page_button is None:
            check(False, "page button %d is there" % index)
            continue
        click(page_button)
        front = front_pages(page_frames)
        check(front == [PAGES[index]], "page button %d brings its page to the front (%s)" % (index, front))
        check(page_button.getState().contains(pyatspi.STATE_CHECKED), "page button %d is the chosen one" % index)

    # The numbering style "0,1,2... 49" on page 1 reaches the labels at OK.
    click(find(dialog, PAGE_BUTTONS[1], (pyatspi.ROLE_RADIO_BUTTON,)))
    # Page 1 has one drop-down list, the numbering style.
    style = pyatspi.findDescendant(page_frames[1], lambda a: a is not None and a.getRole() == pyatspi.ROLE_COMBO_BOX)
    check(style is not None and style.name == "1,2,3... 50 （既定の表示）",
          "the numbering style list shows its first entry (%s)" % (style.name if style else None))
    board_window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "型番:"],
                                  capture_output=True, text=True).stdout.split()[0]
    subprocess.run(["import", "-window", board_window, before], check=True)
    if style is not None:
        click(style)
        subprocess.run(["xdotool", "key", "Down", "Return"], check=True)
        time.sleep(0.4)
        check(style.name == "0,1,2... 49", "the numbering style is now 0,1,2... 49 (%s)" % style.name)

    # A character the settings file cannot hold, typed into the fare data
    # folder, is refused at once: a message names it, the box keeps its text.
    click(find(dialog, PAGE_BUTTONS[0], (pyatspi.ROLE_RADIO_BUTTON,)))
    folder = pyatspi.findDescendant(page_frames[0], lambda a: a is not None and a.getRole() == pyatspi.ROLE_TEXT)
    check(folder is not None, "page 0 has the fare data folder box")
    if folder is not None:
        before_text = folder.queryText().getText(0, -1)
        click(folder)
        # The key strokes go where the focus is: wait until the box has it
        # (on a loaded machine the click can take longer than its pause).
        wait_for(lambda: True if folder.getState().contains(pyatspi.STATE_FOCUSED) else None,
                 "the fare data folder box did not take the focus")
        subprocess.run(["xdotool", "key", "End"], check=True)
        subprocess.run(["xdotool", "type", "--delay", "50", "ú"], check=True)
        box = wait_for(lambda: next((w for w in windows(app) if w.name == name and showing(w)), None),
                       "no message for a character the settings file cannot hold")
        label = pyatspi.findDescendant(box, lambda a: a is not None and a.getRole() == pyatspi.ROLE_LABEL
                                       and "U+00FA" in (a.name or ""))
        check(label is not None, "the message names the character (ú (U+00FA))")
        time.sleep(0.5)
        subprocess.run(["import", "-window", "root", sys.argv[2] + "/refused.png"], check=True)
        subprocess.run(["xdotool", "key", "Return"], check=True)
        wait_for(lambda: True if not any(w.name == name and showing(w) for w in windows(app)) else None,
                 "the message did not close")
        check(folder.queryText().getText(0, -1) == before_text,
              "the box keeps its text (%r)" % folder.queryText().getText(0, -1))

    ok = find(dialog, "OK", (pyatspi.ROLE_PUSH_BUTTON,))
    click(ok)
    wait_for(lambda: True if not any(w.name == "オプション" and showing(w) for w in windows(app)) else None,
             "OK did not close オプション")
    check(True, "OK closed オプション")
    time.sleep(0.3)
    check(enabled(board) and enabled(panel), "both windows enabled again after OK")
    subprocess.run(["import", "-window", board_window, after], check=True)
    # Ticket-number label 1 (47, 117, 52 x 16) now reads 0.
    diff = subprocess.run(["compare", "-metric", "AE", "-crop", "52x16+47+117", before,
                           after, "null:"], capture_output=True, text=True)
    changed = int(float(diff.stderr.split()[0] or 0))
    check(changed > 10, "label 1 changed with the numbering style (%d pixels)" % changed)

    finish()


main()
