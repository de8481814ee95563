#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Each program's man page as man shows it, against its --help and --version: it names the
# program's licence, groff has nothing to warn about, every entry of the help's lists (an option,
# a key, an exit status) starts its own paragraph in the page, and no paragraph of the options'
# section begins in the middle of a sentence, as one that help2man took for an entry of its own
# would.
import os
import re
import subprocess
import sys

# Each program and the licence its --version and its page's COPYRIGHT name: the two linked with
# libimagequant are distributed under the GPL as built.
PROGRAMS = {"snorkelvisan": "License MIT", "snorkelvisan-showcase": "License MIT", "snorkelvisan-setup": "License MIT",
            "snorkelvisan-record": "License MIT", "snorkelvisan-convert": "License GPL-3.0-or-later",
            "snorkelvisan-assets": "License GPL-3.0-or-later"}
ENV = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", MANWIDTH="80", LC_ALL="C.UTF-8",
           MAN_KEEP_FORMATTING="", GROFF_NO_SGR="1")


def entries(help_text):
    """The tags of the help's list entries: lines indented 2 to 8 columns, up to two spaces."""
    tags = []
    for line in help_text.splitlines():
        m = re.match(r"^( {2,8})(\S.*?)(?: {2,}\S.*)?$", line)
        if m and not m.group(2).startswith("or:"):
            tags.append(m.group(2))
    return tags


def options_section(page):
    lines = page.splitlines()
    start = next((i for i, l in enumerate(lines) if l == "OPTIONS"), None)
    if start is None:
        return []
    end = next((i for i in range(start + 1, len(lines)) if re.match(r"^\S", lines[i])), len(lines))
    return lines[start + 1:end]


def section(page, name):
    lines = page.splitlines()
    start = next((i for i, l in enumerate(lines) if l == name), None)
    if start is None:
        return ""
    end = next((i for i in range(start + 1, len(lines)) if re.match(r"^\S", lines[i])), len(lines))
    return " ".join(" ".join(lines[start + 1:end]).split())


def check(build, program, licence):
    problems = []
    help_text = subprocess.run([os.path.join(build, program), "--help"], capture_output=True, text=True,
                               env=ENV, timeout=30).stdout
    page_file = os.path.join(build, "packaging", "man", program + ".1.gz")
    if not help_text or not os.path.exists(page_file):
        return [f"no --help text or no page {page_file}"]
    shown = subprocess.run(["man", "--warnings", "-l", page_file], capture_output=True, text=True, env=ENV,
                           timeout=30)
    if shown.returncode != 0 or shown.stderr.strip():
        problems.append("man --warnings: " + shown.stderr.strip())
    page = re.sub(r".\x08", "", shown.stdout).replace("\u2010", "-").replace("\u2212", "-")
    starts = [l[7:] for l in page.splitlines() if re.match(r"^ {7}\S", l)]
    version = subprocess.run([os.path.join(build, program), "--version"], capture_output=True, text=True,
                             env=ENV, timeout=30).stdout
    if licence not in version or "NO WARRANTY" not in version:
        problems.append(f"--version does not say \"{licence}\" and that there is no warranty: {version!r}")
    if licence not in section(page, "COPYRIGHT"):
        problems.append(f"the page's COPYRIGHT does not say \"{licence}\"")
    tags = entries(help_text)
    for tag in tags:
        if not any(s == tag or s.startswith(tag + " ") for s in starts):
            problems.append(f"the entry \"{tag}\" of --help does not begin a paragraph of the page")
    options = options_section(page)
    for i, line in enumerate(options):
        m = re.match(r"^ {7}(\S.*)$", line)
        if m and (i == 0 or not options[i - 1].strip()) and m.group(1)[0].islower() and not any(m.group(1) == t or m.group(1).startswith(t + " ") for t in tags):
            problems.append(f"a paragraph of the options begins mid-sentence: \"{m.group(1)}\"")
    return problems


def main():
    build = sys.argv[1]
    failed = 0
    for program, licence in PROGRAMS.items():
        problems = check(build, program, licence)
        for p in problems:
            print(f"{program}: {p}")
        failed += bool(problems)
    print(f"man pages: {len(PROGRAMS) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
