"""What the desktop tests share: finding the program and its controls on the accessibility bus by
accessible name, acting on them, typing keys with xdotool, screenshots and the pass/fail record."""
import os
import sqlite3
import subprocess
import threading
import time

import pyatspi

failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


# A table's children are its cells, each a round trip on the bus: a walk that looks for controls
# passes over them (a grid of a few hundred rows made every look take seconds).
_TABLES = (pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE)


def _walk(node, predicate, found, first, cells):
    try:
        children = list(node)
    except Exception:
        return False
    for child in children:
        if child is None:
            continue
        try:
            hit = predicate(child)
        except Exception:
            hit = False
        if hit:
            found.append(child)
            if first:
                return True
        try:
            table = not cells and child.getRole() in _TABLES
        except Exception:
            continue
        if not table and _walk(child, predicate, found, first, cells):
            return True
    return False


def find_all(root, predicate, cells=False):
    """Every node below root (depth first) that satisfies predicate; table cells only with cells
    (the root's own children are always looked at). The tree changes while windows open and close:
    a node that goes away while it is read is passed over, not an error."""
    found = []
    _walk(root, predicate, found, False, cells)
    return found


def find_first(root, predicate, cells=False):
    found = []
    _walk(root, predicate, found, True, cells)
    return found[0] if found else None


def screenshot(out, name):
    subprocess.run(["import", "-window", "root", os.path.join(out, name + ".png")], check=False)


def application(pid, timeout=90):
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


def find(root, name, role=None, timeout=60, showing=False):
    """The first node below root with this accessible name (and role), waiting for it to appear."""
    end = time.time() + timeout
    while time.time() < end:
        hit = find_first(
            root, lambda n: n is not None and n.name == name and (role is None or n.getRole() == role) and
            (not showing or n.getState().contains(pyatspi.STATE_SHOWING)), cells=role == pyatspi.ROLE_TABLE_CELL)
        if hit is not None:
            return hit
        time.sleep(0.2)
    return None


def window(app, title, timeout=60):
    """A top-level window or dialog of the program by its title; None when it does not show."""
    end = time.time() + timeout
    while time.time() < end:
        for w in app:
            if w is not None and w.name == title:
                return w
        time.sleep(0.2)
    return None


def closed(app, title, timeout=10):
    """Whether the program's top-level window or dialog `title` is gone (or goes within timeout)."""
    end = time.time() + timeout
    while True:
        if all(w is None or w.name != title for w in app):
            return True
        if time.time() >= end:
            return False
        time.sleep(0.2)


def texts(root):
    """Every label text below root."""
    found = []
    find_all(root, lambda n: n is not None and n.getRole() == pyatspi.ROLE_LABEL and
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


def main_database(workspace, query, parameters=()):
    """Rows of a workspace's main database (the embedded default is a SQLite file), read-only, each
    value as text."""
    uri = "file:%s?mode=ro" % os.path.join(workspace, "db", "main.db")
    with sqlite3.connect(uri, uri=True) as db:
        # Text columns carry the program's case-free collation; a plain one is enough for reading.
        db.create_collation("qrv_ci_as", lambda a, b: (a.lower() > b.lower()) - (a.lower() < b.lower()))
        return [[str(v) for v in row] for row in db.execute(query, parameters)]


def press_for_dialog(app, node, title, timeout=30):
    """Presses a button that opens the modal window `title` and returns that window (None when it
    does not show). Such a button answers the accessibility bus only once its window has closed,
    so it is pressed from a thread of its own while this one goes on."""
    if node is None:
        return None

    def quietly():
        try:
            press(node)
        except Exception:
            pass
    threading.Thread(target=quietly, daemon=True).start()
    return window(app, title, timeout=timeout)


def set_text(node, text):
    node.queryEditableText().setTextContents(text)


def text_of(node):
    t = node.queryText()
    return t.getText(0, t.characterCount)


def press(node):
    node.queryAction().doAction(0)


def keys(pid, *names):
    """Types keys into the program's focused window (an accessibility action that opens a modal
    window would only return once that window closes)."""
    ids = subprocess.run(["xdotool", "search", "--pid", str(pid)], capture_output=True, text=True).stdout.split()
    for wid in ids:
        subprocess.run(["xdotool", "windowfocus", "--sync", wid], capture_output=True)
    subprocess.run(["xdotool", "key", "--delay", "80"] + list(names), check=False)


def cells(table):
    """The texts of a table's cells, row by row."""
    t = table.queryTable()
    return [[t.getAccessibleAt(r, c).name for c in range(t.nColumns)] for r in range(t.nRows)]


def labelled(root, label_text, timeout=15):
    """The control a label names (its buddy). Qt on Linux names a drop-down list by the entry it
    shows, so lists are found through the label that is for them."""
    end = time.time() + timeout
    while time.time() < end:
        labels = []
        find_all(root, lambda n: n is not None and n.getRole() == pyatspi.ROLE_LABEL and
                                   n.name == label_text and (labels.append(n) or False))
        for label in labels:
            for relation in label.getRelationSet():
                if relation.getRelationType() == pyatspi.RELATION_LABEL_FOR:
                    return relation.getTarget(0)
        time.sleep(0.2)
    return None


def click(node, double=False):
    """A mouse click (or a double click) on the middle of a control, as a user gives it."""
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    command = ["xdotool", "mousemove", "--sync", str(box.x + box.width // 2), str(box.y + box.height // 2), "click"]
    if double:
        command += ["--repeat", "2", "--delay", "80"]
    subprocess.run(command + ["1"], check=False)
    time.sleep(0.4)


def focus(node):
    node.queryComponent().grabFocus()
    time.sleep(0.2)


def focus_window(pid):
    """Gives the program's top-level window the input focus (Xvfb has no window manager)."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], capture_output=True, text=True)
    windows = found.stdout.split()
    if windows:
        subprocess.run(["xdotool", "windowfocus", "--sync", windows[-1]], check=False)


def type_keys(*names):
    """Keys to the focused control, one after the other (xdotool key names: Return, Down, F10 ...)."""
    for name in names:
        subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=False)
        time.sleep(0.25)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "30", text], check=False)
    time.sleep(0.2)


def start(program, workspace):
    env = dict(os.environ, QRV_HOME=workspace, QRV_ROOT=workspace, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               QT_ACCESSIBILITY="1")
    return subprocess.Popen([program], env=env)


def stop(process):
    process.terminate()
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def sign_in(app, user_code, password):
    """DEMO / DEMO through the sign-in window's fields; the OK button signs in."""
    user = find(app, "User Code", pyatspi.ROLE_TEXT)
    secret = find(app, "Password", pyatspi.ROLE_PASSWORD_TEXT) or find(app, "Password", pyatspi.ROLE_TEXT)
    set_text(user, user_code)
    set_text(secret, password)
    press(find(app, "OK", pyatspi.ROLE_PUSH_BUTTON))


def finish():
    print("%d failed" % len(failures))
    raise SystemExit(1 if failures else 0)
