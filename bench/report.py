#!/usr/bin/env python3
"""Measures the benchmark into a file of measurements, and writes bench/README.md and its picture
from such a file alone. Never fails on a time: a goal that is not met is shown as such.

  report.py measure --bench ... --output measurements.json.xz   (minutes)
  report.py write --measurements measurements.json.xz --output README.md --plot ratios.svg   (seconds)
  report.py verdicts A.json.xz B.json.xz ...   (each goal's verdict in each file, side by side)

Every process runs pinned to one CPU. Each comparison (an operation and one peer at one input) runs
in several processes, one in each round of the whole measurement, its repetitions interleaved at
random, so that a repetition of ours and the same repetition of the peer are adjacent in time. A
process lands in a state of its own (where the loader and the kernel put its code, stack and
buffers), which at a few nanoseconds a call can move a ratio by a third, so a figure is the median
of all the processes' adjacent ratios, and its spread that of the processes' own medians and of
the middle half of the ratios. Each build of libstrkit.so is measured with the C library held to
the same level (GLIBC_TUNABLES, which also makes the loader take that build), and the report says
which of glibc's variants each peer ran. Two builds are compared with each other in one process too, both files
opened side by side, their repetitions interleaved, the one opened first alternating from round to
round. The whole run of strdemo is timed as processes, rounds interleaved, against bench/floor.c,
beside callgrind's count. The measurements keep Google Benchmark's own output of every process, and
the whole runs' times."""
import argparse
import functools
import json
import lzma
import os
import platform
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

LOADER = "/lib64/ld-linux-x86-64.so.2"

# glibc's instruction sets, as variant() names them, narrowest first.
INSTRUCTION_SETS = ["scalar", "SSE2", "SSSE3", "SSE4.2", "AVX", "AVX2", "EVEX 256-bit", "EVEX 512-bit"]

KIB, MIB = 1024, 1024 * 1024


def size_text(n):
    if n >= MIB and n % MIB == 0:
        return f"{n // MIB} MiB"
    if n >= KIB and n % KIB == 0:
        return f"{n // KIB} KiB"
    return f"{n} B"


def the_trace():
    """The trace that mystrlen writes, as trace.h beside this script states it for the peers."""
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "trace.h")) as f:
        return re.search(r'#define STRKIT_TRACE "([^"]*)"', f.read()).group(1)


TRACE = the_trace()

# Each peer's cases, by name: ours beside it (the benchmark registers ours at every input of its
# peers), what the tables call the peer, what they say of the input, and the C library functions
# the peer calls.
PEERS = {"printf+strlen": ("mystrlen", '`printf("%dmystl", 100)` + `strlen`', "", ["strlen"]),
         "trace+strlen": ("mystrlen", f'`printf("{TRACE}")` + `strlen`', "", ["strlen"]),
         "trace+read": ("mystrlen", f'`printf("{TRACE}")` + plain read', "", []),
         "strlen+reverse": ("mystrrev", "`strlen` + `std::reverse`", "", ["strlen"]),
         "strlen+memcpy": ("mystrrev", "`strlen` + `memcpy`", "", ["strlen", "memcpy"]),
         "strcpy": ("mystrcpy", "`strcpy`", "", ["strcpy"]),
         "strcmp/equal": ("mystrcmp/equal", "`strcmp`", "equal", ["strcmp"]),
         "strcmp/first": ("mystrcmp/first", "`strcmp`", "differing in the first byte", ["strcmp"]),
         "strcmp/last": ("mystrcmp/last", "`strcmp`", "differing in the last byte", ["strcmp"]),
         "strcmp/random": ("mystrcmp/random", "`strcmp`", "random pairs", ["strcmp"])}

# Limits: at a level, a peer's comparisons also time a kernel that does the least any code of ours
# could at that level, in the same process; its ratio to the peer is shown beside the goal it sets.
# The baseline has no byte shuffle, so its reversal stores 8-byte words: strlen then the same loads
# and stores without the byte swaps.
LIMITS = {("strlen+memcpy", "baseline"): ("strlen+swap", "`strlen` + 8-byte word swaps")}

# The goals, by peer and length, then by level: the largest median ratio allowed from that level on
# (a level without one keeps the goal of the level below). Where both sides run at one physical
# limit (a scan of memory against strlen's), the goal is set against the limit: from 64 KiB the scan
# against a plain read of the same bytes. From 256 bytes to 4 KiB each level's goal sits about 3%
# above the slowest state its processes land in, so that a change of a scan's group size or of
# the width threshold moves a verdict.
FROM_64_KIB = (64 * KIB, 256 * KIB, MIB, 4 * MIB, 16 * MIB)
GOALS = {
    # What a program would write instead. The least the call must do (its own trace, then strlen)
    # takes most of this peer's time: the goal is that share, with a few percent to spare.
    ("printf+strlen", 0): {"baseline": 0.8}, ("printf+strlen", 29): {"baseline": 0.8},
    # A process of these short cases lands in one of a few states, up to 8% above the least.
    ("trace+strlen", 0): {"baseline": 1.12}, ("trace+strlen", 29): {"baseline": 1.12},
    ("trace+strlen", 256): {"baseline": 1.14, "x86-64-v2": 1.14, "x86-64-v3": 1.13, "x86-64-v4": 1.12},
    ("trace+strlen", KIB): {"baseline": 1.14, "x86-64-v2": 1.13, "x86-64-v3": 1.11, "x86-64-v4": 1.10},
    ("trace+strlen", 4 * KIB): {"baseline": 1.06, "x86-64-v4": 0.88},
    **{("trace+read", n): {"baseline": 1.1} for n in FROM_64_KIB},
    ("strlen+reverse", 14): {"baseline": 0.8}, ("strlen+reverse", 29): {"baseline": 0.8},
    ("strlen+reverse", 256): {"baseline": 0.31, "x86-64-v2": 0.21, "x86-64-v3": 0.15},
    ("strlen+reverse", KIB): {"baseline": 0.2, "x86-64-v2": 0.16, "x86-64-v3": 0.09},
    # The baseline's from its limit, the word swaps (HACKING.md, "Performance").
    ("strlen+memcpy", 4 * KIB): {"baseline": 1.8, "x86-64-v2": 1.13, "x86-64-v3": 0.98, "x86-64-v4": 1.04},
    ("strlen+memcpy", 64 * KIB): {"baseline": 1.8, "x86-64-v2": 1.1},
    ("strlen+memcpy", MIB): {"baseline": 2.5, "x86-64-v3": 1.3},
    # The copy reads str1, whose buffer holds 29 bytes at most.
    ("strcpy", 0): {"baseline": 1.2, "x86-64-v4": 0.95}, ("strcpy", 14): {"baseline": 1.0, "x86-64-v4": 0.9},
    ("strcpy", 29): {"baseline": 1.0, "x86-64-v4": 0.9},
}

