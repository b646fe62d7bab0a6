"""The installation register as a user works with it: sign in, open the register from the menu,
find a customer by name, open its servers, change the first server's description and save it; then
read the register database to see the change stored. Controls are found by their accessible names;
keys that open a modal window are typed with xdotool (an accessibility action would wait for the
modal window to close). Screenshots of each step go to the output folder."""
import os
import sqlite3
import subprocess
import sys
import time

import pyatspi

qrvtsh, workspace, out = sys.argv[1:4]
failures = []
NEW_DESCRIPTION = "Coastal Foods HQ \u2013 \u00fcn\u00efcode 'quoted'"


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def screenshot(name):
    subprocess.run(["import", "-window", "root", os.path.join(out, "register-" + name + ".png")], check=False)


def application(pid, timeout=20):
    end = time.time() + timeout
    while time.time() < end:
        for app in pyatspi.Registry.getDesktop(0):
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        time.sleep(0.2)
    raise SystemExit("the program never appeared on the accessibility bus")


def find(root, name, role=None, timeout=15, showing=False):
    """The first node below root with this accessible name (and role), waiting for it to appear."""
    end = time.time() + timeout
    while time.time() < end:
        hit = pyatspi.findDescendant(
            root, lambda n: n is not None and n.name == name and (role is None or n.getRole() == role) and
            (not showing or n.getState().contains(pyatspi.STATE_SHOWING)))
        if hit is not None:
            return hit
        time.sleep(0.2)
    return None


def window(app, title, timeout=15):
    """A top-level window or dialog of the program by its title."""
    end = time.time() + timeout
    while time.time() < end:
        for w in app:
            if w is not None and w.name == title:
                return w
        time.sleep(0.2)
    return None


def set_text(node, text):
    node.queryEditableText().setTextContents(text)


def text_of(node):
    t = node.queryText()
    return t.getText(0, t.characterCount)


def press(node):
    node.queryAction().doAction(0)


def keys(pid, *names):
    """Types keys into the program's focused window."""
    ids = subprocess.run(["xdotool", "search", "--pid", str(pid)], capture_output=True, text=True).stdout.split()
    for wid in ids:
        subprocess.run(["xdotool", "windowfocus", "--sync", wid], capture_output=True)
    subprocess.run(["xdotool", "key", "--delay", "80"] + list(names), check=False)


def cells(table):
    """The texts of the table's cells, row by row."""
    t = table.queryTable()
    return [[t.getAccessibleAt(r, c).name for c in range(t.nColumns)] for r in range(t.nRows)]


def stored_description():
    with sqlite3.connect(os.path.join(workspace, "db", "register.db")) as db:
        row = db.execute("SELECT Description FROM ServerMst WHERE CustID = 3 AND ServerID = 1").fetchone()
        return row[0] if row else None


env = dict(os.environ, QRV_HOME=workspace, QRV_ROOT=workspace, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
           QT_ACCESSIBILITY="1")
program = subprocess.Popen([qrvtsh], env=env)
try:
    app = application(program.pid)
    set_text(find(app, "User Code", pyatspi.ROLE_TEXT), "DEMO")
    set_text(find(app, "Password", pyatspi.ROLE_PASSWORD_TEXT) or find(app, "Password", pyatspi.ROLE_TEXT), "DEMO")
    press(find(app, "OK", pyatspi.ROLE_PUSH_BUTTON))
    main = window(app, "QUORVEL : Time Sheets", timeout=60)
    check(main is not None and find(main, "User : DEMO", pyatspi.ROLE_LABEL, timeout=60) is not None,
          "signed in: the main window shows the user")
    time.sleep(1.5)  # the time logging window opens by itself half a second after the sign-in

    item = find(main, "Quorvel Licnesed Servers", pyatspi.ROLE_MENU_ITEM)
    check(item is not None, "the menu offers 'Quorvel Licnesed Servers'")
    press(item)
    customers = find(main, "Quorvel Licensed Customers", pyatspi.ROLE_TABLE, showing=True, timeout=20)
    check(customers is not None, "the register opens with the customer list")
    time.sleep(0.5)
    screenshot("1-customers")
    names = [row[2] for row in cells(customers)]
    check(names == sorted(names, key=str.lower) and "Coastal Foods" in names,
          "every customer is listed by name (%s)" % names)

    press(find(main, "Name", pyatspi.ROLE_PUSH_BUTTON, showing=True))
    search = find(main, "Name", pyatspi.ROLE_TEXT, showing=True)
    check(search is not None, "the search panel shows a text field labelled 'Name'")
    set_text(search, "coastal")
    screenshot("2-search")
    press(find(main, "Search", pyatspi.ROLE_PUSH_BUTTON, showing=True))
    time.sleep(0.5)
    found = cells(customers)
    check([row[2] for row in found] == ["Coastal Foods"], "the search finds Coastal Foods (%s)" % found)
    screenshot("3-found")

    customers.queryComponent().grabFocus()
    keys(program.pid, "Return")  # opens the customer's servers
    servers = window(app, "Customers Servers")
    check(servers is not None, "Enter on the customer opens 'Customers Servers'")
    server_grid = find(servers, "Server Registration", pyatspi.ROLE_TABLE)
    rows = cells(server_grid)
    check(len(rows) == 2 and rows[0][1] == "Coastal Foods head office", "its two servers are listed (%s)" % rows)
    check(rows[0][4] == "10", "the first server's users are the sum of its databases' users (%s)" % rows[0])
    screenshot("4-servers")

    server_grid.queryComponent().grabFocus()
    keys(program.pid, "F3")  # the server record
    record = window(app, "Server Information")
    check(record is not None, "F3 opens 'Server Information'")
    description = find(record, "Server Description", pyatspi.ROLE_TEXT)
    check(text_of(description) == "Coastal Foods head office", "the record shows the description")
    password = find(record, "Password", pyatspi.ROLE_PASSWORD_TEXT)
    check(password is not None, "the server password is a masked field")
    set_text(description, NEW_DESCRIPTION)
    screenshot("5-server-record")
    press(find(record, "Save", pyatspi.ROLE_PUSH_BUTTON))
    time.sleep(1.0)
    check(window(app, "Server Information", timeout=2) is None, "Save closes the record")
    check(stored_description() == NEW_DESCRIPTION,
          "the register database holds the new description (%r)" % stored_description())
    screenshot("6-saved")
    keys(program.pid, "Escape")
    time.sleep(0.5)
    check(window(app, "Customers Servers", timeout=2) is None, "Esc leaves the servers window")
finally:
    program.terminate()
    try:
        program.wait(10)
    except subprocess.TimeoutExpired:
        program.kill()

print("%d failed" % len(failures))
sys.exit(1 if failures else 0)
