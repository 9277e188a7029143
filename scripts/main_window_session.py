# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives the real Quorvel program through the desktop's accessibility tree (AT-SPI).

Run under an X server with a session bus, as scripts/check-accessibility and
scripts/screenshot do:

    main_window_session.py PROGRAM check
        Types locators with real key presses, confirms them with Enter and with
        the OK button found by its accessible name, and reads the result boxes
        and the log back by their accessible names. Exit status 0 when every
        text is as expected.

    main_window_session.py PROGRAM screenshot OUTPUT.png
        Counts a few contacts and saves a picture of the main window.

The program starts in a fresh, empty folder, so that no "history.lst" of the
user's is read or written.
"""

import os
import re
import subprocess
import sys
import tempfile
import time

import pyatspi

KEY_RETURN = 0xFF0D
TIMEOUT_SECONDS = 20


def wait_for(what, probe):
    deadline = time.monotonic() + TIMEOUT_SECONDS
    while time.monotonic() < deadline:
        found = probe()
        if found:
            return found
        time.sleep(0.1)
    raise RuntimeError(f"timed out waiting for {what}")


def find_application(name):
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and application.name == name:
            return application
    return None


def find(node, role, name):
    if node.getRoleName() == role and node.name == name:
        return node
    for child in node:
        if child is not None:
            found = find(child, role, name)
            if found is not None:
                return found
    return None


class MainWindow:
    def __init__(self, application):
        self.application = application
        self.frame = wait_for("the main window",
                              lambda: find(application, "frame", "Distance calculation - (new)"))

    def control(self, role, name):
        control = find(self.frame, role, name)
        if control is None:
            raise RuntimeError(f"no {role} named {name!r}")
        return control

    def text(self, name):
        return self.control("text", name).queryText().getText(0, -1)

    def settle(self):
        time.sleep(0.3)

    def type(self, characters):
        box = self.control("text", "Input of the other locator")
        box.queryComponent().grabFocus()
        self.settle()
        for character in characters:
            pyatspi.Registry.generateKeyboardEvent(ord(character), None, pyatspi.KEY_SYM)
            time.sleep(0.03)
        self.settle()

    def press_enter(self):
        pyatspi.Registry.generateKeyboardEvent(KEY_RETURN, None, pyatspi.KEY_SYM)
        self.settle()

    def click_ok(self):
        button = self.control("push button", "Confirm the input")
        button.queryAction().doAction(0)
        self.settle()

    def point_at(self, role, name):
        extents = self.control(role, name).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        pyatspi.Registry.generateMouseEvent(extents.x + extents.width // 2, extents.y + extents.height // 2,
                                            pyatspi.MOUSE_ABS)
        self.settle()


def check(window):
    failures = []

    def expect(name, expected):
        # Key presses and clicks arrive asynchronously: give the window a moment.
        deadline = time.monotonic() + 5
        actual = window.text(name)
        while actual != expected and time.monotonic() < deadline:
            time.sleep(0.1)
            actual = window.text(name)
        status = "ok" if actual == expected else "WRONG"
        print(f"{status}: {name}: {actual!r}" + ("" if actual == expected else f", expected {expected!r}"))
        if actual != expected:
            failures.append(name)

    window.type("io91wm")
    expect("Input of the other locator", "IO91WM")
    window.press_enter()
    expect("Input of the other locator", "")
    expect("Longitude", "0º7'30\" W")
    expect("Latitude", "51º31'15\" N")
    expect("Antenna direction", "264º")
    expect("Input and calculation", "IO91WM    474 km.\n")

    window.type("jn58td")
    window.click_ok()
    expect("Longitude", "11º37'30\" E")
    expect("Latitude", "48º8'45\" N")
    expect("Antenna direction", "141º")
    expect("Input and calculation", "IO91WM    474 km.\nJN58TD    553 km.\n")
    expect("Best of all distances", "      553 km")
    expect("Total of all distances", "     1027 km")
    expect("Average of all distances", "      514 km")
    expect("Number of QSO's", "    2")

    # The icon the window system shows for the window (the sizes up to 128
    # pixels: larger ones need the server's big requests, which Xvfb lacks).
    listing = subprocess.run(["xprop", "-name", window.frame.name, "_NET_WM_ICON"], capture_output=True,
                             text=True, check=True).stdout
    sizes = {int(width) for width, height in re.findall(r"Icon \((\d+) x (\d+)\)", listing) if width == height}
    missing = {16, 24, 32, 48, 64, 128} - sizes
    print(("WRONG" if missing else "ok") + f": window icon sizes {sorted(sizes)}")
    if missing:
        failures.append("window icon")

    # An X11 desktop finds a window's desktop entry by the window's class; the
    # entry's file name is the application id, so its StartupWMClass names the class.
    entry = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "org.quorvel.Quorvel.desktop")
    with open(entry, encoding="utf-8") as lines:
        entry_class = next((line.strip().split("=", 1)[1] for line in lines if line.startswith("StartupWMClass=")), None)
    listing = subprocess.run(["xprop", "-name", window.frame.name, "WM_CLASS"], capture_output=True,
                             text=True, check=True).stdout
    window_classes = re.findall(r'"([^"]*)"', listing)
    matched = entry_class is not None and entry_class in window_classes
    print(("ok" if matched else "WRONG") + f": window class {window_classes}, desktop entry's {entry_class}")
    if not matched:
        failures.append("window class")
    return 1 if failures else 0


def screenshot(window, output):
    for locator in ("io91wm", "jn58td", "kp20le", "fn31pr", "qf56od"):
        window.type(locator)
        window.press_enter()
    window.point_at("text", "Input and calculation")
    listing = subprocess.run(["xwininfo", "-name", window.frame.name], capture_output=True, text=True,
                             check=True).stdout
    window_id = next(line.split()[3] for line in listing.splitlines() if "Window id:" in line)
    subprocess.run(["import", "-window", window_id, output], check=True)
    print(f"saved {output}")
    return 0


def main(arguments):
    if len(arguments) < 2 or arguments[1] not in ("check", "screenshot") or \
            (arguments[1] == "screenshot" and len(arguments) != 3):
        print(__doc__, file=sys.stderr)
        return 2
    program = os.path.abspath(arguments[0])
    environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    with tempfile.TemporaryDirectory() as folder:
        process = subprocess.Popen([program], cwd=folder, env=environment)
        try:
            application = wait_for("the program on the accessibility bus", lambda: find_application("quorvel"))
            window = MainWindow(application)
            if arguments[1] == "check":
                return check(window)
            return screenshot(window, os.path.abspath(arguments[2]))
        finally:
            process.terminate()
            process.wait(timeout=10)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