# The builds against each other, one pair in one process: each case, at every level against the one
# below it. A higher level is never slower beyond the spread (NOT_SLOWER); some are held to more.
BUILD_LENGTHS = (29, 256, KIB, 4 * KIB, 64 * KIB, MIB)
BUILD_CASES = [f"{operation}/{n}" for operation in ("mystrlen", "mystrrev") for n in BUILD_LENGTHS]
BUILD_CASES += [f"mystrcpy/{n}" for n in (0, 14, 29)]
NOT_SLOWER = 1.0
BUILD_GOALS = {("x86-64-v4", "mystrlen/65536"): 0.9}
# The whole run's goal is on callgrind's instruction count, which the machine's load does not move.
WHOLE_RUN_GOAL = 1.2
WHOLE_RUNS = (("strdemo", "`strdemo` (libstrkit.so through its RUNPATH)"),
              ("strdemo-objects", "`strdemo-objects` (the modules linked in)"))


def goal_of(goals, level, levels):
    goal = None
    for lower in levels[: levels.index(level) + 1]:
        goal = goals.get(lower, goal)
    return goal


def pooled(per_process):
    return [r for ratios in per_process for r in ratios]


def quartiles(values):
    if len(values) == 1:
        return values[0], values[0]
    q = statistics.quantiles(values, n=4, method="inclusive")
    return q[0], q[2]


def spread(per_process):
    """The median of every process's ratios, and its spread: from the lowest to the highest of the
    processes' own medians (the highest and the lowest left out where there are four or more, so
    that one process that a neighbour disturbed does not widen it) and of the middle half of all
    the ratios."""
    ratios = pooled(per_process)
    medians = sorted(statistics.median(r) for r in per_process)
    if len(medians) >= 4:
        medians = medians[1:-1]
    low, high = quartiles(ratios)
    return statistics.median(ratios), min(medians[0], low), max(medians[-1], high)


def verdict(per_process, goal, not_slower=False):
    """"yes" where the whole spread is at most the goal; "no" where the whole spread is above it;
    else "within the spread": which processes the noise favours, not the code, decides such a
    verdict from one measurement to the next. A not_slower goal has no middle: it is not met only
    where every process's median and the middle half of all the ratios lie above it, since where
    one process found the builds level, the difference is no more than what the processes differ
    by."""
    if not_slower:
        lowest = min(statistics.median(r) for r in per_process)
        return "no" if lowest > goal and quartiles(pooled(per_process))[0] > goal else "yes"
    _, low, high = spread(per_process)
    if low > goal:
        return "no"
    return "yes" if high <= goal else "within the spread"


# ---- measuring


def escape(name):
    """name as a regular expression for --benchmark_filter, which takes no escaped "-"."""
    return re.sub(r"([.+*?()|\[\]{}^$\\])", r"\\\1", name)


def run_bench(bench, environment, pattern, repetitions, min_time, mask=None, extra=()):
    """Google Benchmark's JSON report of the cases whose names match, repetitions interleaved."""
    command = [LOADER] + (["--glibc-hwcaps-mask", mask] if mask else []) + [bench, *extra]
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run(command + [f"--benchmark_filter={pattern}", f"--benchmark_repetitions={repetitions}",
                                  f"--benchmark_min_time={min_time}", "--benchmark_enable_random_interleaving=true",
                                  f"--benchmark_out={out.name}", "--benchmark_out_format=json"],
                       check=True, stderr=subprocess.DEVNULL, env=environment)
        with open(out.name) as f:
            return json.load(f)


def check_library(libraries, level, library):
    expected = libraries[level]
    if os.path.realpath(library) != os.path.realpath(expected):
        raise SystemExit(f"report.py: {level}: the loader took {library}, not {expected}")


def level_environment(records, level):
    environment = dict(os.environ)
    environment.pop("GLIBC_TUNABLES", None)
    if records["tunables"].get(level):
        environment["GLIBC_TUNABLES"] = records["tunables"][level]
    return environment


def list_comparisons(bench):
    """Every comparison the benchmark has, in its order: (peer, length), each beside ours."""
    # The benchmark writes its report, and so its list, to standard error.
    names = subprocess.run([bench, "--benchmark_list_tests"], capture_output=True, text=True, check=True).stderr.split()
    out = []
    for name in names:
        family, _, length = name.rpartition("/")
        if family in PEERS:
            out.append((family, int(length)))
    if not out:
        raise SystemExit(f"report.py: {bench} lists no comparison")
    return out


