#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Runs a Windows program under wine as a user runs one from a console and waits for it (through
# snv_start_and_wait.exe, beside it), in a process group of its own; Ctrl-C and SIGTERM given to
# this runner go to that whole group, as a terminal's Ctrl-C does (wine hands a window program
# the console's Ctrl-C only that way). The exit status is the program's.
#   usage: wine_program.py PROGRAM.exe [ARGUMENT]...
import os
import signal
import subprocess
import sys

program = os.path.abspath(sys.argv[1])
starter = os.path.join(os.path.dirname(program), "snv_start_and_wait.exe")
# Wine takes a Linux path as the program; as an argument it names the file on drive Z:.
windows_path = "Z:" + program.replace("/", "\\")
child = subprocess.Popen(["wine", starter, windows_path, *sys.argv[2:]], start_new_session=True)


def forward(sig, _frame):
    try:
        os.killpg(child.pid, sig)
    except ProcessLookupError:
        pass


signal.signal(signal.SIGINT, forward)
signal.signal(signal.SIGTERM, forward)
status = child.wait()
sys.exit(status if status >= 0 else 128 - status)
