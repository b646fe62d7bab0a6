"""The sign-in as a user does it: find the fields of the sign-in window by their accessible names,
type a wrong password and read the refusal in the status bar, then DEMO / DEMO, and read the
session in the main window's status bars. Screenshots of each window go to the output folder."""
import os
import subprocess
import sys
import time

import pyatspi

qrvtsh, workspace, out = sys.argv[1:4]
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def screenshot(name):
    subprocess.run(["import", "-window", "root", os.path.join(out, name + ".png")], check=False)


def application(pid, timeout=90):
    end = time.time() + timeout
    while time.time() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        time.sleep(0.2)
    raise SystemExit("the program never appeared on the accessibility bus")


def find(root, name, role=None, timeout=60):
    """The first node below root with this accessible name (and role), waiting for it to appear."""
    end = time.time() + timeout
    while time.time() < end:
        hit = pyatspi.findDescendant(
            root, lambda n: n is not None and n.name == name and (role is None or n.getRole() == role))
        if hit is not None:
            return hit
        time.sleep(0.2)
    return None


def texts(root):
    """Every label text below root."""
    found = []
    pyatspi.findAllDescendants(root, lambda n: n is not None and n.getRole() == pyatspi.ROLE_LABEL and
                               (found.append(n.name) or False))
    return found


def wait_for_text(root, predicate, timeout=60):
    end = time.time() + timeout
    while time.time() < end:
        hits = [t for t in texts(root) if predicate(t)]
        if hits:
            return hits[0]
        time.sleep(0.2)
    return None


def set_text(node, text):
    node.queryEditableText().setTextContents(text)


def press(node):
    node.queryAction().doAction(0)


env = dict(os.environ, QRV_HOME=workspace, QRV_ROOT=workspace, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
           QT_ACCESSIBILITY="1")
program = subprocess.Popen([qrvtsh], env=env)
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
    screenshot("signin")

    set_text(user, "DEMO")
    set_text(password, "WRONG")
    press(ok)
    # The wrong password is told in a message box, then on the status bar.
    box = find(app, "Password is INVALID", None, timeout=60)
    check(box is not None, "a wrong password is told in a box 'Password is INVALID'")
    screenshot("signin-wrong-password")
    alert = pyatspi.findAncestor(box, lambda n: n is not None and n.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG))
    if alert is not None:
        press(find(alert, "OK", pyatspi.ROLE_PUSH_BUTTON, timeout=2))
    refusal = wait_for_text(app, lambda t: t == "Password INVALID", timeout=60)
    check(refusal is not None, "then the status bar shows 'Password INVALID'")
    screenshot("signin-refused")

    set_text(password, "DEMO")
    press(find(app, "OK", pyatspi.ROLE_PUSH_BUTTON))
    user_panel = wait_for_text(app, lambda t: t.startswith("User : "), timeout=180)
    time.sleep(1.0)
    screenshot("main-window")
    shown = texts(app)
    check(user_panel == "User : DEMO", "the bottom bar shows the user (%s)" % user_panel)
    for expected in ["QRV", "Quorvel Demo Company", "HQ", "Head Office", "Database : db/main.db"]:
        check(expected in shown, "the status bars show %r" % expected)
    check(any(t.startswith("Version  :   ") and len(t) > len("Version  :   ") for t in shown), "version shown")
    check(any(t.startswith("Period : ") and t != "Period : 0" for t in shown), "period shown")
finally:
    program.terminate()
    try:
        program.wait(10)
    except subprocess.TimeoutExpired:
        program.kill()

print("%d passed, %d failed" % (0 if failures else 1, len(failures)))
sys.exit(1 if failures else 0)