def measure_level(args, records, comparisons, level):
    out = []
    extra = [f"--read-width={records['widths'].get(level, 16)}"]
    for peer, length in comparisons:
        names = [f"{PEERS[peer][0]}/{length}", f"{peer}/{length}"]
        limit = LIMITS.get((peer, level))
        if limit:
            names.append(f"{limit[0]}/{length}")
        pattern = "^(" + "|".join(escape(n) for n in names) + ")$"
        report = run_bench(args.bench, level_environment(records, level), pattern, args.repetitions, args.min_time,
                           extra=extra)
        check_library(args.library, level, report["context"].get("libstrkit", "unknown"))
        out.append({"peer": peer, "length": length, "report": report})
    return out


def measure_builds(args, upper, lower, upper_first):
    """Both builds opened side by side in one process for each case, repetitions interleaved; the
    one opened first (and so loaded first) as upper_first says."""
    environment = dict(os.environ)
    environment.pop("GLIBC_TUNABLES", None)
    order = (upper, lower) if upper_first else (lower, upper)
    extra = [f"--build={level}={args.library[level]}" for level in order]
    out = {}
    for case in BUILD_CASES:
        pattern = f"^({escape(lower)}:{escape(case)}|{escape(upper)}:{escape(case)})$"
        out[case] = run_bench(args.bench, environment, pattern, args.build_repetitions, args.min_time, extra=extra)
    return out


def wall_times(programs, rounds):
    """{name: [seconds of each round]} of whole runs on the input hello world, rounds interleaved."""
    out = {name: [] for name in programs}
    with tempfile.TemporaryFile() as stdin, open(os.devnull, "wb") as devnull:
        stdin.write(b"hello world\n")
        for _ in range(rounds):
            for name in random.sample(list(programs), len(programs)):
                stdin.seek(0)
                start = time.perf_counter()
                subprocess.run([programs[name]], stdin=stdin, stdout=devnull, check=True)
                out[name].append(time.perf_counter() - start)
    return out


def instructions(program):
    """Instructions callgrind counts for one run of program on the input hello world, or, where it
    cannot count them (a valgrind that cannot read the debug information's DWARF version), why."""
    run = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", program],
                         input=b"hello world\n", stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    counted = re.search(rb"Collected : (\d+)", run.stderr)
    if run.returncode == 0 and counted:
        return int(counted.group(1)), None
    said = [re.sub(r"^(==\d+==|###) *", "", line) for line in run.stderr.decode(errors="replace").splitlines()]
    said = [line for line in said if re.search(r"unhandled|failed|error", line, re.I)]
    return None, f"valgrind could not run {os.path.basename(program)}: {said[0] if said else run.returncode}"


def measure_whole_runs(args, count):
    """The whole runs' times, and where count asks, the instructions of one run (the same in every
    round)."""
    programs = {"strdemo": args.strdemo, "strdemo-objects": args.strdemo_objects, "floor": args.floor}
    out = {"seconds": wall_times(programs, args.rounds)}
    if not count:
        return out
    if not shutil.which("valgrind"):
        out["instructions_not_measured"] = "no valgrind"
        return out
    counts = {}
    for name, program in programs.items():
        counts[name], why = instructions(program)
        if why:
            print(f"report.py: the instructions of the whole runs not measured: {why}", file=sys.stderr)
            out["instructions_not_measured"] = why
            return out
    out["instructions"] = counts
    return out


def supported_levels():
    """The glibc-hwcaps levels the loader says this CPU supports."""
    text = subprocess.run([LOADER, "--help"], capture_output=True, text=True, check=True).stdout
    return {"baseline"} | set(re.findall(r"^  (x86-64-v\d) \(supported", text, re.M))


def cpu():
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                return line.split(":", 1)[1].strip()
    return "unknown CPU"


def open_measurements(path, mode):
    """The measurements file, compressed with xz where its name ends in .xz."""
    return lzma.open(path, mode) if path.endswith(".xz") else open(path, mode)


def pairs(entries, separator="="):
    out = {}
    for entry in filter(None, entries.split("/")):
        key, _, value = entry.partition(separator)
        out[key] = value
    return out


def measure_command(args):
    args.library = dict(entry.partition("=")[::2] for entry in args.library)
    records = {"levels": args.levels.split(","),
               "tunables": {k: f"glibc.cpu.hwcaps={v}" if v else "" for k, v in pairs(args.glibc_masks).items()},
               "code": pairs(args.glibc_code), "widths": {k: int(v) for k, v in pairs(args.widths).items()}}
    comparisons = list_comparisons(args.bench)
    pinned = args.cpu if args.cpu is not None else max(os.sched_getaffinity(0))
    os.sched_setaffinity(0, {pinned})
    supported = supported_levels()
    measured = [level for level in records["levels"] if level in supported]
    started = time.monotonic()
    rounds = []
    for r in range(args.processes):
        rounds.append({"levels": {level: measure_level(args, records, comparisons, level) for level in measured},
                       "builds": {upper: measure_builds(args, upper, lower, upper_first=r % 2 == 1)
                                  for lower, upper in zip(measured, measured[1:])},
                       "whole": measure_whole_runs(args, count=r == 0)})
        print(f"report.py: round {r + 1} of {args.processes} measured", file=sys.stderr)
    measurements = {
        "records": records, "measured": measured,
        "machine": {"cpu": cpu(), "cpus": os.cpu_count(), "linux": platform.release(), "pinned": pinned},
        "settings": {"processes": args.processes, "repetitions": args.repetitions,
                     "build_repetitions": args.build_repetitions, "min_time": args.min_time, "rounds": args.rounds},
        "minutes": (time.monotonic() - started) / 60, "rounds": rounds}
    with open_measurements(args.output, "wt") as f:
        json.dump(measurements, f, separators=(",", ":"))
        f.write("\n")
    return 0


# ---- writing


