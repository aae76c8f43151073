#!/usr/bin/env python3
"""Runs the benchmark once for each build of libstrkit.so, each in a process of its own with the
loader told to take that build, cases interleaved at random, and writes bench/README.md: for each
level, the median of our time over the peer's median, the spread of the ratio over the
repetitions, and the goal. Then callgrind's count of one strdemo run against the floor. Never
fails on a time: a goal that is not met is shown as such."""
import argparse
import json
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

LOADER = "/lib64/ld-linux-x86-64.so.2"
LEVELS = ["baseline", "x86-64-v2", "x86-64-v3", "x86-64-v4"]

# (operation, argument, peer, goals): a goal is the largest median ratio allowed from that level
# on; a level without one of its own keeps the goal of the level below.
PAIRS = [
    ("mystrlen", "4096", "strlen", {}),
    ("mystrlen", "65536", "strlen", {"baseline": 1.4, "x86-64-v3": 1.0, "x86-64-v4": 0.95}),
    ("mystrlen", "1048576", "strlen", {"baseline": 1.2, "x86-64-v3": 1.0, "x86-64-v4": 0.95}),
    ("mystrlen", "16777216", "strlen", {"baseline": 1.15, "x86-64-v3": 1.05}),
    ("mystrrev", "4096", "memcpy", {}),
    ("mystrrev", "65536", "memcpy", {"baseline": 2.5, "x86-64-v3": 1.3}),
    ("mystrrev", "1048576", "memcpy", {"baseline": 2.5, "x86-64-v3": 1.3}),
    ("mystrrev", "65536", "std::reverse", {}),
    ("mystrcmp", "0", "strcmp", {"baseline": 3.0}),
    ("mystrcmp", "1", "strcmp", {"baseline": 3.0}),
    ("mystrcpy", "0", "strcpy", {}),
    ("memcpy+16", "4096", "memcpy", {}),
    ("memcpy+16", "65536", "memcpy", {}),
    ("memcpy+16", "1048576", "memcpy", {}),
]
WHOLE_RUN_GOAL = 1.2

SIZES = {"29": "29 B", "4096": "4 KiB", "65536": "64 KiB", "1048576": "1 MiB", "16777216": "16 MiB"}
WORDS = {("mystrcmp", "0"): "29 B, equal", ("mystrcmp", "1"): "29 B, differing", ("mystrcpy", "0"): "29 B"}


def supported_levels():
    """The glibc-hwcaps levels the loader says this CPU supports."""
    text = subprocess.run([LOADER, "--help"], capture_output=True, text=True, check=True).stdout
    return {"baseline"} | set(re.findall(r"^  (x86-64-v\d) \(supported", text, re.M))


def run_level(bench, level, repetitions, min_time):
    """Every repetition's time of every case, by case name, and the library file that was loaded."""
    mask = "none" if level == "baseline" else level
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run([LOADER, "--glibc-hwcaps-mask", mask, bench,
                        f"--benchmark_repetitions={repetitions}", f"--benchmark_min_time={min_time}",
                        "--benchmark_enable_random_interleaving=true", f"--benchmark_out={out.name}",
                        "--benchmark_out_format=json"], check=True, stderr=subprocess.DEVNULL)
        with open(out.name) as f:
            report = json.load(f)
    times = {}
    for r in report["benchmarks"]:
        if r.get("run_type") == "iteration":
            times.setdefault(r["run_name"], []).append(r["real_time"])
    return times, report["context"].get("libstrkit", "unknown")


def goal_for(goals, level):
    goal = None
    for lower in LEVELS[: LEVELS.index(level) + 1]:
        goal = goals.get(lower, goal)
    return goal


def row(cells):
    return "| " + " | ".join(cells) + " |"


def level_table(level, times):
    lines = [row(["operation", "length", "against", "median ratio", "spread", "goal", "met"]), row(["---"] * 7)]
    for op, arg, peer, goals in PAIRS:
        ours, theirs = times[f"{op}/{arg}"], times[f"{peer}/{arg}"]
        ratio = statistics.median(ours) / statistics.median(theirs)
        each = [a / b for a, b in zip(ours, theirs)]
        goal = goal_for(goals, level)
        goal_text = "" if goal is None else f"at most {goal}"
        met = "" if goal is None else ("yes" if ratio <= goal else "no")
        length = WORDS.get((op, arg), SIZES.get(arg, arg))
        lines.append(row([f"`{op}`", length, f"`{peer}`", f"{ratio:.2f}", f"{min(each):.2f} to {max(each):.2f}",
                          goal_text, met]))
    return lines


