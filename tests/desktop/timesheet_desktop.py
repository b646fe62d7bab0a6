"""Logging a task as a technician does, from the sign-in on: the time logging window opens by
itself; the account, billing code, category, hours and description are entered through the fields
found by their accessible names, with the keyboard; F10 saves; the row appears in the grid and in
SVMTimeSheet, and the day total counts it. Then the row is loaded for change with a double click, its
description edited, another row clicked once (which must not replace the description), and F10
stores the loaded row as edited. Screenshots of each step go to the output folder."""
import sys
import time

import pyatspi

import desktop_driver
from desktop_driver import application, check, click, find, find_first, focus, focus_window, labelled, text_of, type_text
from desktop_driver import type_keys as keys

qrvtsh, workspace, out = sys.argv[1:4]
NOTES = "Installed the new printer; O'Brien's desk"


def screenshot(name):
    desktop_driver.screenshot(out, name)


def main_database(query, parameters=()):
    return desktop_driver.main_database(workspace, query, parameters)


def field(app, name, role):
    node = find(app, name, role)
    check(node is not None, "the field %r is found by its name" % name)
    return node


def drop_down(app, label):
    node = labelled(app, label)
    check(node is not None and node.getRole() == pyatspi.ROLE_COMBO_BOX, "the list %r is found by its label" % label)
    named = find(app, label, pyatspi.ROLE_COMBO_BOX, timeout=5)
    check(named is not None, "the list %r is found by its name too" % label)
    return node


def grid_cell(table, row, column=0):
    return table.queryTable().getAccessibleAt(row, column)


program = desktop_driver.start(qrvtsh, workspace)
try:
    app = application(program.pid)
    desktop_driver.sign_in(app, "DEMO", "DEMO")
    window = find(app, "QUORVEL : Time Logging", None, timeout=60)
    check(window is not None, "the time logging window opens by itself after the sign-in")
    account = field(app, "Customer Account", pyatspi.ROLE_TEXT)
    time.sleep(1.0)
    screenshot("time-logging-idle")
    focus_window(program.pid)

    # The account, with Enter: the entry form opens.
    focus(account)
    type_text("d00001")
    keys("Return")
    name = find(app, "Customer Name", pyatspi.ROLE_TEXT)
    check(name is not None and text_of(name) == "Durban Motors 1", "Enter accepts the account and shows its name")
    check(text_of(account) == "D00001", "the account is shown in upper case")

    # From the technician list on with the keyboard only: Tab and Enter move on, the arrow keys choose.
    keys("Tab", "Tab", "Tab", "Tab")  # task date, ticket, Monday task, hours
    hours = drop_down(app, "Hours")
    keys("Down", "Return")  # 01 - hour
    keys("Down", "Down", "Tab")  # 30 - Mins
    keys("Down", "Return")  # line of business DEV
    keys("Down", "Return")  # category CODE
    keys("Down", "Down", "Down", "Return")  # billing code STD (after AH, NC)
    keys("Tab", "Tab", "Tab")  # contact, phone, project
    type_text(NOTES)
    check(text_of(field(app, "Task Description", pyatspi.ROLE_TEXT)) == NOTES, "the description is typed")
    for label, shown in [("Hours", "01 - hour"), ("Minutes", "30 - Mins"), ("Line of business", "DEV - Development"),
                         ("Job Category", "CODE"), ("Billing Code", "STD")]:
        node = drop_down(app, label)
        value = text_of(node) if node is not None else None
        check(node is not None and node.name == label and value == shown,
              "%s is named by its label and shows %r (%s: %s)" % (label, shown, node and node.name, value))
    screenshot("time-logging-entry")
    keys("F10")
    time.sleep(1.0)
    screenshot("time-logging-saved")

    rows = main_database("SELECT Account, BillCode, Category, LOB, Hours, DateStarted FROM SVMTimeSheet "
                         "WHERE Notes = ?", (NOTES,))
    check(len(rows) == 1, "one row was stored in SVMTimeSheet (%d)" % len(rows))
    stored = rows[0] if rows else []
    check(stored[:5] == ["D00001", "STD", "CODE", "DEV", "1.5"], "it holds the account, codes and hours (%s)" % stored[:5])
    today = stored[5] if len(stored) > 5 else ""
    check(text_of(account) == "", "the form is cleared for the next task")

    # The cleared form starts the next task on the current day: past midnight it totals the new day.
    prefix = "Total Hours Logged to "
    total = find_first(app, lambda n: n is not None and n.getRole() == pyatspi.ROLE_TEXT and
                       n.name.startswith(prefix))
    shown_day = total.name[len(prefix):] if total is not None else None
    if shown_day is not None and today and shown_day > today:
        print("ok   the day turned over during the test (%s, then %s): the day total is not compared" %
              (today, shown_day))
    else:
        check(total is not None and shown_day == today and text_of(total) == "1.50",
              "the day total counts the task (%s: %s)" % (shown_day, text_of(total) if total else None))
    table = find(app, "Logged Tasks", pyatspi.ROLE_TABLE)
    cells = []
    if table is not None:
        t = table.queryTable()
        for column in range(t.nColumns):
            cell = t.getAccessibleAt(0, column)
            cells.append(cell.name if cell else "")
    check(NOTES in cells and "D00001" in cells, "the grid shows the task first (%s)" % cells[:8])

    # The row is loaded for change with a double click; its description is edited.
    recid = main_database("SELECT RecID FROM SVMTimeSheet WHERE Notes = ?", (NOTES,))[0][0]
    before = main_database("SELECT RecID, Notes FROM SVMTimeSheet ORDER BY RecID")
    focus_window(program.pid)
    click(grid_cell(table, 0), double=True)
    check(find(app, "SAVE UPDATE", pyatspi.ROLE_PUSH_BUTTON, timeout=10, showing=True) is not None,
          "a double click loads the row for change")
    description = field(app, "Task Description", pyatspi.ROLE_TEXT)
    check(text_of(description) == NOTES, "the loaded row's description is shown (%r)" % text_of(description))
    edited = NOTES + " - toner replaced too"
    focus(description)
    keys("ctrl+End")
    type_text(" - toner replaced too")
    check(text_of(description) == edited, "the description is edited (%r)" % text_of(description))

    # A single click on another row shows that row's day but leaves the description being edited alone.
    click(grid_cell(table, 1))
    time.sleep(0.5)
    check(text_of(description) == edited,
          "a click on another row keeps the description being edited (%r)" % text_of(description))
    screenshot("time-logging-update-after-click")
    focus_window(program.pid)
    keys("F10")
    time.sleep(1.0)
    screenshot("time-logging-update-saved")
    after = main_database("SELECT RecID, Notes FROM SVMTimeSheet ORDER BY RecID")
    changed = [a for a, b in zip(after, before) if a != b]
    check(len(after) == len(before), "the change adds no row (%d, then %d)" % (len(before), len(after)))
    check(changed == [[recid, edited]], "F10 stores the loaded row as edited, and no other (%s)" % changed)
finally:
    desktop_driver.stop(program)

desktop_driver.finish()