def repetition_times(report):
    """{case: [real time of each repetition in ns, by its index]} of one Google Benchmark report."""
    times = {}
    for r in report["benchmarks"]:
        if r.get("run_type") == "iteration":
            scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[r.get("time_unit", "ns")]
            times.setdefault(r["run_name"], {})[r.get("repetition_index", 0)] = r["real_time"] * scale
    return {name: [t for _, t in sorted(by_index.items())] for name, by_index in times.items()}


def adjacent_ratios(report, ours, peer):
    times = repetition_times(report)
    return [a / b for a, b in zip(times[ours], times[peer])]


def variant(code):
    """The widest instruction set that the hexadecimal bytes of code show, disassembled."""
    with tempfile.NamedTemporaryFile(suffix=".bin") as f:
        f.write(bytes.fromhex(code))
        f.flush()
        text = subprocess.run(["objdump", "-D", "-b", "binary", "-m", "i386:x86-64", "--no-show-raw-insn", f.name],
                              capture_output=True, text=True, check=True).stdout
    if "%zmm" in text:
        return "EVEX 512-bit"
    if re.search(r"%k[0-7]\b|%[xy]mm(1[6-9]|2[0-9]|3[01])\b", text):
        return "EVEX 256-bit"
    if "%ymm" in text:
        return "AVX2"
    if re.search(r"\tv[a-z0-9]+\s.*%xmm", text):
        return "AVX"
    if re.search(r"\tpcmp[ei]str[im]\b", text):
        return "SSE4.2"
    if re.search(r"\t(pshufb|palignr|pmaddubsw|phadd[wd]|pabs[bwd])\b", text):
        return "SSSE3"
    return "SSE2" if "%xmm" in text else "scalar"


class Figures:
    """What the tables and the plot show, from the measurements alone."""

    def __init__(self, measurements):
        self.m = measurements
        self.records = measurements["records"]
        self.levels = self.records["levels"]
        self.measured = measurements["measured"]
        self.rounds = measurements["rounds"]
        first = self.rounds[0]["levels"][self.measured[0]] if self.measured else []
        self.comparisons = [(e["peer"], e["length"]) for e in first]
        self.variants = {level: self.peer_variants(entries[0]["report"]["context"])
                         for level, entries in self.rounds[0]["levels"].items() if entries} if self.rounds else {}
        # The levels measured against the one below them.
        self.uppers = list(self.rounds[0]["builds"]) if self.rounds else []

    @staticmethod
    def peer_variants(context):
        out = {}
        for key, value in context.items():
            if key.startswith("peer."):
                where, _, code = value.partition(" ")
                file, _, offset = where.rpartition("+")
                out[key[len("peer."):]] = (variant(code), f"{os.path.basename(file)}+0x{int(offset):x}")
        return out

    def reports(self, level, i):
        return [r["levels"][level][i]["report"] for r in self.rounds]

    def names(self, level, i, limit=False):
        """Ours (or the limit's kernel, if asked) and the peer of comparison i, as the cases' names."""
        peer, length = self.comparisons[i]
        ours = LIMITS[(peer, level)][0] if limit else PEERS[peer][0]
        return f"{ours}/{length}", f"{peer}/{length}"

    def ratios(self, level, i, limit=False):
        """Each process's adjacent ratios of comparison i at a level (of its limit, if asked)."""
        return [adjacent_ratios(report, *self.names(level, i, limit)) for report in self.reports(level, i)]

    def times(self, level, i):
        """The median time of a call in ns, ours and the peer's, over every process."""
        return median_times(self.reports(level, i), self.names(level, i))

    def below(self, upper):
        return self.measured[self.measured.index(upper) - 1]

    def build_reports(self, upper, case):
        return [r["builds"][upper][case] for r in self.rounds]

    def build_ratios(self, upper, case):
        return [adjacent_ratios(report, f"{upper}:{case}", f"{self.below(upper)}:{case}")
                for report in self.build_reports(upper, case)]

    def build_times(self, upper, case):
        names = [f"{level}:{case}" for level in (upper, self.below(upper))]
        return median_times(self.build_reports(upper, case), names)

    def whole_ratios(self, name):
        return [[a / b for a, b in zip(r["whole"]["seconds"][name], r["whole"]["seconds"]["floor"])]
                for r in self.rounds]

    def instructions(self, name):
        counts = self.rounds[0]["whole"].get("instructions")
        return (counts[name], counts["floor"]) if counts else None

    def goal(self, i, level):
        return goal_of(GOALS.get(self.comparisons[i], {}), level, self.levels)


def median_times(reports, names):
    """The median time in ns of each named case over every process's report, in the names' order."""
    return tuple(statistics.median(pooled([repetition_times(report)[name] for report in reports])) for name in names)


def build_goal(upper, case):
    """The goal of upper's time over the build below it at case, and whether it is NOT_SLOWER's."""
    goal = BUILD_GOALS.get((upper, case))
    return (NOT_SLOWER, True) if goal is None else (goal, False)


@functools.cache
def compare_tools():
    """Google Benchmark's comparison tools (compare.py's gbench, Debian's libbenchmark-tools), and
    None; or None and what is missing."""
    sys.path.append("/usr/share/benchmark")
    try:
        from gbench import report as gbench  # pylint: disable=import-outside-toplevel
    except ImportError as e:
        return None, ("no compare.py" if e.name == "gbench" else f"no {e.name} for compare.py")
    finally:
        sys.path.remove("/usr/share/benchmark")
    return gbench, None


def u_test(reports, lower, upper, case):
    """compare.py's U test of the two builds' times at case, every process's repetitions pooled: its
    p-value (below 0.05: the times differ), or why there is none."""
    gbench, missing = compare_tools()
    if gbench is None:
        return missing
    merged = {"benchmarks": [b for report in reports for b in report["benchmarks"]]}
    sides = [gbench.filter_benchmark(merged, f"^{re.escape(level)}:", "") for level in (lower, upper)]
    for entry in gbench.get_difference_report(*sides, utest=True):
        if entry["name"] == case and entry["utest"]:
            p = entry["utest"]["time_pvalue"]
            return f"{p:.3f}" if p >= 0.001 else "< 0.001"
    return "too few repetitions"


