"""My Week from the sign-in on: the window opens with its key (Alt+3) and is found by its accessible
name; hours are typed into an empty working day of the week before with the keyboard, Enter saves, the
description prompt is answered; the task is in SVMTimeSheet and the week's total counts it.
Screenshots of each step go to the output folder."""
import sys
import time

import pyatspi

import desktop_driver
from desktop_driver import check, click, find, focus_window, text_of, type_text
from desktop_driver import type_keys as keys

qrvtsh, workspace, out = sys.argv[1:4]
NOTES = "Week grid follow-up call"
FIRST_DAY, TOTAL = 7, 14  # the grid's Monday and total columns


def screenshot(name):
    desktop_driver.screenshot(out, name)


def main_database(query, parameters=()):
    return desktop_driver.main_database(workspace, query, parameters)


def hours(text):
    return float(text) if text else 0.0


program = desktop_driver.start(qrvtsh, workspace)
try:
    app = desktop_driver.application(program.pid)
    desktop_driver.sign_in(app, "DEMO", "DEMO")
    check(find(app, "QUORVEL : Time Logging", None, timeout=60) is not None, "the time logging window opens")
    time.sleep(1.0)
    focus_window(program.pid)
    keys("alt+3")
    check(find(app, "QUORVEL : My Week", None, timeout=30) is not None, "Alt+3 opens My Week, found by its name")
    table = find(app, "Week Hours", pyatspi.ROLE_TABLE, timeout=30)
    check(table is not None, "the week's grid is found by its name")
    time.sleep(1.0)
    screenshot("my-week-open")

    # The demo's tasks are of the weeks before today's: Ctrl+Left shows the last one.
    keys("ctrl+Left")
    time.sleep(1.0)
    t = table.queryTable()
    rows = t.nRows - 2  # below the week's rows: the day totals and the shortfall
    check(rows > 0, "the demo technician's week before has rows (%d)" % rows)
    empty = [(r, c) for r in range(rows) for c in range(FIRST_DAY, FIRST_DAY + 5) if t.getAccessibleAt(r, c).name == ""]
    check(bool(empty), "a row has an empty working day")
    row, column = empty[0]
    before = hours(t.getAccessibleAt(rows, TOTAL).name)
    count = int(main_database("SELECT COUNT(*) FROM SVMTimeSheet")[0][0])

    click(t.getAccessibleAt(row, column))
    type_text("1h30")
    keys("Return")
    prompt = find(app, "Task Description", pyatspi.ROLE_TEXT, timeout=20, showing=True)
    check(prompt is not None, "a prompt asks for the new task's description")
    screenshot("my-week-prompt")
    keys("ctrl+a")
    type_text(NOTES)
    keys("Return")
    time.sleep(1.5)
    screenshot("my-week-saved")

    stored = main_database("SELECT Hours, Account FROM SVMTimeSheet WHERE Notes = ?", (NOTES,))
    check(len(stored) == 1 and stored[0][0] == "1.5", "the task is in SVMTimeSheet with 1.5 hours (%s)" % stored)
    check(int(main_database("SELECT COUNT(*) FROM SVMTimeSheet")[0][0]) == count + 1, "one task was added")
    table = find(app, "Week Hours", pyatspi.ROLE_TABLE, timeout=10)
    t = table.queryTable()
    after = hours(t.getAccessibleAt(t.nRows - 2, TOTAL).name)
    check(abs(after - before - 1.5) < 1e-9, "the week total counts it (%s, then %s)" % (before, after))
    check(t.getAccessibleAt(row, column).name == "1.5", "the cell shows the hours")
finally:
    desktop_driver.stop(program)

desktop_driver.finish()
