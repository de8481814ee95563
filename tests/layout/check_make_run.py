#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# make run builds what running needs and nothing more: CMake's target for it reaches the demo,
# the asset maker and the data set, and no test, benchmark or other tool (make test builds
# those). A build started by the Makefile shows CMake's own progress without make's "Entering
# directory" lines for every folder.
import glob
import json
import os
import subprocess
import sys
import tempfile

NEEDED = {"snorkelvisan", "snorkelvisan-assets", "data"}
NOT_NEEDED_PREFIXES = ("snv_test", "snv_bench", "snv_fuzz", "snv_check", "snv_send_close")
OTHER_TOOLS = {"snorkelvisan-record", "snorkelvisan-convert", "snorkelvisan-setup", "snorkelvisan-showcase"}


def targets(build):
    reply = os.path.join(build, ".cmake", "api", "v1", "reply")
    index = json.load(open(glob.glob(os.path.join(reply, "codemodel-v2-*.json"))[0]))
    found = {}
    for t in index["configurations"][0]["targets"]:
        detail = json.load(open(os.path.join(reply, t["jsonFile"])))
        found[t["id"]] = (t["name"], [d["id"] for d in detail.get("dependencies", [])])
    return found


def reached(found, name):
    start = next(i for i, (n, _) in found.items() if n == name)
    seen, todo = set(), [start]
    while todo:
        t = todo.pop()
        if t not in seen:
            seen.add(t)
            todo.extend(found[t][1])
    return {found[t][0] for t in seen}


def main():
    source = sys.argv[1]
    problems = []
    with tempfile.TemporaryDirectory() as build:
        query = os.path.join(build, ".cmake", "api", "v1", "query")
        os.makedirs(query)
        open(os.path.join(query, "codemodel-v2"), "w").close()
        configured = subprocess.run(["cmake", "-S", source, "-B", build], capture_output=True, text=True)
        if configured.returncode != 0:
            print("cmake failed:", configured.stderr[-2000:])
            return 1
        found = targets(build)
        if not any(n == "runnable" for n, _ in found.values()):
            print("no target runnable")
            return 1
        built = reached(found, "runnable")
        problems += [f"runnable does not build {n}" for n in sorted(NEEDED - built)]
        problems += [f"runnable also builds {n}" for n in sorted(built)
                     if n.startswith(NOT_NEEDED_PREFIXES) or n in OTHER_TOOLS]
        # A small target, built the way the Makefile builds, by a make started as a user starts
        # it: not as a sub-make of the make that may be running this test (make test), which
        # would print its folders for that reason alone.
        user_env = {k: v for k, v in os.environ.items() if k not in ("MAKELEVEL", "MAKEFLAGS", "MFLAGS")}
        probe = subprocess.run(["make", "BUILD=" + build, "--eval",
                                "snv-probe: ; @$(CMAKE_BUILD) $(BUILD) -j 2 --target snv_command_line", "snv-probe"],
                               cwd=source, capture_output=True, text=True, env=user_env)
        if probe.returncode != 0:
            problems.append("the probe build failed: " + probe.stderr[-1000:])
        if "Entering directory" in probe.stdout + probe.stderr:
            problems.append("make's \"Entering directory\" lines in the build's output")
        if "Built target snv_command_line" not in probe.stdout:
            problems.append("no CMake progress line in the build's output: " + probe.stdout[-500:])
    for p in problems:
        print(p)
    print(f"make run: {'0 failed' if not problems else str(len(problems)) + ' failed'}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
