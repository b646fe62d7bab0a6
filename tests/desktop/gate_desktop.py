"""A start that cannot finish, as a user meets it: the suite hands over a database record id that is
no number (qrvTSH NOBODY wrong abc). The error is shown, and the main window stays without a
session: it says why, the register's key (Alt+2) and the menu commands open nothing, and the
sign-in is offered again; signed in from there, the same key opens the register. The hand-over
password is no longer readable in the process's command line. Screenshots go to the output
folder."""
import os
import subprocess
import sys
import time

import pyatspi

from desktop_driver import (application, check, find, finish, keys, press, press_for_dialog, screenshot, set_text, stop, texts,
                            wait_for_text, window)

qrvtsh, workspace, out = sys.argv[1:4]
HANDED_OVER_PASSWORD = "wrongpassword"


def shot(name):
    screenshot(out, "gate-" + name)


def register_open(main, timeout):
    return find(main, "Quorvel Licensed Customers", pyatspi.ROLE_TABLE, showing=True, timeout=timeout) is not None


def enabled(node):
    states = node.getState()
    return states.contains(pyatspi.STATE_ENABLED) or states.contains(pyatspi.STATE_SENSITIVE)


env = dict(os.environ, QRV_HOME=workspace, QRV_ROOT=workspace, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
           QT_ACCESSIBILITY="1")
program = subprocess.Popen([qrvtsh, "NOBODY", HANDED_OVER_PASSWORD, "abc"], env=env)
try:
    app = application(program.pid)
    with open("/proc/%d/cmdline" % program.pid, "rb") as f:
        arguments = f.read().split(b"\0")
    check(HANDED_OVER_PASSWORD.encode() not in arguments and b"x" * len(HANDED_OVER_PASSWORD) in arguments,
          "the handed-over password is not in the process's command line (%s)" % arguments)

    box = window(app, "Error", timeout=60)
    check(box is not None, "the record id that is no number is reported in an error box titled 'Error'")
    if box is not None:
        check(wait_for_text(box, lambda t: "'abc' is not a valid integer value" in t, timeout=10) is not None,
              "it names the value")
        shot("1-error")
        press(find(box, "OK", pyatspi.ROLE_PUSH_BUTTON))

    main = window(app, "QUORVEL : Time Sheets", timeout=60)
    check(main is not None, "the main window stays open")
    check(find(main, "Not signed in", pyatspi.ROLE_LABEL, showing=True, timeout=20) is not None,
          "its working area says it is not signed in")
    reason = wait_for_text(main, lambda t: "is not a number" in t, timeout=10)
    check(reason is not None and "'abc'" in reason, "and why (%s)" % reason)
    sign_in = find(main, "Sign In", pyatspi.ROLE_PUSH_BUTTON, showing=True, timeout=10)
    check(sign_in is not None and enabled(sign_in), "it offers to sign in again")
    time.sleep(0.5)
    shot("2-no-session")

    keys(program.pid, "alt+2")
    keys(program.pid, "alt+1")
    check(not register_open(main, 3), "Alt+2 does not open the register")
    for name in ("Quorvel Licnesed Servers", "Task Logging"):
        item = find(main, name, pyatspi.ROLE_MENU_ITEM, timeout=10)
        check(item is not None and not enabled(item), "the menu command '%s' is not available" % name)
        if item is not None:
            try:
                press(item)
            except Exception:
                pass
    time.sleep(1)
    check(not register_open(main, 2), "the menu command does not open the register")
    check(find(main, "QUORVEL : Time Sheets", pyatspi.ROLE_INTERNAL_FRAME, timeout=2) is None,
          "nor the time logging window")
    check(window(app, "Customers Servers", timeout=1) is None, "no register window is open")

    # Signed in from the window: the gate opens.
    signin = press_for_dialog(app, sign_in, "QUORVEL : Time Sheets") if sign_in is not None else None
    user = find(app, "User Code", pyatspi.ROLE_TEXT, timeout=30)
    check(user is not None, "Sign In opens the sign-in window")
    if user is not None:
        set_text(user, "DEMO")
        set_text(find(app, "Password", pyatspi.ROLE_PASSWORD_TEXT) or find(app, "Password", pyatspi.ROLE_TEXT), "DEMO")
        press(find(app, "OK", pyatspi.ROLE_PUSH_BUTTON))
        check(find(main, "User : DEMO", pyatspi.ROLE_LABEL, timeout=60) is not None, "signed in as DEMO")
        time.sleep(1.5)  # the time logging window opens by itself half a second after the sign-in
        shot("3-signed-in")
        keys(program.pid, "alt+2")
        check(register_open(main, 20), "now Alt+2 opens the register")
        shot("4-register")
finally:
    stop(program)
finish()