def row(cells):
    return "| " + " | ".join(cells) + " |"


def figure_cells(per_process):
    """The median ratio, its spread, and the range of all the processes' medians."""
    median, low, high = spread(per_process)
    medians = [statistics.median(ratios) for ratios in per_process]
    return [f"{median:.2f}", f"{low:.2f} to {high:.2f}", f"{min(medians):.2f} to {max(medians):.2f}"]


def time_text(ns, length=None):
    """A call's time, and from 4 KiB the bytes a second it makes."""
    if ns < 10:
        text = f"{ns:.2f} ns"
    elif ns < 1000:
        text = f"{ns:.0f} ns"
    elif ns < 1e6:
        text = f"{ns / 1e3:.1f} µs"
    else:
        text = f"{ns / 1e6:.2f} ms"
    return text + (f", {length / ns:.1f} GB/s" if length and length >= 4 * KIB else "")


def goal_cells(per_process, goal, not_slower=False):
    if goal is None:
        return ["", ""]
    met = verdict(per_process, goal, not_slower)
    return ["not slower" if not_slower else f"at most {goal}", "**no**" if met == "no" else met]


FIGURE_COLUMNS = ["ratio", "spread", "every process's median"]


def level_table(f, level):
    lines = [row(["operation", "input", "against"] + FIGURE_COLUMNS + ["ours", "peer", "goal", "met", "limit"]),
             row(["---"] * 11)]
    for i, (peer, length) in enumerate(f.comparisons):
        per_process = f.ratios(level, i)
        ours, against, case, _ = PEERS[peer]
        where = size_text(length) if case != "random pairs" else "0 to 29 B"
        if case and case != "random pairs":
            where += f", {case}"
        if peer == "trace+read":
            against += f" ({f.records['widths'].get(level, 16)}-byte loads)"
        limit = ""
        if (peer, level) in LIMITS:
            limit = f"{spread(f.ratios(level, i, limit=True))[0]:.2f} ({LIMITS[(peer, level)][1]})"
        bytes_read = length if case != "random pairs" else None
        lines.append(row([f"`{ours.split('/')[0]}`", where, against] + figure_cells(per_process)
                         + [time_text(t, bytes_read) for t in f.times(level, i)]
                         + goal_cells(per_process, f.goal(i, level)) + [limit]))
    return lines


def variants_text(f, level):
    variants = f.variants.get(level, {})
    allowed = f.records["code"].get(level, INSTRUCTION_SETS[-1])
    text = (f"The C library held to {allowed} code at most (`GLIBC_TUNABLES={f.records['tunables'].get(level) or ''}`"
            f"{' empty' if not f.records['tunables'].get(level) else ''}).")
    if not variants:
        return text + " The peers' variants were not found."
    parts, beyond = [], []
    for name, (instructions, where) in sorted(variants.items()):
        parts.append(f"`{name}` {instructions} (`{where}`)")
        if INSTRUCTION_SETS.index(instructions) > INSTRUCTION_SETS.index(allowed):
            beyond.append(name)
    text += (" The C library functions that the peers call ran, by the instructions in the first 256 bytes of "
             "the code each resolved to: " + ", ".join(parts) + ".")
    if beyond:
        text += f" **Beyond the level: {', '.join(beyond)}; the mask does not hold the C library to {level}.**"
    return text


def builds_table(f, upper, lower):
    lines = [row(["operation", "input", f"{upper} / {lower}"] + FIGURE_COLUMNS[1:] + [upper, lower, "U test p",
                                                                                      "goal", "met"]),
             row(["---"] * 10)]
    for case in BUILD_CASES:
        per_process = f.build_ratios(upper, case)
        operation, length = case.split("/")
        length = int(length)
        lines.append(row([f"`{operation}`", size_text(length)] + figure_cells(per_process)
                         + [time_text(t, length) for t in f.build_times(upper, case)]
                         + [u_test(f.build_reports(upper, case), lower, upper, case)]
                         + goal_cells(per_process, *build_goal(upper, case))))
    return lines


def whole_table(f):
    lines = [row(["program", "wall time / floor"] + FIGURE_COLUMNS[1:] + ["median run, floor", "instructions / floor",
                                                                         "instructions", "goal for instructions",
                                                                         "met"]),
             row(["---"] * 9)]
    seconds = {name: pooled([r["whole"]["seconds"][name] for r in f.rounds]) for name in ("floor", *dict(WHOLE_RUNS))}
    for name, what in WHOLE_RUNS:
        times = f"{statistics.median(seconds[name]) * 1e6:.0f} µs, {statistics.median(seconds['floor']) * 1e6:.0f} µs"
        counted = f.instructions(name)
        if counted:
            counts = [f"{counted[0] / counted[1]:.3f}", f"{counted[0]} / {counted[1]}"]
            counts += goal_cells([[counted[0] / counted[1]]], WHOLE_RUN_GOAL)
        else:
            why = f.rounds[0]["whole"].get("instructions_not_measured", "no valgrind")
            counts = [f"not measured: {why}", "", "", ""]
        lines.append(row([what] + figure_cells(f.whole_ratios(name)) + [times] + counts))
    return lines


def every_figure(f):
    """Each figure's ratios by process: every comparison at every level, the builds, the whole runs."""
    for level in f.measured:
        for i in range(len(f.comparisons)):
            yield f.ratios(level, i)
    for upper in f.uppers:
        for case in BUILD_CASES:
            yield f.build_ratios(upper, case)
    for name, _ in WHOLE_RUNS:
        yield f.whole_ratios(name)


