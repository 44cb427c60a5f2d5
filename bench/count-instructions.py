#!/usr/bin/env python3
"""Instructions per record of each access path against its least-work loop.

Runs one benchmark under callgrind in its --count mode, which marks a 2000-
and a 4000-record write and read of each side; per record is the difference
of the two runs divided by 2000, so start-up and fixed costs cancel. Prints
ours, the least work and least / ours (1.0 = no cost of ours).

  bench/count-instructions.py build/bin/bench-native [bench options]
  bench/count-instructions.py build/bin/oledb_bench
  bench/count-instructions.py build/bin/ado_bench
"""
import glob
import os
import re
import subprocess
import sys
import tempfile


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    program = sys.argv[1:]
    with tempfile.TemporaryDirectory(prefix="tarvoque-callgrind-") as folder:
        out = os.path.join(folder, "cg.out")
        command = ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out,
                   "--dump-instr=no", "--compress-strings=no"] + program + ["--count"]
        result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if result.returncode != 0:
            sys.stderr.write(result.stderr[-4000:])
            print("the benchmark failed under callgrind", file=sys.stderr)
            return 1
        counts = {}
        for dump in glob.glob(out + ".*"):
            label, total = None, None
            with open(dump, errors="replace") as text:
                for line in text:
                    match = re.match(r"desc: Trigger: Client Request: (.*)", line)
                    if match:
                        label = match.group(1).strip()
                    match = re.match(r"(?:summary|totals): (\d+)", line)
                    if match and total is None:
                        total = int(match.group(1))
            if label and total is not None:
                counts[label] = counts.get(label, 0) + total
    print("instructions per record (callgrind; difference of a 2000- and a 4000-record run)")
    print("%-6s %14s %14s %8s" % ("", "ours", "least work", "ratio"))
    for operation in ("write", "read"):
        per = {}
        for side in ("ours", "least"):
            small = counts.get("%s %s 2000" % (operation, side))
            large = counts.get("%s %s 4000" % (operation, side))
            if small is None or large is None:
                per = None
                break
            per[side] = (large - small) / 2000.0
        if per is None:
            print("%-6s (no marks found)" % operation)
            continue
        print("%-6s %14.0f %14.0f %8.3f" % (operation, per["ours"], per["least"], per["least"] / per["ours"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
