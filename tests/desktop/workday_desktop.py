"""A technician's day on a large screen: after the sign-in the time logging window fills the main
window, its grid of logged tasks shows the demo's week (at least 15 rows on a 1600x1000 screen at
100%), a task is logged in the head office branch, the branch is switched to Johannesburg with
Alt+F12, and the open window follows it: its lists hold that branch's codes and the next task is
stored in that branch. On the way each window met is grabbed to a PNG (the test runs once at 100%
and once at QT_SCALE_FACTOR=1.5, the screenshots named by the scale)."""
import os
import sys
import time

import pyatspi

import desktop_driver
from desktop_driver import (application, check, find, focus, focus_window, labelled, press_for_dialog, text_of,
                            type_text, window)
from desktop_driver import type_keys as keys

qrvtsh, workspace, out = sys.argv[1:4]
SCALE = os.environ.get("QT_SCALE_FACTOR", "1")
TAG = "100" if SCALE in ("", "1") else str(int(float(SCALE) * 100))


def screenshot(name):
    desktop_driver.screenshot(out, "workday-%s-%s" % (TAG, name))


def main_database(query, parameters=()):
    return desktop_driver.main_database(workspace, query, parameters)


def extents(node):
    return node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def rows_in_view(table):
    """The grid's rows whose first cell lies wholly inside the grid on screen."""
    box = extents(table)
    t = table.queryTable()
    shown = 0
    for row in range(t.nRows):
        cell = t.getAccessibleAt(row, 0)
        if cell is None:
            continue
        c = extents(cell)
        if c.height > 0 and c.y >= box.y and c.y + c.height <= box.y + box.height:
            shown += 1
    return shown


def list_entries(combo):
    """The entries of a drop-down list, read through its list child (the first column where the
    list is a table of code and description)."""
    table = desktop_driver.find_first(combo, lambda n: n is not None and n.getRole() == pyatspi.ROLE_TABLE)
    if table is not None:
        t = table.queryTable()
        return [t.getAccessibleAt(r, 0).name for r in range(t.nRows)]
    entries = []
    desktop_driver.find_all(combo, lambda n: n is not None and n.getRole() == pyatspi.ROLE_LIST_ITEM and
                            (entries.append(n.name) or False))
    return entries


def log_task(app, account, notes, billing_downs):
    """The keyboard path of a task: the account with Enter, one hour, the first line of business and
    category, the billing code `billing_downs` entries down, the description, F10."""
    field = find(app, "Customer Account", pyatspi.ROLE_TEXT)
    focus(field)
    type_text(account)
    keys("Return")
    time.sleep(0.5)
    keys("Tab", "Tab", "Tab", "Tab")  # task date, ticket, Monday task, hours
    keys("Down", "Return")  # 01 - hour
    keys("Tab")  # minutes
    keys("Down", "Return")  # the first line of business
    keys("Down", "Return")  # the first category
    keys(*(["Down"] * billing_downs + ["Return"]))
    keys("Tab", "Tab", "Tab")  # contact, phone, project
    type_text(notes)
    keys("F10")
    time.sleep(1.5)