def agreement_text(f):
    widths = sorted((high - low) / median for median, low, high in map(spread, every_figure(f)))
    return (f"Of the {len(widths)} figures, the spread is {100 * statistics.median(widths):.1f}% of the median "
            f"wide at the median, at most {100 * widths[int(0.9 * (len(widths) - 1))]:.1f}% for nine in ten, and "
            f"{100 * widths[-1]:.1f}% at the most.")


def goal_summary(f):
    """The goals measured, as (what, verdict, figure) triples."""
    goals = []
    for level in f.measured:
        for i, (peer, length) in enumerate(f.comparisons):
            goal = f.goal(i, level)
            if goal is not None:
                per_process = f.ratios(level, i)
                median, low, high = spread(per_process)
                goals.append((f"{level} `{PEERS[peer][0].split('/')[0]}` at {size_text(length)} against "
                              f"{PEERS[peer][1]}", verdict(per_process, goal),
                              f"{median:.2f} ({low:.2f} to {high:.2f}) for at most {goal}"))
    for upper in f.uppers:
        for case in BUILD_CASES:
            goal, not_slower = build_goal(upper, case)
            per_process = f.build_ratios(upper, case)
            median, low, high = spread(per_process)
            wanted = "not slower" if not_slower else f"at most {goal}"
            goals.append((f"{upper} over {f.below(upper)} at `{case}`", verdict(per_process, goal, not_slower),
                          f"{median:.2f} ({low:.2f} to {high:.2f}) for {wanted}"))
    for name, _ in WHOLE_RUNS:
        counted = f.instructions(name)
        if counted:
            goals.append((f"the whole run of `{name}` in instructions", verdict([[counted[0] / counted[1]]],
                                                                                  WHOLE_RUN_GOAL),
                          f"{counted[0] / counted[1]:.3f} for at most {WHOLE_RUN_GOAL}"))
    return goals


def plot(f, path):
    """Beside each other for each operation and peer: the ratio over length, a line for each build
    (named with the variants of the C library its peer ran), the spread shaded and each goal marked
    in its own level's colour; and the time of a call, ours solid and the peer's dashed. Then a panel
    for the builds against each other and one for the whole runs. No goal is marked for a build
    that was not measured."""
    import matplotlib  # pylint: disable=import-outside-toplevel
    matplotlib.use("svg")
    import matplotlib.pyplot as plt  # pylint: disable=import-outside-toplevel
    matplotlib.rcParams["svg.hashsalt"] = "strkit"
    panels = []
    for peer, _ in f.comparisons:
        if peer not in panels and PEERS[peer][2] in ("", "equal"):
            panels.append(peer)
    rows = len(panels) + 1
    fig, axes = plt.subplots(rows, 2, figsize=(10, 3.2 * rows), squeeze=False)
    palette = plt.rcParams["axes.prop_cycle"].by_key()["color"]
    colour = {level: palette[i % len(palette)] for i, level in enumerate(f.levels)}
    for (ax, timed), peer in zip(axes, panels):
        indices = sorted((i for i, c in enumerate(f.comparisons) if c[0] == peer), key=lambda i: f.comparisons[i][1])
        lengths = [f.comparisons[i][1] for i in indices]
        for level in f.measured:
            figures = [spread(f.ratios(level, i)) for i in indices]
            ran = [f"{name} {f.variants[level][name][0]}" for name in PEERS[peer][3] if name in f.variants[level]]
            label = level + (f" ({', '.join(ran)})" if ran else "")
            ax.plot(lengths, [m for m, _, _ in figures], marker="o", markersize=3, color=colour[level], label=label)
            ax.fill_between(lengths, [low for _, low, _ in figures], [high for _, _, high in figures],
                            color=colour[level], alpha=0.2)
            if (peer, level) in LIMITS:
                limits = [spread(f.ratios(level, i, limit=True))[0] for i in indices]
                ax.plot(lengths, limits, linestyle=":", color=colour[level], label=f"{level} limit")
            for i in indices:
                goal = GOALS.get(f.comparisons[i], {}).get(level)
                if goal is not None:
                    ax.plot([f.comparisons[i][1]], [goal], linestyle="none", marker="_", markersize=14,
                            markeredgewidth=2, color=colour[level])
            times = [f.times(level, i) for i in indices]
            timed.plot(lengths, [ours for ours, _ in times], marker="o", markersize=3, color=colour[level],
                       label=f"{level} ours")
            timed.plot(lengths, [peers for _, peers in times], linestyle="--", color=colour[level],
                       label=f"{level} peer")
        title = f"{PEERS[peer][0].split('/')[0]} against {PEERS[peer][1].replace('`', '')}"
        ax.set_xscale("symlog", linthresh=16)
        ax.axhline(1.0, color="grey", linewidth=0.8)
        ax.set_title(title, fontsize=9)
        ax.set_xlabel("length (bytes)")
        ax.set_ylabel("time / peer's time")
        ax.legend(fontsize=6)
        timed.set_xscale("symlog", linthresh=16)
        timed.set_yscale("log")
        timed.set_title(f"{title}: a call", fontsize=9)
        timed.set_xlabel("length (bytes)")
        timed.set_ylabel("ns a call")
        timed.legend(fontsize=6, ncol=2)
    ax, whole = axes[-1]
    for x, upper in enumerate(f.uppers):
        figures = [spread(f.build_ratios(upper, case)) for case in BUILD_CASES]
        ax.errorbar([k + 0.15 * x for k in range(len(BUILD_CASES))], [m for m, _, _ in figures],
                    yerr=[[m - low for m, low, _ in figures], [high - m for m, _, high in figures]], marker="o",
                    markersize=3, capsize=2, linestyle="none", color=colour[upper],
                    label=f"{upper} / {f.below(upper)}")
        for k, case in enumerate(BUILD_CASES):
            goal, _ = build_goal(upper, case)
            if goal != NOT_SLOWER:
                ax.plot([k + 0.15 * x], [goal], linestyle="none", marker="_", markersize=14, markeredgewidth=2,
                        color=colour[upper])
    ax.set_xticks(range(len(BUILD_CASES)), [n.replace("mystr", "") for n in BUILD_CASES], rotation=60, fontsize=6)
    ax.axhline(NOT_SLOWER, color="grey", linewidth=0.8)
    ax.set_title("each build against the one below it", fontsize=9)
    ax.set_ylabel("time / lower build's time")
    ax.legend(fontsize=6)
    for x, (name, _) in enumerate(WHOLE_RUNS):
        median, low, high = spread(f.whole_ratios(name))
        whole.bar([x - 0.2], [median], width=0.4, color=palette[0], yerr=[[median - low], [high - median]],
                  label="wall time" if x == 0 else None)
        counted = f.instructions(name)
        if counted:
            whole.bar([x + 0.2], [counted[0] / counted[1]], width=0.4, color=palette[1],
                      label="instructions" if x == 0 else None)
            whole.plot([x + 0.2], [WHOLE_RUN_GOAL], linestyle="none", marker="_", markersize=14, markeredgewidth=2,
                       color=palette[1])
    whole.set_xticks(range(len(WHOLE_RUNS)), [name for name, _ in WHOLE_RUNS], fontsize=8)
    whole.axhline(1.0, color="grey", linewidth=0.8)
    whole.set_title("whole runs against bench/floor.c", fontsize=9)
    whole.set_ylabel("run / floor's")
    whole.legend(fontsize=6)
    fig.tight_layout()
    fig.savefig(path, format="svg", metadata={"Date": None})
    plt.close(fig)


