"""The installation register as a user works with it: sign in, open the register from the menu,
find a customer by name, open its servers, change the first server's description and save it; then
read the register database to see the change stored. Then the one search: Ctrl+Shift+R, part of a
database name typed, Enter on the hit opens the database, its password is shown on request and the
audit trail holds the reveal (and nothing anywhere holds the password but the register itself). Controls are found by their accessible names;
keys that open a modal window are typed with xdotool (an accessibility action would wait for the
modal window to close). Screenshots of each step go to the output folder."""
import os
import sqlite3
import subprocess
import sys
import time

import pyatspi

from desktop_driver import (application, cells, check, closed, failures, find, focus_window, keys, main_database,
                            press, press_for_dialog, screenshot, set_text, text_of, type_text, window)

qrvtsh, workspace, out = sys.argv[1:4]
NEW_DESCRIPTION = "Coastal Foods HQ \u2013 \u00fcn\u00efcode 'quoted'"
DB_PASSWORD = "Db#Desk-4711"


def shot(name):
    screenshot(out, "register-" + name)


def stored_description():
    with sqlite3.connect(os.path.join(workspace, "db", "register.db")) as db:
        row = db.execute("SELECT Description FROM ServerMst WHERE CustID = 3 AND ServerID = 1").fetchone()
        return row[0] if row else None


def register_db():
    db = sqlite3.connect(os.path.join(workspace, "db", "register.db"))
    db.create_collation("qrv_ci_as", lambda a, b: (a.lower() > b.lower()) - (a.lower() < b.lower()))
    return db


# The second database of Acme Retail (QUORVEL-2) keeps a password.
with register_db() as db:
    db.execute("UPDATE DatabaseMst SET DBPswd = ?, DBUser = 'sa' WHERE CustID = 1 AND ServerID = 2", (DB_PASSWORD,))


