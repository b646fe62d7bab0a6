"""The sign-in as a user does it: find the fields of the sign-in window by their accessible names,
type a wrong password and read the refusal in the status bar, then DEMO / DEMO, and read the
session in the main window's status bars. Screenshots of each window go to the output folder."""
import os
import subprocess
import sys
import time

import pyatspi

from desktop_driver import application, check, failures, find, find_all, find_first, press, press_for_dialog, screenshot, set_text, start, stop, texts, wait_for_text

qrvtsh, workspace, out = sys.argv[1:4]


def shot(name):
    screenshot(out, name)


def open_windows(app):
    """The open-forms and system information windows from the toolbar by their names, and the
    viewer's grid exported and read back."""
    # A button that opens a modal window answers the accessibility bus only once that window has
    # closed, so these windows are opened with their keys (the buttons' tool tips name them).
    forms = press_for_dialog(app, find(app, "Show/Select an Open Form", pyatspi.ROLE_PUSH_BUTTON), "Open Forms")
    check(forms is not None, "the Open Forms window opens from the toolbar")
    if forms is not None:
        check(find(forms, "QUORVEL : Time Sheets", pyatspi.ROLE_TABLE_CELL, timeout=5) is not None,
              "it lists the time logging window")
        shot("open-forms")
        press(find(forms, "Exit", pyatspi.ROLE_PUSH_BUTTON))

    info = press_for_dialog(app, find(app, "Machine & System Information", pyatspi.ROLE_PUSH_BUTTON),
                            "Machine & System Information")
    check(info is not None, "the system information window opens from the toolbar")
    if info is None:
        return
    user = find(info, "Logged in User", pyatspi.ROLE_TEXT, timeout=5)
    check(user is not None and user.queryText().getText(0, -1) == "DEMO - Demo User",
          "it shows the signed-in user")
    shot("system-information")
    viewer = press_for_dialog(app, find(info, "View Params & Access Settngs", pyatspi.ROLE_PUSH_BUTTON),
                              "System Parameter & Access Codes")
    check(viewer is not None, "the parameter and access viewer opens")
    if viewer is not None:
        shot("viewer")
        save = press_for_dialog(app, find(viewer, "Export", pyatspi.ROLE_PUSH_BUTTON), "Export Grid to Excel")
        check(save is not None, "Export opens the save window")
        if save is not None:
            target = os.path.join(out, "viewer-parameters.xlsx")
            if os.path.exists(target):
                os.remove(target)
            name = find_first(save, lambda n: n is not None and n.getRole() == pyatspi.ROLE_TEXT and
                                          n.getState().contains(pyatspi.STATE_EDITABLE) and
                                          n.name.startswith("File name"))
            set_text(name, target)
            press(find(save, "Save", pyatspi.ROLE_PUSH_BUTTON))
            end = time.time() + 15
            while not os.path.exists(target) and time.time() < end:
                time.sleep(0.2)
            rows = subprocess.run(["/usr/bin/python3", "-c",
                                   "import openpyxl,sys; s=openpyxl.load_workbook(sys.argv[1]).worksheets[0];"
                                   "print(s.max_row); print([c.value for c in s[1]])", target],
                                  capture_output=True, text=True).stdout.split("\n")
            check(len(rows) > 1 and rows[1] == "['Mod', 'No.', 'Value', 'Name']" and int(rows[0] or 0) > 1,
                  "the exported workbook holds the parameter grid (%s)" % rows[:2])
        press(find(viewer, "Close", pyatspi.ROLE_PUSH_BUTTON))
    press(find(info, "Close", pyatspi.ROLE_PUSH_BUTTON))