def have_matplotlib():
    try:
        import matplotlib  # noqa: F401 pylint: disable=import-outside-toplevel,unused-import
    except ImportError:
        return False
    return True


def write_command(args):
    with open_measurements(args.measurements, "rt") as file:
        measurements = json.load(file)
    f = Figures(measurements)
    machine, settings = measurements["machine"], measurements["settings"]
    out = ["# Benchmark", "",
           "Measured by `cmake --build --preset dev --target strkit_bench_report` into `bench/measurements.json.xz`, "
           "and written from that file by `bench/report.py write` (`--target strkit_bench_write`); do not edit.", "",
           f"Measured on {machine['cpu']} ({machine['cpus']} logical CPUs), Linux {machine['linux']}, every process "
           f"pinned to CPU {machine['pinned']}; {settings['processes']} rounds, each a process of each comparison "
           f"with {settings['repetitions']} repetitions, and of each case of the builds against each other with "
           f"{settings['build_repetitions']}, {settings['min_time']} s each, and {settings['rounds']} rounds of whole "
           f"runs; {measurements['minutes']:.0f} minutes in all. The figures depend on the CPU (its vector units, "
           "caches and clock) and on the machine's load: a shared machine's neighbours move them, the more so the "
           "longer a case runs in memory rather than in cache.", "",
           "Each ratio is our time over the peer's, from repetitions adjacent in time in one process, the "
           "repetitions interleaved at random, in a process of each round: the median of those ratios over every "
           "process. A process lands in a state of its own (where its code, stack and buffers lie), which at a few "
           "nanoseconds a call can move its ratio by a third, so the figure's spread runs from the lowest to the "
           "highest of the processes' own medians (leaving out the highest and the lowest) and of the middle half "
           "of all the ratios, and every process's median is shown beside it. " + agreement_text(f) + " A goal is "
           "met where the whole spread is at most the goal, and not met where it lies wholly above; where the goal "
           "falls within it, the processes disagree, and the verdict is \"within the spread\". The goal of each "
           "build against the one below, \"not slower\", is not met only where every process's median and the "
           "middle half of the ratios lie above 1. The times are the median time of a call, ours and the peer's, "
           "with from 4 KiB the bytes a second they make; `report.py verdicts` puts the verdicts of several "
           "measurements side by side.", "",
           "The peers, each on the same strings as ours, at the same addresses (below 4 KiB, sixteen strings of the "
           "length in turn, one call each, so that no call reads what the one before it stored): for `mystrlen`, "
           "what a program would write instead, `printf(\"%dmystl\", 100)` then `strlen`, up to 1 KiB; the "
           f"least the call must do, its own trace `printf(\"{TRACE}\")` then `strlen`, at every length; and "
           "from 4 KiB the same trace then a plain read of the bytes with the level's widest loads, what the memory "
           "allows. For `mystrrev`, `strlen` then `std::reverse` up to 1 KiB, and `strlen` then `memcpy` of "
           "the same length (a read and a write of every byte) from 4 KiB; at the baseline, beside it, the limit "
           "that sets the goal: `strlen` then the reversal's own 8-byte loads and stores without its byte swaps "
           "(SSE2 has no byte shuffle). For `mystrcpy` and `mystrcmp`, `strcpy` and `strcmp` on the same buffers, "
           "`str1` and `str2`, at the lengths they hold (random pairs: 1024 pairs of words of 0 to 29 bytes from "
           "three letters, copied into the buffers before each call of either). Standard output is `/dev/null`; "
           "every buffer is 64-byte aligned.", ""]
    goals = goal_summary(f)
    unmeasured = [level for level in f.levels if level not in f.measured]
    summary = f"Of the {len(goals)} goals measured here, {sum(v == 'yes' for _, v, _ in goals)} are met."
    for which, what in (("no", "Not met"), ("within the spread", "Within the spread, met or not as the noise falls")):
        listed = [f"{goal}, {figure}" for goal, v, figure in goals if v == which]
        if listed:
            summary += f" {what}: {'; '.join(listed)}."
    if unmeasured:
        summary += (f" Not measured, for want of the CPU's support: {', '.join(unmeasured)}, and so the goals of "
                    "those builds and of the builds against each other that involve them.")
    out += [summary, ""]
    if args.plot and have_matplotlib():
        plot(f, args.plot)
        out += [f"![The median ratios and the times of a call, one line per build]({os.path.basename(args.plot)})", ""]
    elif args.plot:
        # No picture of other measurements beside this report.
        if os.path.exists(args.plot):
            os.remove(args.plot)
        print(f"report.py: the picture was not drawn: {sys.executable} has no matplotlib "
              f"(Debian: python3-matplotlib); {args.plot} removed", file=sys.stderr)
        out += [f"No picture: `{sys.executable}`, which wrote this report, has no matplotlib.", ""]
    for level in f.levels:
        out += [f"## {level}", ""]
        if level not in f.measured:
            out += [f"Not measured: this CPU lacks {level}.", ""]
            continue
        out += [variants_text(f, level), ""]
        out += level_table(f, level) + [""]
    out += ["## The builds against each other", "",
            "Each build's time over the one below it: both files of libstrkit.so opened side by side in one process "
            "(`strkit_bench --build`), bound to its `str1` and `str2`, their repetitions interleaved at random; the C "
            "library at its best for both.", ""]
    for lower, upper in zip(f.levels, f.levels[1:]):
        out += [f"### {upper} against {lower}", ""]
        if upper not in f.measured or lower not in f.measured:
            out += [f"Not measured: this CPU lacks {upper if upper not in f.measured else lower}.", ""]
            continue
        out += builds_table(f, upper, lower) + [""]
    out += ["## Whole run", "",
            "One run of each program on `hello world`, as a process started and waited for, in interleaved rounds, "
            "against `bench/floor.c`: the same dialogue and the same checks of input and output, inline against "
            "the C library. Beside it, the instructions that callgrind counts for one run (under valgrind the "
            "library scans byte by byte).", ""]
    out += whole_table(f) + [""]
    text = "\n".join(out)
    if args.output:
        with open(args.output, "w") as file:
            file.write(text)
    else:
        print(text, end="")
    return 0


