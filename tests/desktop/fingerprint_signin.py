"""Fingerprint sign-in on a demo workspace set up for a reader, driven the way a user does it.

1. ZKTeco window (device code 02) with the simulated reader: a finger nobody enrolled is refused
   on the status bar, DEMO's finger signs in and the main window shows the session.
2. DigitalPersona window (device code 01) with libfprint and no reader attached: the window says
   the reader is missing, Cancel leads to the password window, DEMO / DEMO signs in.

Run by run_desktop_test.sh with a demo workspace made by `qrvadmin demo DIR --fingerprint 02`:
    fingerprint_signin.py QRVTSH WORKSPACE OUTDIR
Screenshots go to OUTDIR.
"""
import os
import re
import subprocess
import sys
import time

import pyatspi

from desktop_driver import stop as stop_program

QRVTSH, WORKSPACE, OUT = sys.argv[1:4]
os.makedirs(OUT, exist_ok=True)


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(what, probe, seconds=90):
    end = time.time() + seconds
    while time.time() < end:
        found = probe()
        if found:
            return found
        time.sleep(0.2)
    fail("timed out waiting for " + what)


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            pass
    return None


def labels_of(acc):
    names = []
    for relation in acc.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def showing(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def find(root, role, name=None, text=None):
    """The first showing control of that role whose name is `name` or matches the pattern `text`."""
    def match(acc):
        if acc is None or acc.getRole() != role or not showing(acc):
            return False
        if name is not None and acc.name != name:
            return False
        if text is not None and not re.search(text, acc.name):
            return False
        return True
    try:
        return pyatspi.utils.findDescendant(root, match)
    except Exception:
        return None


def press(button):
    button.queryAction().doAction(0)


def screenshot(name):
    subprocess.run(["import", "-window", "root", os.path.join(OUT, name + ".png")], check=False)


def set_config(workspace, **values):
    path = os.path.join(workspace, "Program Files", "Common Files", "Microsoft Shared", "MSHelp16",
                        "MSHelp16.cnf")
    with open(path) as f:
        lines = f.read().splitlines()
    for key, value in values.items():
        lines = [key + "=" + value if line.split("=")[0].strip() == key else line for line in lines]
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def start_program(workspace):
    env = dict(os.environ, QRV_HOME=workspace, QRV_ROOT=workspace, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               QT_ACCESSIBILITY="1")
    env = {k: v for k, v in env.items() if not k.startswith("FP_VIRTUAL")}  # no libfprint test reader
    # What the program prints goes to the output folder, for a run that goes wrong.
    with open(os.path.join(OUT, "fingerprint-qrvTSH.log"), "a") as log:
        program = subprocess.Popen([QRVTSH], env=env, stdout=log, stderr=subprocess.STDOUT)
    app = wait_for("qrvTSH on the accessibility bus", lambda: application(program.pid))
    return program, app


def status(app, text):
    return find(app, pyatspi.ROLE_LABEL, text=text)


def signed_in(app):
    return status(app, r"^User : DEMO$")


def main():
    workspace = WORKSPACE
    sample = os.path.join(workspace, "finger.sample")

    # 1. ZKTeco window, simulated reader.
    program, app = start_program(workspace)
    try:
        window = wait_for("the fingerprint window", lambda: find(app, pyatspi.ROLE_DIALOG, "Fingerprint Log-In"))
        for label in ("Fingerprint Log-In", "Place your Finger on the Device", "OR", "Cancel to Log-in Manually"):
            if not find(window, pyatspi.ROLE_LABEL, label):
                fail("no label " + label)
        # A list's name is its current entry; the label names it through the labelled-by relation.
        entries = find(window, pyatspi.ROLE_COMBO_BOX, "Quorvel Demo")
        if not entries or "Select Company" not in labels_of(entries):
            fail("no database list labelled Select Company showing Quorvel Demo")
        wait_for("Sensor connected", lambda: status(window, r"^Sensor connected$"))
        wait_for("the serial number", lambda: status(window, r"^Device Serial No: SIM-0001$"))
        screenshot("fingerprint-CMN999D-ready")

        with open(sample, "w") as f:
            f.write("SOMEONE-ELSE\n")
        wait_for("the refusal", lambda: status(window, r"^No biometric information found on Database$"))
        screenshot("fingerprint-CMN999D-refused")

        with open(sample, "w") as f:
            f.write("DEMO-RIGHT-INDEX\n")
        wait_for("the main window signed in as DEMO", lambda: signed_in(app))
        for text in (r"^Quorvel Demo Company$", r"^Database : db/main\.db$", r"^Head Office$"):
            if not status(app, text):
                fail("the main window does not show " + text)
        screenshot("fingerprint-signed-in")
        if program.poll() is not None:
            fail("qrvTSH ended")
    finally:
        stop_program(program)

    # 2. DigitalPersona window, libfprint without a reader: Cancel leads to the password window.
    set_config(workspace, BDDeviceCode="01", Reader="libfprint")
    program, app = start_program(workspace)
    try:
        window = wait_for("the fingerprint window", lambda: find(app, pyatspi.ROLE_DIALOG, "Fingerprint Log-In"))
        if find(window, pyatspi.ROLE_LABEL, "Fingerprint Log-In"):
            fail("the DigitalPersona window carries the ZKTeco heading")
        wait_for("the missing reader", lambda: status(window, r"^No fingerprint reader is connected$"))
        screenshot("fingerprint-CMN999C-no-reader")
        time.sleep(1)
        if program.poll() is not None:
            fail("qrvTSH ended by itself with a missing reader")
        press(find(window, pyatspi.ROLE_PUSH_BUTTON, "Cancel"))
        user = wait_for("the password window", lambda: find(app, pyatspi.ROLE_TEXT, "User Code"))
        user.queryEditableText().setTextContents("DEMO")
        find(app, pyatspi.ROLE_PASSWORD_TEXT, "Password").queryEditableText().setTextContents("DEMO")
        screenshot("fingerprint-password-after-cancel")
        press(find(app, pyatspi.ROLE_PUSH_BUTTON, "OK"))
        wait_for("the main window signed in as DEMO", lambda: signed_in(app))
        screenshot("fingerprint-password-signed-in")
    finally:
        stop_program(program)
    print("PASS: fingerprint sign-in, refusal, missing reader and Cancel to the password window")


main()