program = desktop_driver.start(qrvtsh, workspace)
try:
    app = application(program.pid)
    desktop_driver.sign_in(app, "DEMO", "DEMO")
    logging = find(app, "QUORVEL : Time Logging", None, timeout=60)
    check(logging is not None, "the time logging window opens by itself after the sign-in")
    table = find(app, "Logged Tasks", pyatspi.ROLE_TABLE, timeout=30)
    check(table is not None, "the grid of logged tasks is found by its name")
    time.sleep(1.5)
    screenshot("time-logging")
    focus_window(program.pid)

    main = [w for w in app if w is not None and w.name.startswith("QUORVEL : Time Sheets")]
    if logging is not None and main:
        outer, inner = extents(main[0]), extents(logging)
        check(inner.width >= outer.width * 0.9 and inner.height >= outer.height * 0.6,
              "the time logging window fills the main window (%dx%d in %dx%d)" %
              (inner.width, inner.height, outer.width, outer.height))
    if table is not None:
        stored = int(main_database("SELECT COUNT(*) FROM SVMTimeSheet WHERE Branch = 'HQ' AND TechCode IN "
                                   "(SELECT TechCode FROM SVMTechMaster WHERE Branch = 'HQ' AND "
                                   "QuorvelUserCode = 'DEMO')")[0][0])
        shown = rows_in_view(table)
        if TAG == "100":
            check(shown >= 15, "the grid shows at least 15 rows of the demo's week on a 1600x1000 screen (%d of %d)" %
                  (shown, stored))
        else:
            # At 150% the screen is 1067x667 of the program's own pixels: the form keeps its size and
            # the grid below it keeps what is left, a scrolling list of a few rows.
            check(shown >= 2, "at %s%% the grid below the form still shows rows (%d of %d)" % (TAG, shown, stored))

    # A task in the head office branch.
    hq_notes = "Head office visit at %s%%" % TAG
    log_task(app, "d00001", hq_notes, 1)
    hq = main_database("SELECT Branch, Account FROM SVMTimeSheet WHERE Notes = ?", (hq_notes,))
    check(hq == [["HQ", "D00001"]], "F10 stores the task in the head office branch (%s)" % hq)
    screenshot("time-logging-saved-hq")

    # Alt+F12: the branch window; Johannesburg is chosen and selected.
    focus_window(program.pid)
    keys("alt+F12")
    change = window(app, "Change Default Branch", timeout=30)
    check(change is not None, "Alt+F12 opens the branch window")
    if change is not None:
        time.sleep(1.0)
        screenshot("branch-window")
        branch = labelled(change, "Select Branch", timeout=10)
        entries = list_entries(branch) if branch is not None else []
        target = [e for e in entries if e.startswith("JHB")]
        if check(bool(target), "the branch list offers Johannesburg (%s)" % entries):
            # The window opens on the company list; Tab reaches the branch list, whose arrow keys move
            # from the current branch to Johannesburg, and Enter selects it.
            current = [e for e in entries if e.startswith("HQ")]
            steps = entries.index(target[0]) - (entries.index(current[0]) if current else -1)
            keys(*(["Tab"] + ["Down"] * steps + ["Return"]))
            time.sleep(2.0)
    check(desktop_driver.closed(app, "Change Default Branch"), "the branch window closes on the choice")
    bars = []
    desktop_driver.find_all(app, lambda n: n is not None and n.name and "JHB" in n.name and (bars.append(n.name) or False))
    check(bool(bars), "the main window shows the new branch (%s)" % bars[:3])
    screenshot("time-logging-jhb")

    # The open window follows the branch: its billing-code list holds Johannesburg's codes.
    billing = labelled(app, "Billing Code")
    codes = [e for e in list_entries(billing) if e.strip()] if billing is not None else []
    jhb_codes = [r[0] for r in main_database("SELECT DISTINCT BillCode FROM SVMTechBillCodes WHERE Branch = 'JHB' AND TechCode IN "
                                                 "(SELECT TechCode FROM SVMTechMaster WHERE Branch = 'JHB' AND "
                                                 "QuorvelUserCode = 'DEMO')")]
    check(bool(codes) and bool(jhb_codes) and all(c.split(" ")[0] in jhb_codes for c in codes),
          "the billing codes are Johannesburg's (%s; stored %s)" % (codes, jhb_codes))

    jhb_notes = "Johannesburg call-out at %s%%" % TAG
    focus_window(program.pid)
    log_task(app, "d00001", jhb_notes, 1)
    jhb = main_database("SELECT Branch, Account FROM SVMTimeSheet WHERE Notes = ?", (jhb_notes,))
    check(jhb == [["JHB", "D00001"]], "the next task is stored in the Johannesburg branch (%s)" % jhb)
    screenshot("time-logging-saved-jhb")

    # The other windows of the day, each grabbed: the debtor search and the contacts.
    browse = find(app, "Browse Customer Accounts", pyatspi.ROLE_PUSH_BUTTON, timeout=5)
    if check(browse is not None, "the account's browse button is found by its name"):
        debtors = press_for_dialog(app, browse, "Select a Debtor")
        check(debtors is not None, "the browse button opens the debtor search")
        time.sleep(1.0)
        screenshot("debtor-selection")
        keys("Escape")
        time.sleep(0.5)
finally:
    desktop_driver.stop(program)

desktop_driver.finish()