def files_holding(value):
    """The workspace's files that hold `value`, the register's own database left out."""
    holding = []
    for folder, _, names in os.walk(workspace):
        for name in names:
            path = os.path.join(folder, name)
            if name.startswith("register.db"):
                continue
            try:
                with open(path, "rb") as f:
                    if value.encode() in f.read():
                        holding.append(path)
            except OSError:
                pass
    return holding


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
    shot("1-customers")
    names = [row[2] for row in cells(customers)]
    check(names == sorted(names, key=str.lower) and "Coastal Foods" in names,
          "every customer is listed by name (%s)" % names)

    press(find(main, "Name", pyatspi.ROLE_PUSH_BUTTON, showing=True))
    search = find(main, "Name", pyatspi.ROLE_TEXT, showing=True)
    check(search is not None, "the search panel shows a text field labelled 'Name'")
    set_text(search, "coastal")
    shot("2-search")
    press(find(main, "Search", pyatspi.ROLE_PUSH_BUTTON, showing=True))
    time.sleep(0.5)
    found = cells(customers)
    check([row[2] for row in found] == ["Coastal Foods"], "the search finds Coastal Foods (%s)" % found)
    shot("3-found")

    customers.queryComponent().grabFocus()
    keys(program.pid, "Return")  # opens the customer's servers
    servers = window(app, "Customers Servers")
    check(servers is not None, "Enter on the customer opens 'Customers Servers'")
    server_grid = find(servers, "Server Registration", pyatspi.ROLE_TABLE)
    rows = cells(server_grid)
    check(len(rows) == 2 and rows[0][1] == "Coastal Foods head office", "its two servers are listed (%s)" % rows)
    check(rows[0][4] == "10", "the first server's users are the sum of its databases' users (%s)" % rows[0])
    shot("4-servers")

    server_grid.queryComponent().grabFocus()
    keys(program.pid, "F3")  # the server record
    record = window(app, "Server Information")
    check(record is not None, "F3 opens 'Server Information'")
    description = find(record, "Server Description", pyatspi.ROLE_TEXT)
    check(text_of(description) == "Coastal Foods head office", "the record shows the description")
    password = find(record, "Password", pyatspi.ROLE_PASSWORD_TEXT)
    check(password is not None, "the server password is a masked field")
    set_text(description, NEW_DESCRIPTION)
    shot("5-server-record")
    press(find(record, "Save", pyatspi.ROLE_PUSH_BUTTON))
    check(closed(app, "Server Information"), "Save closes the record")
    check(stored_description() == NEW_DESCRIPTION,
          "the register database holds the new description (%r)" % stored_description())
    shot("6-saved")
    keys(program.pid, "Escape")
    check(closed(app, "Customers Servers"), "Esc leaves the servers window")

    # The one search, from anywhere: Ctrl+Shift+R, part of a database name, Enter on the hit.
    focus_window(program.pid)
    keys(program.pid, "ctrl+shift+r")
    find_field = find(main, "Find in Register", pyatspi.ROLE_TEXT, showing=True)
    check(find_field is not None, "the register shows its search field 'Find in Register'")
    check(find_field is not None and find_field.getState().contains(pyatspi.STATE_FOCUSED),
          "Ctrl+Shift+R puts the focus in the search field")
    type_text("orvel-2")
    time.sleep(1.0)
    hits = find(main, "Register Search Results", pyatspi.ROLE_TABLE, showing=True)
    rows = cells(hits) if hits else []
    check([(r[0], r[1], r[2]) for r in rows] ==
          [("Database", "Acme Retail", "QUORVEL-2"), ("Database", "Bright Pharmacies", "QUORVEL-2"),
           ("Database", "Coastal Foods", "QUORVEL-2")],
          "typing finds the three QUORVEL-2 databases with their kind and customer (%s)" % rows)
    shot("7-find")
    keys(program.pid, "Return")
    record = window(app, "Database Information")
    check(record is not None, "Enter opens the first hit's 'Database Information'")
    check(text_of(find(record, "Database Name", pyatspi.ROLE_TEXT)) == "QUORVEL-2" and
          text_of(find(record, "Customer Name", pyatspi.ROLE_TEXT)) == "Acme Retail",
          "the record is Acme Retail's QUORVEL-2")
    password = find(record, "DB Password", pyatspi.ROLE_PASSWORD_TEXT)
    check(password is not None and text_of(password) != DB_PASSWORD, "the password is masked")
    press(find(record, "Show DB Password"))  # a tool button that stays down while the password shows
    time.sleep(0.8)
    shown = find(record, "DB Password", pyatspi.ROLE_TEXT, timeout=5) or password
    check(text_of(shown) == DB_PASSWORD, "Show shows the password")  # the value never goes to the log
    shot("8-revealed")
    audit = main_database(workspace, "SELECT DTOUser, FormCode, FieldName, FieldDesc, LinkCode FROM SYSAudit "
                                     "WHERE Description1 = 'Register Password Reveal'")
    check(len(audit) == 1 and audit[0][:4] == ["DEMO", "TSH203", "DBPswd", "Password shown"] and
          audit[0][4].startswith("DatabaseMst "), "the audit trail holds the reveal (%s)" % audit)
    seen = press_for_dialog(app, find(record, "Who Saw This", pyatspi.ROLE_PUSH_BUTTON),
                            "Who saw the passwords of Database QUORVEL-2")
    check(seen is not None, "'Who Saw This' opens the record's reveals")
    if seen is not None:
        reveals = cells(find(seen, "Who saw the passwords of Database QUORVEL-2", pyatspi.ROLE_TABLE))
        check(len(reveals) == 1 and "DEMO" in reveals[0] and "Password shown" in reveals[0],
              "it lists DEMO's reveal (%s)" % reveals)
        shot("9-who-saw")
        press(find(seen, "Close", pyatspi.ROLE_PUSH_BUTTON))
        time.sleep(0.5)
    focus_window(program.pid)
    keys(program.pid, "Escape")
    check(closed(app, "Database Information"), "Esc leaves the database record")
    check(files_holding(DB_PASSWORD) == [], "no file but the register holds the password (%s)"
          % files_holding(DB_PASSWORD))
finally:
    program.terminate()
    try:
        program.wait(10)
    except subprocess.TimeoutExpired:
        program.kill()

print("%d failed" % len(failures))
sys.exit(1 if failures else 0)