def instructions(program, environment):
    """Instructions callgrind counts for one run of program on the input hello world."""
    run = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", program],
                         input=b"hello world\n", stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True,
                         env=environment)
    return int(re.search(rb"Collected : (\d+)", run.stderr).group(1))


def whole_run_table(strdemo, floor):
    if shutil.which("valgrind") is None:
        return ["The whole-run count needs valgrind (Debian package valgrind), which is not installed here."]
    lines = [row(["environment", "strdemo / floor", "instructions", "goal", "met"]), row(["---"] * 5)]
    for name, environment in [("as run", dict(os.environ)), ("empty (`env -i`)", {})]:
        mine, base = instructions(strdemo, environment), instructions(floor, environment)
        ratio = mine / base
        lines.append(row([name, f"{ratio:.3f}", f"{mine} / {base}", f"at most {WHOLE_RUN_GOAL}",
                          "yes" if ratio <= WHOLE_RUN_GOAL else "no"]))
    return lines


def cpu():
    model = "unknown CPU"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    caches = []
    for index in ("index2", "index3"):
        try:
            with open(f"/sys/devices/system/cpu/cpu0/cache/{index}/size") as f:
                caches.append(f"L{index[-1]} {f.read().strip()}")
        except OSError:
            pass
    return f"{model}, {os.cpu_count()} logical CPUs, {', '.join(caches) or 'cache sizes unknown'}"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--bench", required=True, help="the strkit_bench program")
    parser.add_argument("--strdemo", required=True, help="strdemo, linked against libstrkit.so")
    parser.add_argument("--floor", required=True, help="the same dialogue inline against the C library")
    parser.add_argument("--library-dir", required=True, help="the build's lib directory")
    parser.add_argument("--levels", default=",".join(LEVELS), help="the builds of libstrkit.so, by level")
    parser.add_argument("--repetitions", type=int, default=9)
    parser.add_argument("--min-time", type=float, default=0.1, help="seconds for each repetition")
    parser.add_argument("--output", help="the file to write (standard output if not given)")
    args = parser.parse_args()

    supported = supported_levels()
    out = ["# Benchmark", "",
           "Written by `cmake --build --preset dev --target strkit_bench_report` (`bench/report.py`); do not edit.", "",
           f"One run on {cpu()}, {platform.release()}; {args.repetitions} repetitions of each case, "
           f"{args.min_time} s each, cases interleaved at random, one process for each build of `libstrkit.so`. "
           "Ratio = our median time / the peer's median time; spread = the lowest and highest ratio of one "
           "repetition of ours to the same repetition of the peer. `memcpy+16` is memcpy with its buffers "
           "16 bytes apart modulo 64, as two `malloc`ed buffers often are; every other buffer is 64-byte "
           "aligned.", ""]
    for level in args.levels.split(","):
        out += [f"## {level}", ""]
        if level not in supported:
            out += [f"Not measured: this CPU lacks {level}.", ""]
            continue
        times, library = run_level(args.bench, level, args.repetitions, args.min_time)
        expected = os.path.join(args.library_dir, "" if level == "baseline" else f"glibc-hwcaps/{level}",
                                "libstrkit.so")
        if os.path.realpath(library) != os.path.realpath(expected):
            print(f"report.py: {level}: the loader took {library}, not {expected}", file=sys.stderr)
            return 1
        out += level_table(level, times) + [""]
    out += ["## Whole run", "",
            "Instructions callgrind counts for one run of `strdemo` on `hello world` against `bench/floor.c`, "
            "the same program without the library: the same dialogue and the same checks of input and "
            "output, inline against the C library. Under valgrind the library scans byte by byte.", ""]
    out += whole_run_table(args.strdemo, args.floor) + [""]

    text = "\n".join(out)
    if args.output:
        with open(args.output, "w") as f:
            f.write(text)
    else:
        print(text, end="")
    return 0


if __name__ == "__main__":
    sys.exit(main())
