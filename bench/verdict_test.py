#!/usr/bin/env python3
"""The verdicts of report.py: each process's ratios against a goal, with the verdict they must give;
and two builds timed side by side, by process, with the figure and verdict the builds table shows."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # nothing written into the source tree
import report  # noqa: E402

# (each process's ratios, goal, verdict): the spread, from the lowest to the highest of the
# processes' medians (the highest and the lowest left out where there are four or more) and of the
# middle half of all the ratios, at most the goal, wholly above it, or neither.
CASES = [
    ([[0.90, 0.92], [0.95, 0.93], [0.91, 0.94]], 1.0, "yes"),  # every process below
    ([[0.98, 0.99], [1.00, 0.99], [0.99, 0.98]], 1.0, "yes"),  # at the goal, spread and all
    ([[0.98, 0.99], [1.01, 1.02], [0.99, 1.00]], 1.0, "within the spread"),  # one process past it
    # Processes in two states, both below the goal: met, whichever the processes land in.
    ([[0.90, 0.91], [1.02, 1.03], [0.91, 0.92], [1.02, 1.02], [1.03, 1.02], [0.90, 0.90]], 1.06, "yes"),
    ([[1.04, 1.05], [1.06, 1.05], [1.03, 1.04]], 1.0, "no"),  # every process above
    # Processes in two states, as short cases land: the goal between them decides nothing.
    ([[0.86, 0.87], [1.29, 1.30], [0.93, 0.92], [1.35, 1.34], [1.35, 1.36], [0.87, 0.88]], 1.2, "within the spread"),
    # One process that a neighbour disturbed, at either end, moves neither the figure nor its spread.
    ([[0.90, 0.91], [0.91, 0.90], [0.92, 0.91], [0.90, 0.92], [0.91, 0.91], [1.60, 1.70]], 1.0, "yes"),
    ([[1.10, 1.11], [1.11, 1.10], [1.12, 1.11], [1.10, 1.12], [1.11, 1.11], [0.50, 0.40]], 1.0, "no"),
    # Processes that agree, each of whose repetitions vary widely: the middle half decides.
    ([[0.90, 1.10, 0.90, 1.10], [0.90, 1.10, 0.92, 1.08], [0.91, 1.09, 0.90, 1.10]], 1.05, "within the spread"),
    # Tight processes far from the goal, one repetition each.
    ([[0.58], [0.57], [0.59], [0.58]], 0.7, "yes"),
    ([[1.05]], 1.0, "no"),  # one process, one ratio: a spread of nothing
    ([[1.00]], 1.0, "yes"),
    # The edges: the spread's top at the goal meets it, a hair past it does not; its bottom at the
    # goal is within the spread, a hair past it is not.
    ([[0.99], [1.00], [1.00]], 1.0, "yes"),
    ([[0.99], [1.00], [1.001]], 1.0, "within the spread"),
    ([[1.00], [1.00], [1.02]], 1.0, "within the spread"),
    ([[1.001], [1.01], [1.02]], 1.0, "no"),
]

# Files of measurements side by side (report.py verdicts), each a column: goal -> (verdict,
# figure); with the verdicts the table's last column gives, and whether the command fails.
VERDICT_COLUMNS = [
    ([{"a": ("yes", "0.9"), "b": ("no", "1.2")}, {"a": ("yes", "0.95"), "b": ("no", "1.1")}],
     {"a": "yes", "b": "yes"}, False),
    ([{"a": ("yes", "0.9"), "b": ("no", "1.2")}, {"a": ("yes", "0.9"), "b": ("within the spread", "1.0")}],
     {"a": "yes", "b": "**no**"}, True),
    # A goal one file lacks: not measured there, which is another verdict.
    ([{"a": ("yes", "0.9"), "b": ("yes", "0.8")}, {"a": ("yes", "0.9")}], {"a": "yes", "b": "**no**"}, True),
    ([{"a": ("yes", "0.9")}, {"b": ("yes", "0.8")}], {"a": "**no**", "b": "**no**"}, True),
]

# "not slower": not met only where every process's median and the middle half of all the ratios
# are above 1.
NOT_SLOWER = [
    ([[1.00, 1.01], [0.99, 1.00], [1.01, 1.02]], "yes"),  # the same code: at 1, either side
    ([[0.70, 0.71], [0.72, 0.70]], "yes"),
    ([[1.04, 1.05], [1.05, 1.06], [1.04, 1.06]], "no"),
    ([[0.98, 0.99], [1.05, 1.06], [1.00, 1.01]], "yes"),  # slower in one process only
    # A few tenths of a percent slower in five processes, level in one: within what they differ by.
    ([[1.004, 1.006], [1.003, 1.005], [1.002, 1.004], [1.005, 1.007], [0.998, 0.999], [1.004, 1.003]], "yes"),
    # Slower at the median of each process, but not in the middle half of the ratios.
    ([[1.01, 0.99, 1.02, 0.995, 1.005], [1.004, 0.992, 1.01, 0.99, 1.006]], "yes"),
]

# Two builds' times in ns, (upper, lower) for each repetition of each process, as the report reads
# them from Google Benchmark, with the ratio the builds table shows and the verdict of "not slower".
# The copy at 0 bytes, the same code in both builds, in processes some of which land in a slower
# state for one build: read by process it says the upper build is 27% slower; pooled, it is not.
BUILD_PAIRS = [
    ("mystrcpy/0", [[(2.10, 2.10), (2.09, 2.10)], [(2.67, 2.10), (2.66, 2.10)], [(2.10, 2.11), (2.11, 2.10)],
                    [(2.10, 2.66), (2.10, 2.67)], [(2.09, 2.10), (2.10, 2.09)], [(2.10, 2.10), (2.11, 2.11)]],
     1.00, "yes"),
    ("mystrcpy/29", [[(1.87, 1.87), (1.86, 1.88)], [(1.88, 1.86), (1.87, 1.87)], [(1.86, 1.86), (1.89, 1.89)]],
     1.00, "yes"),
    # Slower in every process: the verdict the table must not hide.
    ("mystrlen/4096", [[(60.0, 50.0), (61.0, 50.0)], [(60.5, 50.5), (60.0, 49.5)], [(61.0, 50.0), (60.0, 50.0)]],
     1.20, "no"),
]


def build_report(upper, lower, case, times):
    """A Google Benchmark report of the two builds' case, repetitions interleaved."""
    benchmarks = []
    for index, (upper_ns, lower_ns) in enumerate(times):
        for level, ns in ((upper, upper_ns), (lower, lower_ns)):
            name = f"{level}:{case}"
            benchmarks.append({"name": name, "run_name": name, "run_type": "iteration", "repetition_index": index,
                               "real_time": ns, "cpu_time": ns, "time_unit": "ns"})
    return {"benchmarks": benchmarks}