def change_branch(app):
    """A click on the company bar (what Alt-F12 also does) opens the branch change; the demo user
    moves to the second branch and the company bar shows it."""
    company = find(app, "Quorvel Demo Company", pyatspi.ROLE_LABEL)
    change = None
    if company is not None:
        x, y, w, h = company.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "1"], check=False)
        change = find(app, "Change Default Branch", pyatspi.ROLE_DIALOG)
    check(change is not None, "a click on the company bar opens the branch change window")
    if change is None:
        shot("branch-change-missing")
        return
    shot("branch-change")
    # The branch list (a combo box reads as its current entry): open it and click the second branch.
    lists = find_all(change, lambda n: n is not None and n.getRole() == pyatspi.ROLE_COMBO_BOX)
    branches = lists[-1] if lists else None
    item = None
    if branches is not None:
        actions = branches.queryAction()
        actions.doAction([actions.getName(i) for i in range(actions.nActions)].index("ShowMenu"))
        item = find(branches, "JHB - Johannesburg", pyatspi.ROLE_LIST_ITEM, timeout=5)
    if item is not None:
        time.sleep(0.5)
        x, y, w, h = item.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "1"], check=False)
        time.sleep(0.5)
    check(branches is not None and branches.name == "JHB - Johannesburg", "the second branch is chosen in the list")
    shot("branch-change-chosen")
    press(find(change, "Select Branch", pyatspi.ROLE_PUSH_BUTTON))
    moved = wait_for_text(app, lambda t: t == "Johannesburg Branch", timeout=15)
    check(moved is not None, "the company bar shows the new branch")
    shot("main-window-other-branch")


program = start(qrvtsh, workspace)
try:
    app = application(program.pid)
    user = find(app, "User Code", pyatspi.ROLE_TEXT)
    password = find(app, "Password", pyatspi.ROLE_PASSWORD_TEXT) or find(app, "Password", pyatspi.ROLE_TEXT)
    ok = find(app, "OK", pyatspi.ROLE_PUSH_BUTTON)
    check(user is not None and password is not None and ok is not None, "sign-in window fields found by name")
    label = find(app, "Select Company", pyatspi.ROLE_LABEL)
    labelled = [r.getTarget(0) for r in (label.getRelationSet() if label else [])
                if r.getRelationType() == pyatspi.RELATION_LABEL_FOR]
    check(bool(labelled) and labelled[0].getRole() == pyatspi.ROLE_COMBO_BOX and labelled[0].name == "Quorvel Demo",
          "the database list is labelled 'Select Company' and shows the demo entry")
    shot("signin")

    set_text(user, "DEMO")
    set_text(password, "WRONG")
    press(ok)
    # The wrong password is told in a message box, then on the status bar.
    box = find(app, "Password is INVALID", None, timeout=60)
    check(box is not None, "a wrong password is told in a box 'Password is INVALID'")
    shot("signin-wrong-password")
    alert = pyatspi.findAncestor(box, lambda n: n is not None and n.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG))
    if alert is not None:
        press(find(alert, "OK", pyatspi.ROLE_PUSH_BUTTON, timeout=2))
    refusal = wait_for_text(app, lambda t: t == "Password INVALID", timeout=60)
    check(refusal is not None, "then the status bar shows 'Password INVALID'")
    shot("signin-refused")

    set_text(password, "DEMO")
    press(find(app, "OK", pyatspi.ROLE_PUSH_BUTTON))
    user_panel = wait_for_text(app, lambda t: t.startswith("User : "), timeout=180)
    time.sleep(1.0)
    shot("main-window")
    shown = texts(app)
    check(user_panel == "User : DEMO", "the bottom bar shows the user (%s)" % user_panel)
    for expected in ["QRV", "Quorvel Demo Company", "HQ", "Head Office", "Database : db/main.db"]:
        check(expected in shown, "the status bars show %r" % expected)
    check(any(t.startswith("Version  :   ") and len(t) > len("Version  :   ") for t in shown), "version shown")
    check(any(t.startswith("Period : ") and t != "Period : 0" for t in shown), "period shown")

    change_branch(app)
    open_windows(app)
finally:
    stop(program)

print("%d passed, %d failed" % (0 if failures else 1, len(failures)))
sys.exit(1 if failures else 0)
