#!/usr/bin/env python3
"""Runs a command on a private desktop with an accessibility bus (Xvfb, D-Bus,
AT-SPI), the program's Qt bridge to it switched on, and COBALUNE_LIVE_A11Y set:
for widget tests of what screen readers are told, which the offscreen platform
never tells anyone.

    on_desktop.py COMMAND [ARG ...]     # exits with the command's status
"""
import os
import subprocess
import sys
import tempfile

from a11y_session import Session


def main(argv):
    if not argv:
        sys.exit(__doc__)
    with tempfile.TemporaryDirectory(prefix="cobalune-desktop-") as folder, Session(folder) as session:
        env = dict(session.env, QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   COBALUNE_LIVE_A11Y="1")
        return subprocess.call(argv, env=env)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