class Verdicts(unittest.TestCase):
    def test_table(self):
        for per_process, goal, expected in CASES:
            with self.subTest(per_process=per_process, goal=goal):
                self.assertEqual(report.verdict(per_process, goal), expected)

    def test_not_slower(self):
        for per_process, expected in NOT_SLOWER:
            with self.subTest(per_process=per_process):
                self.assertEqual(report.verdict(per_process, report.NOT_SLOWER, not_slower=True), expected)

    def test_files_side_by_side(self):
        for columns, same, differ in VERDICT_COLUMNS:
            with self.subTest(columns=columns):
                lines, differs = report.verdict_table([f"{i}.json" for i in range(len(columns))], columns)
                rows = {cells[0]: cells[-1] for cells in
                        ([c.strip() for c in line.strip("|").split("|")] for line in lines[2:])}
                self.assertEqual(rows, same)
                self.assertEqual(differs, differ)

    def test_builds_pooled_over_processes(self):
        upper, lower = "x86-64-v3", "x86-64-v2"
        for case, processes, ratio, expected in BUILD_PAIRS:
            with self.subTest(case=case):
                rounds = [{"levels": {lower: [], upper: []}, "builds": {upper: {case: build_report(upper, lower, case, p)}}}
                          for p in processes]
                f = report.Figures({"records": {"levels": [lower, upper]}, "measured": [lower, upper],
                                    "rounds": rounds})
                per_process = f.build_ratios(upper, case)
                self.assertAlmostEqual(report.spread(per_process)[0], ratio, delta=0.01)
                self.assertEqual(report.verdict(per_process, report.NOT_SLOWER, not_slower=True), expected)


if __name__ == "__main__":
    unittest.main()
