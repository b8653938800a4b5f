#!/usr/bin/env python3
"""Says whether every test that failed in the last ctest run failed only because LeakSanitizer's tracer crashed
after the test had passed ("Tracer caught signal 11", then "LeakSanitizer has encountered a fatal error"). That
crash happens at exit, now and then, while Mesa's threads are still alive; it is the leak checker failing, not the
test, and it leaves the test's leaks unchecked. Exit 0 lists such tests for one more run; exit 1 means a real
failure (or none to rerun)."""
import os
import re
import sys

TRACER_CRASH = "LeakSanitizer has encountered a fatal error"
PASSED = "[  PASSED  ]"
REAL_FAILURE = re.compile(r"\[  FAILED  \]|ERROR: AddressSanitizer|ERROR: LeakSanitizer: detected|runtime error:")


def outputs(log_path):
    """Each test's output in the run's log, by test name."""
    found = {}
    name, lines = None, None
    with open(log_path, errors="replace") as log:
        for line in log:
            start = re.match(r"^\d+/\d+ Test: (.+)$", line)
            if start:
                name, lines = start.group(1).strip(), []
            elif name is not None and line.startswith("<end of output>"):
                found[name] = "".join(lines)
                name = None
            elif name is not None:
                lines.append(line)
    return found


def main():
    temporary = os.path.join(sys.argv[1], "Testing", "Temporary")
    with open(os.path.join(temporary, "LastTestsFailed.log")) as failed_log:
        failed = [line.strip().split(":", 1)[1] for line in failed_log if ":" in line]
    found = outputs(os.path.join(temporary, "LastTest.log"))
    crashed = []
    for name in failed:
        text = found.get(name, "")
        if PASSED in text and TRACER_CRASH in text and not REAL_FAILURE.search(text):
            crashed.append(name)
        else:
            print("failed: %s" % name)
    if not failed or len(crashed) != len(failed):
        return 1
    for name in crashed:
        print("passed, then LeakSanitizer's tracer crashed at exit; running it once more: %s" % name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