def verdict_table(names, columns):
    """The table of verdicts_command, and whether any goal's verdicts differ: a row for each goal
    of any column (each a dict: goal -> (verdict, figure)), "not measured" where a column lacks it."""
    lines = [row(["goal"] + names + ["same verdict"]), row(["---"] * (len(names) + 2))]
    differ = False
    for goal in dict.fromkeys(goal for column in columns for goal in column):
        cells = [column.get(goal, ("not measured", "")) for column in columns]
        same = len({v for v, _ in cells}) == 1
        differ = differ or not same
        lines.append(row([goal] + [f"{v} ({figure})" if figure else v for v, figure in cells]
                         + ["yes" if same else "**no**"]))
    return lines, differ


def verdicts_command(args):
    """A row for each goal, a column for each file of measurements: its verdict and figure."""
    columns = []
    for path in args.measurements:
        with open_measurements(path, "rt") as file:
            columns.append({goal: (v, figure) for goal, v, figure in goal_summary(Figures(json.load(file)))})
    lines, differ = verdict_table([os.path.basename(path) for path in args.measurements], columns)
    print("\n".join(lines))
    return 1 if differ else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    m = commands.add_parser("measure", help="run the benchmark and keep its measurements")
    m.add_argument("--bench", required=True, help="the strkit_bench program")
    m.add_argument("--strdemo", required=True, help="strdemo, linked against libstrkit.so")
    m.add_argument("--strdemo-objects", required=True, help="strdemo linked with the object modules")
    m.add_argument("--floor", required=True, help="the same dialogue inline against the C library")
    m.add_argument("--library", required=True, action="append", metavar="LEVEL=FILE",
                   help="each level's build of libstrkit.so, once for each level")
    m.add_argument("--levels", required=True, help="the builds of libstrkit.so, by level, lowest first")
    m.add_argument("--glibc-masks", default="",
                   help="LEVEL=MASK/...: the hardware capabilities masked at each level (glibc.cpu.hwcaps)")
    m.add_argument("--glibc-code", default="",
                   help="LEVEL=SET/...: the widest instruction set the C library may run at each level")
    m.add_argument("--widths", default="", help="LEVEL=BYTES/...: the width of each level's widest loads")
    m.add_argument("--processes", type=int, default=6,
                   help="processes for each comparison: rounds of the whole measurement, each a process of each")
    m.add_argument("--repetitions", type=int, default=7, help="adjacent pairs of each comparison in a process")
    m.add_argument("--build-repetitions", type=int, default=9,
                   help="adjacent pairs of each case of two builds in a process")
    m.add_argument("--min-time", type=float, default=0.02, help="seconds for each repetition")
    m.add_argument("--rounds", type=int, default=50, help="rounds of the whole-run timing in each round")
    m.add_argument("--cpu", type=int, help="the CPU to pin to (the last one this process may use)")
    m.add_argument("--output", required=True, help="the measurements file to write")
    w = commands.add_parser("write", help="write the report and its picture from measurements")
    w.add_argument("--measurements", required=True, help="the file that measure wrote")
    w.add_argument("--output", help="the file to write (standard output if not given)")
    w.add_argument("--plot", help="the SVG file to draw the ratios in")
    v = commands.add_parser("verdicts", help="each goal's verdict in several files of measurements, side by side; "
                            "exits 1 where two differ")
    v.add_argument("measurements", nargs="+", help="files that measure wrote")
    args = parser.parse_args()
    return {"measure": measure_command, "write": write_command, "verdicts": verdicts_command}[args.command](args)


if __name__ == "__main__":
    sys.exit(main())
