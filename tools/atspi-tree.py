#!/usr/bin/python3
"""Prints what assistive technology sees of a running program through AT-SPI: its top-level
windows with role and title, then one line per accessible object with its role and name,
indented by depth. Developer tool.

    (Debian's python3 with python3-pyatspi and at-spi2-core)
    dbus-run-session -- sh -c 'QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 zarvik-config & sleep 3;
                               tools/atspi-tree.py zarvik-config --check --open "Protokoll…"'

--open TEXT (repeatable) first runs the menu item or button of that text, e.g. "Protokoll…",
"Hilfe", "Laden", so that its window is listed too.

Exit status 1 when the program is not found, or when --check finds no status bar, an
operable control without a name, or a top-level window that is no frame, dialog, window
or alert (a message box) or has no title.
"""
import sys
import time

import pyatspi

OPERABLE = {"push button", "check box", "radio button", "text", "combo box", "menu item",
            "check menu item", "radio menu item"}
# A message box is an alert: a screen reader reads it out with its text at once.
WINDOW_ROLES = {"frame", "dialog", "window", "alert"}


def walk(node, depth, lines, problems, status_bars):
    try:
        role = node.getRoleName()
        name = node.name or ""
        description = node.description or ""
        states = node.getState()
    except Exception:  # an object that went away meanwhile
        return
    showing = states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_ENABLED)
    lines.append("%s%s %r%s" % ("  " * depth, role, name,
                                " (" + description + ")" if description else ""))
    if role == "status bar":
        status_bars.append([child.name for child in node])
    if role in OPERABLE and showing and not name.strip() and not description.strip():
        problems.append("%s without a name at depth %d" % (role, depth))
    for child in node:
        walk(child, depth + 1, lines, problems, status_bars)


def find(node, text):
    """The first operable object below node whose name is text."""
    try:
        if node.getRoleName() in OPERABLE and node.name == text:
            return node
        children = list(node)
    except Exception:
        return None
    for child in children:
        found = find(child, text)
        if found is not None:
            return found
    return None


def run(app, text):
    node = find(app, text)
    if node is None:
        print("nothing to run named %r" % text, file=sys.stderr)
        return False
    try:
        node.queryAction().doAction(0)
    except Exception:
        pass  # a modal window answers only once it is closed; it is up meanwhile
    time.sleep(1)  # the window comes up in the program's own time
    return True


def main():
    args = sys.argv[1:]
    check = "--check" in args
    opens = [args[i + 1] for i, arg in enumerate(args[:-1]) if arg == "--open"]
    names = [arg for i, arg in enumerate(args)
             if not arg.startswith("--") and (i == 0 or args[i - 1] != "--open")]
    wanted = names[0] if names else "zarvik-config"
    desktop = pyatspi.Registry.getDesktop(0)
    apps = [app for app in desktop if app is not None and app.name == wanted]
    if not apps:
        print("no application %r on the accessibility bus" % wanted, file=sys.stderr)
        return 1
    app = apps[0]
    pyatspi.setTimeout(2000, 15000)
    for text in opens:
        if not run(app, text):
            return 1

    lines, problems, status_bars = [], [], []
    print("windows:")
    for window in app:
        role, title = window.getRoleName(), window.name or ""
        print("  %s %r" % (role, title))
        if role not in WINDOW_ROLES:
            problems.append("window %r is a %s" % (title, role))
        if not title.strip():
            problems.append("%s without a title" % role)
    walk(app, 0, lines, problems, status_bars)
    print("\n".join(lines))
    print("status bars: %r" % status_bars)
    for problem in problems:
        print("PROBLEM: " + problem)
    if check and (not status_bars or problems):
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
