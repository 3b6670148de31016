#!/usr/bin/env python3
"""Runs a benchmark program in alternating rounds and gives the median and worst of each benchmark's real time
(and of its process CPU time where it counts one).

  rounds.py [--rounds N] [--cores LIST] [--libs DIR] [--ratio OURS REFERENCE] PROGRAM [benchmark arguments...]

Each round runs PROGRAM once (its benchmarks, the reference among them, in the same run), pinned to LIST
(taskset -c; default 2-3). With --libs, every round runs twice in turn: with the program's own libraries and
with those of DIR first on the library path (an earlier build kept there), so that both meet the same load.
With --ratio (repeatable), the ratio of OURS's real time to REFERENCE's within each run is given too.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys


def run(program, args, cores, env):
    out = subprocess.run(["taskset", "-c", cores, program, "--benchmark_format=json", *args],
                         env=env, check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
    found = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type", "iteration") != "iteration" or "error_occurred" in b:
            continue
        found[b["name"]] = b["real_time"]
        # The process's CPU time, where the benchmark counts it: steadier than the wall time on a shared machine.
        if "process_cpu_ms" in b:
            found[b["name"] + " [process cpu ms]"] = b["process_cpu_ms"]
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--cores", default="2-3")
    parser.add_argument("--libs")
    parser.add_argument("--ratio", nargs=2, metavar=("OURS", "REFERENCE"), action="append", default=[],
                        help="also the ratio of two benchmarks' real times within each run (a name up to its first /, or "
                             "further: of several benchmarks it names, the first run)")
    parser.add_argument("program")
    parser.add_argument("args", nargs=argparse.REMAINDER)
    a = parser.parse_args()
    variants = [("now", dict(os.environ))]
    if a.libs:
        env = dict(os.environ)
        env["LD_LIBRARY_PATH"] = a.libs + (":" + env["LD_LIBRARY_PATH"] if env.get("LD_LIBRARY_PATH") else "")
        variants.insert(0, ("before", env))
    times = {}
    for r in range(a.rounds):
        for name, env in (variants if r % 2 == 0 else variants[::-1]):
            found = run(a.program, a.args, a.cores, env)
            for bench, t in found.items():
                times.setdefault((bench, name), []).append(t)
            # The ratio of one run: both benchmarks met the same moment of the machine.
            # A name is its benchmark's up to the first "/", or as far as it is given ("BM_AddFilesSqlite/1"):
            # of several benchmarks it names, the first run.
            def time_of(given):
                for b, t in found.items():
                    if "[" not in b and (b == given or b.startswith(given + "/")):
                        return t
                return None
            for ours, reference in a.ratio:
                o, r_ = time_of(ours), time_of(reference)
                if o is not None and r_ is not None:
                    times.setdefault(("%s / %s" % (ours, reference), name), []).append(o / r_)
    for (bench, name), ts in sorted(times.items()):
        print("%-60s %-6s median %9.2f  worst %9.2f  (%d rounds)" % (bench, name, statistics.median(ts), max(ts), len(ts)))


if __name__ == "__main__":
    sys.exit(main())
