"""Time Reports from the sign-in on: Alt+4 opens the window, found by its accessible name; the period
list is set to last month and the grouping to customer; Run Report (F5) reads the report off the
user's thread; the table shows the customers with their total and the chart is there; Export writes
the .xlsx through the save window and its total is read back with openpyxl and compared with a
direct sum on the workspace's database. Screenshots of each step go to the output folder."""
import datetime
import os
import subprocess
import sys
import time

import pyatspi

import desktop_driver
from desktop_driver import check, find, find_first, focus_window, labelled, press, press_for_dialog, set_text
from desktop_driver import type_keys as keys

qrvtsh, workspace, out = sys.argv[1:4]


def screenshot(name):
    desktop_driver.screenshot(out, name)


def main_database(query, parameters=()):
    return desktop_driver.main_database(workspace, query, parameters)


def choose(app, label, entry):
    """Picks an entry of a drop-down list found through its label."""
    node = labelled(app, label)
    check(node is not None and node.getRole() == pyatspi.ROLE_COMBO_BOX, "the list %r is found by its label" % label)
    if node is None:
        return
    if node.name == entry:
        return
    node.queryComponent().grabFocus()
    time.sleep(0.2)
    for _ in range(12):
        keys("Up")
        time.sleep(0.1)
    for _ in range(12):
        if node.name == entry:
            break
        keys("Down")
        time.sleep(0.2)
    check(node.name == entry, "the list %r shows %r (%r)" % (label, entry, node.name))


def last_month():
    first = datetime.date.today().replace(day=1)
    end = first - datetime.timedelta(days=1)
    return end.replace(day=1).strftime("%Y/%m/%d"), end.strftime("%Y/%m/%d")


program = desktop_driver.start(qrvtsh, workspace)
try:
    app = desktop_driver.application(program.pid)
    desktop_driver.sign_in(app, "DEMO", "DEMO")
    check(find(app, "QUORVEL : Time Logging", None, timeout=60) is not None, "the time logging window opens")
    time.sleep(1.0)
    focus_window(program.pid)
    keys("alt+4")
    window = find(app, "QUORVEL : Time Reports", None, timeout=30)
    check(window is not None, "Alt+4 opens Time Reports, found by its name")
    time.sleep(1.0)
    choose(app, "Period", "Last month")
    choose(app, "Group By", "Customer")
    screenshot("time-reports-choices")

    press(find(app, "Run Report", pyatspi.ROLE_PUSH_BUTTON))
    table = find(app, "Report Table", pyatspi.ROLE_TABLE, timeout=30)
    check(table is not None, "the report's table is found by its name")
    rows = []
    end = time.time() + 60
    while time.time() < end:
        rows = desktop_driver.cells(table)
        if rows and rows[-1] and rows[-1][0] == "Total":
            break
        time.sleep(0.5)
    check(bool(rows) and rows[-1][0] == "Total", "the report arrives with its total row (%r)" % rows[-1:])
    chart = find(app, "Report Chart", None, timeout=10)
    check(chart is not None and chart.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).width > 200,
          "the chart is beside the table")
    screenshot("time-reports-last-month-by-customer")

    first, last = last_month()
    expected = main_database("SELECT COUNT(*), SUM(Hours) FROM SVMTimeSheet WHERE CO = 'QRV' AND Branch = 'HQ' "
                             "AND DateStarted >= ? AND DateStarted <= ?", (first, last))[0]
    shown_tasks, shown_hours = int(rows[-1][1]), float(rows[-1][2])
    check(shown_tasks == int(expected[0]) and abs(shown_hours - float(expected[1] or 0)) < 0.005,
          "the table's total (%d tasks, %.2f hours) is the database's (%s)" % (shown_tasks, shown_hours, expected))

    save = press_for_dialog(app, find(app, "Export Report", pyatspi.ROLE_PUSH_BUTTON), "Export Report")
    check(save is not None, "Export opens the save window")
    if save is not None:
        target = os.path.join(out, "time-report-last-month.xlsx")
        if os.path.exists(target):
            os.remove(target)
        name = find_first(save, lambda n: n is not None and n.getRole() == pyatspi.ROLE_TEXT and
                                      n.getState().contains(pyatspi.STATE_EDITABLE) and n.name.startswith("File name"))
        set_text(name, target)
        press(find(save, "Save", pyatspi.ROLE_PUSH_BUTTON))
        end = time.time() + 15
        while not os.path.exists(target) and time.time() < end:
            time.sleep(0.2)
        back = subprocess.run(["/usr/bin/python3", "-c",
                               "import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1])['Time Report'];"
                               "t=[r for r in ws.iter_rows(values_only=True) if r[0]=='Total'][0];"
                               "print(t[1], t[2], len(ws._charts))", target],
                              capture_output=True, text=True).stdout.split()
        check(len(back) == 3 and int(back[0]) == shown_tasks and abs(float(back[1]) - shown_hours) < 0.005
              and back[2] == "1", "the workbook holds the total as numbers and the chart (%r)" % back)
    screenshot("time-reports-exported")
finally:
    desktop_driver.stop(program)
desktop_driver.finish()
