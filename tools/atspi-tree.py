#!/usr/bin/python3
"""Prints what assistive technology sees of a running program through AT-SPI: one line per
accessible object with its role and name, indented by depth. Developer tool.

    (Debian's python3 with python3-pyatspi and at-spi2-core)
    dbus-run-session -- sh -c 'QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 zarvik-config & sleep 3;
                               tools/atspi-tree.py zarvik-config'

Exit status 1 when the program is not found, or when --check finds no status bar or an
operable control without a name.
"""
import sys

import pyatspi

OPERABLE = {"push button", "check box", "radio button", "text", "combo box", "menu item",
            "check menu item", "radio menu item"}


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


def main():
    wanted = sys.argv[1] if len(sys.argv) > 1 else "zarvik-config"
    check = "--check" in sys.argv
    desktop = pyatspi.Registry.getDesktop(0)
    apps = [app for app in desktop if app is not None and app.name == wanted]
    if not apps:
        print("no application %r on the accessibility bus" % wanted, file=sys.stderr)
        return 1
    lines, problems, status_bars = [], [], []
    walk(apps[0], 0, lines, problems, status_bars)
    print("\n".join(lines))
    print("status bars: %r" % status_bars)
    for problem in problems:
        print("PROBLEM: " + problem)
    if check and (not status_bars or problems):
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
