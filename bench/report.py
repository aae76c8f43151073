#!/usr/bin/env python3
"""Runs the benchmark and the whole-run count, and prints the table of median time ratios against
the goals. Never fails on a time: a goal that is not met is shown as such."""
import argparse
import json
import re
import subprocess
import sys
import tempfile

# (operation, argument, peer, goal as the largest ratio allowed; None where there is none)
PAIRS = [
    ("mystrlen", "29", "strlen", None),
    ("mystrlen", "4096", "strlen", None),
    ("mystrlen", "65536", "strlen", 1.5),
    ("mystrlen", "1048576", "strlen", 1.5),
    ("mystrlen", "16777216", "strlen", 1.1),
    ("mystrrev", "29", "memcpy", None),
    ("mystrrev", "4096", "memcpy", None),
    ("mystrrev", "65536", "memcpy", 2.0),
    ("mystrrev", "1048576", "memcpy", 1.5),
    ("mystrrev", "29", "std::reverse", None),
    ("mystrrev", "4096", "std::reverse", 0.2),
    ("mystrrev", "65536", "std::reverse", 0.2),
    ("mystrrev", "1048576", "std::reverse", 0.2),
    ("mystrcmp", "0", "strcmp", 4.0),
    ("mystrcmp", "1", "strcmp", 4.0),
    ("mystrcpy", "0", "strcpy", 4.0),
]

SIZES = {"29": "29 B", "4096": "4 KiB", "65536": "64 KiB", "1048576": "1 MiB", "16777216": "16 MiB"}
WORDS = {("mystrcmp", "0"): "29 B, equal", ("mystrcmp", "1"): "29 B, differing", ("mystrcpy", "0"): "29 B"}


def medians(bench, repetitions, min_time):
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run([bench, f"--benchmark_repetitions={repetitions}", f"--benchmark_min_time={min_time}",
                        "--benchmark_report_aggregates_only=true", f"--benchmark_out={out.name}",
                        "--benchmark_out_format=json"], check=True, stderr=subprocess.DEVNULL)
        results = json.load(open(out.name))["benchmarks"]
    times = {}
    for r in results:
        if r.get("aggregate_name", "median" if repetitions == 1 else None) == "median":
            times[r["run_name"]] = r["real_time"]
    return times


def instructions(program):
    """Instructions callgrind counts for one run of program on the input hello world."""
    run = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", program],
                         input=b"hello world\n", stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True)
    return int(re.search(rb"Collected : (\d+)", run.stderr).group(1))


def row(cells):
    return "| " + " | ".join(cells) + " |"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--bench", required=True, help="the strkit_bench program")
    parser.add_argument("--strdemo", required=True, help="strdemo, linked against libstrkit.so")
    parser.add_argument("--floor", required=True, help="the same dialogue inline against the C library")
    parser.add_argument("--repetitions", type=int, default=9)
    parser.add_argument("--min-time", type=float, default=0.2, help="seconds for each repetition")
    args = parser.parse_args()

    times = medians(args.bench, args.repetitions, args.min_time)
    print(row(["operation", "length", "against", "ratio", "goal", "met"]))
    print(row(["---"] * 6))
    for op, arg, peer, goal in PAIRS:
        ratio = times[f"{op}/{arg}"] / times[f"{peer}/{arg}"]
        length = WORDS.get((op, arg), SIZES.get(arg, arg))
        if goal is None:
            goal_text, met = "", ""
        elif goal < 1:
            goal_text, met = f"at least {1 / goal:.0f}x faster", "yes" if ratio <= goal else "no"
        else:
            goal_text, met = f"at most {goal}x", "yes" if ratio <= goal else "no"
        print(row([f"`{op}`", length, f"`{peer}`", f"{ratio:.2f}x", goal_text, met]))

    mine, floor = instructions(args.strdemo), instructions(args.floor)
    ratio = mine / floor
    print(row(["`strdemo` run", "hello world", "inline C", f"{ratio:.2f}x ({mine} / {floor} instructions)",
               "at most 1.2x", "yes" if ratio <= 1.2 else "no"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
