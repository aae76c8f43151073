#!/usr/bin/env python3
"""Measures the benchmark into a file of measurements, and writes bench/README.md and its picture
from such a file alone. Never fails on a time: a goal that is not met is shown as such.

  report.py measure --bench ... --output measurements.json.xz   (minutes)
  report.py write --measurements measurements.json.xz --output README.md --plot ratios.svg   (seconds)

Every process runs pinned to one CPU. Each comparison (an operation and one peer at one input) runs
in a process of its own, its repetitions interleaved at random, so that a repetition of ours and the
same repetition of the peer are adjacent in time; a figure is the median of those adjacent ratios,
its spread their middle half. Each build of libstrkit.so is measured with the C library held to the
same level (GLIBC_TUNABLES, which also makes the loader take that build), and the report says which
of glibc's variants each peer ran. Two builds are compared with each other in one process too,
both files opened side by side, their repetitions interleaved. The whole run of strdemo is timed as
processes, rounds interleaved, against bench/floor.c, beside callgrind's count. All of it runs twice.
The measurements keep Google Benchmark's own output of every process, and the whole runs' times."""
import argparse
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
# A verdict's margin above the goal: one step of the two places that the tables print.
TOLERANCE = 0.01

KIB, MIB = 1024, 1024 * 1024


def size_text(n):
    if n >= MIB and n % MIB == 0:
        return f"{n // MIB} MiB"
    if n >= KIB and n % KIB == 0:
        return f"{n // KIB} KiB"
    return f"{n} B"


# Each peer's cases, by name: ours beside it (the benchmark registers ours at every input of its
# peers), what the tables call the peer, what they say of the input, and the C library functions
# the peer calls.
PEERS = {"printf+strlen": ("mystrlen", '`printf("%dmystl", 100)` + `strlen`', "", ["strlen"]),
         "trace+strlen": ("mystrlen", '`printf("100mystl")` + `strlen`', "", ["strlen"]),
         "trace+read": ("mystrlen", '`printf("100mystl")` + plain read', "", []),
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
# (a level without one keeps the goal of the level below).
FROM_64_KIB = (64 * KIB, 256 * KIB, MIB, 4 * MIB, 16 * MIB)
GOALS = {
    ("printf+strlen", 0): {"baseline": 0.7}, ("printf+strlen", 29): {"baseline": 0.7},
    ("trace+strlen", 0): {"baseline": 1.08}, ("trace+strlen", 29): {"baseline": 1.08},
    **{("trace+strlen", n): {"baseline": 1.0} for n in FROM_64_KIB},
    ("trace+strlen", MIB): {"baseline": 1.0, "x86-64-v4": 0.95},
    ("strlen+reverse", 14): {"baseline": 0.8}, ("strlen+reverse", 29): {"baseline": 0.8},
    # The baseline's from its limit (HACKING.md): about 10% above the word swaps.
    ("strlen+memcpy", 4 * KIB): {"baseline": 1.8, "x86-64-v2": 1.1},
    ("strlen+memcpy", 64 * KIB): {"baseline": 1.8, "x86-64-v2": 1.1},
    ("strlen+memcpy", MIB): {"baseline": 2.5, "x86-64-v3": 1.3},
    ("strcpy", 0): {"baseline": 1.2, "x86-64-v4": 0.9}, ("strcpy", 14): {"baseline": 1.0, "x86-64-v4": 0.9},
    ("strcpy", 29): {"baseline": 1.0, "x86-64-v4": 0.9},
}

# The builds against each other, one pair in one process: each case, and the goal of the upper
# build's time over the lower's, for x86-64-v4 over x86-64-v3.
BUILD_LENGTHS = (29, 256, 4 * KIB, 64 * KIB, MIB)
BUILD_CASES = [(f"{operation}/{n}", 0.9 if (operation, n) == ("mystrlen", 64 * KIB) else 1.01)
               for operation in ("mystrlen", "mystrrev") for n in BUILD_LENGTHS]
BUILD_CASES += [(f"mystrcpy/{n}", 1.0) for n in (0, 14, 29)]
BUILD_GOAL_LEVEL = "x86-64-v4"
# The whole run's goal is on callgrind's instruction count, which the machine's load does not move.
WHOLE_RUN_GOAL = 1.2
WHOLE_RUNS = (("strdemo", "`strdemo` (libstrkit.so through its RUNPATH)"),
              ("strdemo-objects", "`strdemo-objects` (the modules linked in)"))


def goal_of(goals, level, levels):
    goal = None
    for lower in levels[: levels.index(level) + 1]:
        goal = goals.get(lower, goal)
    return goal


def quartiles(values):
    if len(values) == 1:
        return values[0], values[0]
    q = statistics.quantiles(values, n=4, method="inclusive")
    return q[0], q[2]


def verdict(ratios, goal, tolerance=TOLERANCE):
    """"yes" where the whole middle half of the ratios is at most the goal plus the tolerance; "no"
    where the whole middle half is above that; else "within the spread": the machine's noise, not the
    code, decides such a verdict from run to run."""
    low, high = quartiles(ratios)
    if high <= goal + tolerance:
        return "yes"
    return "no" if low > goal + tolerance else "within the spread"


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


def measure_builds(args, upper, lower):
    """Both builds opened side by side in one process for each case, repetitions interleaved."""
    environment = dict(os.environ)
    environment.pop("GLIBC_TUNABLES", None)
    extra = [f"--build={level}={args.library[level]}" for level in (lower, upper)]
    out = {}
    for case, _goal in BUILD_CASES:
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


def measure_whole_runs(args):
    programs = {"strdemo": args.strdemo, "strdemo-objects": args.strdemo_objects, "floor": args.floor}
    out = {"seconds": wall_times(programs, args.rounds)}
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
    runs = []
    for _ in range(args.runs):
        run = {"levels": {level: measure_level(args, records, comparisons, level) for level in measured},
               "builds": {upper: measure_builds(args, upper, lower)
                          for lower, upper in zip(measured, measured[1:])},
               "whole": measure_whole_runs(args)}
        runs.append(run)
    measurements = {
        "records": records, "measured": measured,
        "machine": {"cpu": cpu(), "cpus": os.cpu_count(), "linux": platform.release(), "pinned": pinned},
        "settings": {"runs": args.runs, "repetitions": args.repetitions, "build_repetitions": args.build_repetitions,
                     "min_time": args.min_time, "rounds": args.rounds},
        "minutes": (time.monotonic() - started) / 60, "runs": runs}
    with open_measurements(args.output, "wt") as f:
        json.dump(measurements, f, separators=(",", ":"))
        f.write("\n")
    return 0


# ---- writing


def repetition_times(report):
    """{case: [real time of each repetition, by its index]} of one Google Benchmark report."""
    times = {}
    for r in report["benchmarks"]:
        if r.get("run_type") == "iteration":
            times.setdefault(r["run_name"], {})[r.get("repetition_index", 0)] = r["real_time"]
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
        self.runs = measurements["runs"]
        first = self.runs[0]["levels"][self.measured[0]] if self.measured else []
        self.comparisons = [(e["peer"], e["length"]) for e in first]
        self.variants = {level: self.peer_variants(self.runs[0]["levels"][level][0]["report"]["context"])
                         for level in self.measured}

    @staticmethod
    def peer_variants(context):
        out = {}
        for key, value in context.items():
            if key.startswith("peer."):
                where, _, code = value.partition(" ")
                file, _, offset = where.rpartition("+")
                out[key[len("peer."):]] = (variant(code), f"{os.path.basename(file)}+0x{int(offset):x}")
        return out

    def ratios(self, level, i, limit=False):
        """Each run's adjacent ratios of comparison i at a level (of its limit, if asked)."""
        peer, length = self.comparisons[i]
        ours = LIMITS[(peer, level)][0] if limit else PEERS[peer][0]
        return [adjacent_ratios(run["levels"][level][i]["report"], f"{ours}/{length}", f"{peer}/{length}")
                for run in self.runs]

    def build_ratios(self, upper, case):
        lower = self.measured[self.measured.index(upper) - 1]
        return [adjacent_ratios(run["builds"][upper][case], f"{upper}:{case}", f"{lower}:{case}")
                for run in self.runs]

    def whole_ratios(self, name):
        return [[a / b for a, b in zip(run["whole"]["seconds"][name], run["whole"]["seconds"]["floor"])]
                for run in self.runs]

    def instructions(self, name):
        counts = self.runs[0]["whole"].get("instructions")
        return (counts[name], counts["floor"]) if counts else None

    def goal(self, i, level):
        return goal_of(GOALS.get(self.comparisons[i], {}), level, self.levels)


def pooled(per_run):
    return [r for ratios in per_run for r in ratios]


def row(cells):
    return "| " + " | ".join(cells) + " |"


def figure(values):
    low, high = quartiles(values)
    return f"{statistics.median(values):.2f}", f"{low:.2f} to {high:.2f}"


def run_cells(per_run):
    """The median and middle half of all runs' ratios, then each run's median; and all of them."""
    all_ratios = pooled(per_run)
    ratio, spread = figure(all_ratios)
    medians = [f"{statistics.median(ratios):.2f}" for ratios in per_run] + [""] * (2 - len(per_run))
    return [ratio, spread] + medians[:2], all_ratios


def goal_cells(ratios, goal, tolerance=TOLERANCE):
    if goal is None:
        return ["", ""]
    met = verdict(ratios, goal, tolerance)
    return [f"at most {goal}", "**no**" if met == "no" else met]


RUN_COLUMNS = ["ratio", "middle half", "first run", "second run"]


def level_table(f, level):
    lines = [row(["operation", "input", "against"] + RUN_COLUMNS + ["goal", "met", "limit"]), row(["---"] * 10)]
    for i, (peer, length) in enumerate(f.comparisons):
        cells, ratios = run_cells(f.ratios(level, i))
        ours, against, case, _ = PEERS[peer]
        where = size_text(length) if case != "random pairs" else "0 to 29 B"
        if case and case != "random pairs":
            where += f", {case}"
        if peer == "trace+read":
            against += f" ({f.records['widths'].get(level, 16)}-byte loads)"
        limit = ""
        if (peer, level) in LIMITS:
            limit = f"{statistics.median(pooled(f.ratios(level, i, limit=True))):.2f} ({LIMITS[(peer, level)][1]})"
        lines.append(row([f"`{ours.split('/')[0]}`", where, against] + cells + goal_cells(ratios, f.goal(i, level))
                         + [limit]))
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
    lines = [row(["operation", "input", f"{upper} / {lower}"] + RUN_COLUMNS[1:] + ["goal", "met"]),
             row(["---"] * 8)]
    for case, goal in BUILD_CASES:
        cells, ratios = run_cells(f.build_ratios(upper, case))
        operation, length = case.split("/")
        goal = goal if upper == BUILD_GOAL_LEVEL else None
        lines.append(row([f"`{operation}`", size_text(int(length))] + cells + goal_cells(ratios, goal)))
    return lines


def whole_table(f):
    lines = [row(["program", "wall time / floor"] + RUN_COLUMNS[1:] + ["median run, floor", "instructions / floor",
                                                             "instructions", "goal for instructions", "met"]),
             row(["---"] * 10)]
    seconds = f.runs[0]["whole"]["seconds"]
    for name, what in WHOLE_RUNS:
        cells, _ = run_cells(f.whole_ratios(name))
        times = f"{statistics.median(seconds[name]) * 1e6:.0f} µs, {statistics.median(seconds['floor']) * 1e6:.0f} µs"
        counted = f.instructions(name)
        if counted:
            counts = [f"{counted[0] / counted[1]:.3f}", f"{counted[0]} / {counted[1]}"]
            counts += goal_cells([counted[0] / counted[1]], WHOLE_RUN_GOAL, tolerance=0)
        else:
            counts = [f"not measured: {f.runs[0]['whole'].get('instructions_not_measured', 'no valgrind')}", "", "", ""]
        lines.append(row([what] + cells + [times] + counts))
    return lines


def agreement(a, b):
    return abs(statistics.median(a) - statistics.median(b)) / statistics.median(a)


def agreement_text(f):
    if len(f.runs) < 2:
        return "One run only: no agreement to state."
    gaps = []
    for level in f.measured:
        gaps += [agreement(*f.ratios(level, i)[:2]) for i in range(len(f.comparisons))]
    for upper in f.runs[0]["builds"]:
        gaps += [agreement(*f.build_ratios(upper, case)[:2]) for case, _ in BUILD_CASES]
    for name, _ in WHOLE_RUNS:
        gaps.append(agreement(*f.whole_ratios(name)[:2]))
    gaps.sort()
    return (f"Of the {len(gaps)} medians, the second run's differs from the first's by {100 * statistics.median(gaps):.1f}% "
            f"at the median, by at most {100 * gaps[int(0.9 * (len(gaps) - 1))]:.1f}% for nine in ten, and by "
            f"{100 * gaps[-1]:.1f}% at the most.")


def goal_summary(f):
    """The goals measured, as (verdict, text) pairs."""
    goals = []
    for level in f.measured:
        for i, (peer, length) in enumerate(f.comparisons):
            goal = f.goal(i, level)
            if goal is not None:
                ratios = pooled(f.ratios(level, i))
                goals.append((verdict(ratios, goal), f"{level} `{PEERS[peer][0].split('/')[0]}` at {size_text(length)} "
                              f"against {PEERS[peer][1]}, {statistics.median(ratios):.2f} for at most {goal}"))
    if BUILD_GOAL_LEVEL in f.runs[0]["builds"]:
        for case, goal in BUILD_CASES:
            ratios = pooled(f.build_ratios(BUILD_GOAL_LEVEL, case))
            goals.append((verdict(ratios, goal), f"{BUILD_GOAL_LEVEL} over the build below at `{case}`, "
                          f"{statistics.median(ratios):.2f} for at most {goal}"))
    for name, _ in WHOLE_RUNS:
        counted = f.instructions(name)
        if counted:
            goals.append((verdict([counted[0] / counted[1]], WHOLE_RUN_GOAL, 0),
                          f"the whole run of `{name}` in instructions, {counted[0] / counted[1]:.3f} for at most "
                          f"{WHOLE_RUN_GOAL}"))
    return goals


def plot(f, path):
    """A panel for each operation and peer, the ratio over length, a line for each build (named
    with the variants of the C library its peer ran), the middle half shaded and each goal marked in
    its own level's colour; a panel for the builds against each other and one for the whole runs."""
    try:
        import matplotlib
        matplotlib.use("svg")
        import matplotlib.pyplot as plt
    except ImportError:
        return "The picture needs matplotlib (Debian: python3-matplotlib), which is not installed here."
    matplotlib.rcParams["svg.hashsalt"] = "strkit"
    panels = []
    for peer, _ in f.comparisons:
        if peer not in panels and PEERS[peer][2] in ("", "equal"):
            panels.append(peer)
    count = len(panels) + 2
    columns = 2
    rows = (count + columns - 1) // columns
    fig, axes = plt.subplots(rows, columns, figsize=(10, 3.2 * rows), squeeze=False)
    for ax in axes.flat[count:]:
        ax.set_visible(False)
    palette = plt.rcParams["axes.prop_cycle"].by_key()["color"]
    colour = {level: palette[i % len(palette)] for i, level in enumerate(f.levels)}
    for ax, peer in zip(axes.flat, panels):
        indices = sorted((i for i, c in enumerate(f.comparisons) if c[0] == peer), key=lambda i: f.comparisons[i][1])
        lengths = [f.comparisons[i][1] for i in indices]
        for level in f.measured:
            ratios = [pooled(f.ratios(level, i)) for i in indices]
            ran = [f"{name} {f.variants[level][name][0]}" for name in PEERS[peer][3] if name in f.variants[level]]
            label = level + (f" ({', '.join(ran)})" if ran else "")
            ax.plot(lengths, [statistics.median(r) for r in ratios], marker="o", markersize=3, color=colour[level],
                    label=label)
            ax.fill_between(lengths, [quartiles(r)[0] for r in ratios], [quartiles(r)[1] for r in ratios],
                            color=colour[level], alpha=0.2)
            if (peer, level) in LIMITS:
                limits = [statistics.median(pooled(f.ratios(level, i, limit=True))) for i in indices]
                ax.plot(lengths, limits, linestyle=":", color=colour[level], label=f"{level} limit")
        for i in indices:
            for level, goal in GOALS.get(f.comparisons[i], {}).items():
                ax.plot([f.comparisons[i][1]], [goal], linestyle="none", marker="_", markersize=14,
                        markeredgewidth=2, color=colour[level])
        ax.set_xscale("symlog", linthresh=16)
        ax.axhline(1.0, color="grey", linewidth=0.8)
        ax.set_title(f"{PEERS[peer][0].split('/')[0]} against {PEERS[peer][1].replace('`', '')}", fontsize=9)
        ax.set_xlabel("length (bytes)")
        ax.set_ylabel("time / peer's time")
        ax.legend(fontsize=6)
    ax = axes.flat[len(panels)]
    names = [case for case, _ in BUILD_CASES]
    for upper in f.runs[0]["builds"]:
        lower = f.measured[f.measured.index(upper) - 1]
        ratios = [pooled(f.build_ratios(upper, case)) for case in names]
        ax.errorbar(range(len(names)), [statistics.median(r) for r in ratios],
                    yerr=[[statistics.median(r) - quartiles(r)[0] for r in ratios],
                          [quartiles(r)[1] - statistics.median(r) for r in ratios]],
                    marker="o", markersize=3, capsize=2, color=colour[upper], label=f"{upper} / {lower}")
    for x, (case, goal) in enumerate(BUILD_CASES):
        ax.plot([x], [goal], linestyle="none", marker="_", markersize=14, markeredgewidth=2,
                color=colour.get(BUILD_GOAL_LEVEL))
    ax.set_xticks(range(len(names)), [n.replace("mystr", "") for n in names], rotation=60, fontsize=6)
    ax.axhline(1.0, color="grey", linewidth=0.8)
    ax.set_title("each build against the one below it", fontsize=9)
    ax.set_ylabel("time / lower build's time")
    ax.legend(fontsize=6)
    ax = axes.flat[len(panels) + 1]
    for x, (name, _) in enumerate(WHOLE_RUNS):
        ratios = pooled(f.whole_ratios(name))
        ax.bar([x - 0.2], [statistics.median(ratios)], width=0.4, color=palette[0],
               yerr=[[statistics.median(ratios) - quartiles(ratios)[0]], [quartiles(ratios)[1] - statistics.median(ratios)]],
               label="wall time" if x == 0 else None)
        counted = f.instructions(name)
        if counted:
            ax.bar([x + 0.2], [counted[0] / counted[1]], width=0.4, color=palette[1],
                   label="instructions" if x == 0 else None)
    ax.plot([0.2, 1.2], [WHOLE_RUN_GOAL] * 2, linestyle="none", marker="_", markersize=14, markeredgewidth=2,
            color=palette[1])
    ax.set_xticks(range(len(WHOLE_RUNS)), [name for name, _ in WHOLE_RUNS], fontsize=8)
    ax.axhline(1.0, color="grey", linewidth=0.8)
    ax.set_title("whole runs against bench/floor.c", fontsize=9)
    ax.set_ylabel("run / floor's")
    ax.legend(fontsize=6)
    fig.tight_layout()
    fig.savefig(path, format="svg", metadata={"Date": None})
    plt.close(fig)
    return None


def write_command(args):
    with open_measurements(args.measurements, "rt") as file:
        measurements = json.load(file)
    f = Figures(measurements)
    machine, settings = measurements["machine"], measurements["settings"]
    out = ["# Benchmark", "",
           "Measured by `cmake --build --preset dev --target strkit_bench_report` into `bench/measurements.json.xz`, "
           "and written from that file by `bench/report.py write` (`--target strkit_bench_write`); do not edit.", "",
           f"Measured on {machine['cpu']} ({machine['cpus']} logical CPUs), Linux {machine['linux']}, every process "
           f"pinned to CPU {machine['pinned']}; {settings['runs']} runs of {settings['repetitions']} repetitions of "
           f"each comparison and {settings['build_repetitions']} of each case of the builds against each other, "
           f"{settings['min_time']} s each, and {settings['rounds']} rounds of whole runs; "
           f"{measurements['minutes']:.0f} minutes in all. The figures depend on the CPU (its vector units, caches "
           "and clock) and on the machine's load: a shared machine's neighbours move them, the more so the longer a "
           "case runs in memory rather than in cache.", "",
           "Each ratio is our time over the peer's, from repetitions adjacent in time in one process, the "
           "repetitions interleaved at random: the median of those ratios over both runs, the middle half of them "
           "(its spread), then each run's median. " + agreement_text(f) + " A goal is met where the whole middle "
           f"half lies at or below the goal plus {TOLERANCE}, and not met where it lies wholly above; where the "
           "goal falls within it, the noise decides, and the verdict is \"within the spread\".", "",
           "The peers, each on the same strings as ours, at the same addresses (below 4 KiB, sixteen strings of the "
           "length in turn, one call each, so that no call reads what the one before it stored): for `mystrlen`, "
           "what a program would write instead, `printf(\"%dmystl\", 100)` then `strlen`, up to 1 KiB; the "
           "least the call must do, its own trace `printf(\"100mystl\")` then `strlen`, at every length; and "
           "from 4 KiB the same trace then a plain read of the bytes with the level's widest loads, what the memory "
           "allows. For `mystrrev`, `strlen` then `std::reverse` up to 256 bytes, and `strlen` then `memcpy` of "
           "the same length (a read and a write of every byte) from 4 KiB; at the baseline, beside it, the limit "
           "that sets the goal: `strlen` then the reversal's own 8-byte loads and stores without its byte swaps "
           "(SSE2 has no byte shuffle). For `mystrcpy` and `mystrcmp`, `strcpy` and `strcmp` on the same buffers, "
           "`str1` and `str2`, at the lengths they hold (random pairs: 1024 pairs of words of 0 to 29 bytes from "
           "three letters, copied into the buffers before each call of either). Standard output is `/dev/null`; "
           "every buffer is 64-byte aligned.", ""]
    goals = goal_summary(f)
    unmeasured = [level for level in f.levels if level not in f.measured]
    summary = f"Of the {len(goals)} goals measured here, {sum(v == 'yes' for v, _ in goals)} are met."
    for which, what in (("no", "Not met"), ("within the spread", "Within the spread, met or not as the noise falls")):
        listed = [text for v, text in goals if v == which]
        if listed:
            summary += f" {what}: {'; '.join(listed)}."
    if unmeasured:
        summary += (f" Not measured, for want of the CPU's support: {', '.join(unmeasured)}, and so the goals of "
                    "those builds and of the builds against each other that involve them.")
    out += [summary, ""]
    if args.plot:
        missing = plot(f, args.plot)
        out += [missing or f"![The median ratios, one line per build]({os.path.basename(args.plot)})", ""]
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
    m.add_argument("--repetitions", type=int, default=9, help="adjacent pairs of each comparison")
    m.add_argument("--build-repetitions", type=int, default=31, help="adjacent pairs of each case of two builds")
    m.add_argument("--min-time", type=float, default=0.04, help="seconds for each repetition")
    m.add_argument("--rounds", type=int, default=300, help="rounds of the whole-run timing")
    m.add_argument("--runs", type=int, default=2, help="times to run all of it")
    m.add_argument("--cpu", type=int, help="the CPU to pin to (the last one this process may use)")
    m.add_argument("--output", required=True, help="the measurements file to write")
    w = commands.add_parser("write", help="write the report and its picture from measurements")
    w.add_argument("--measurements", required=True, help="the file that measure wrote")
    w.add_argument("--output", help="the file to write (standard output if not given)")
    w.add_argument("--plot", help="the SVG file to draw the ratios in")
    args = parser.parse_args()
    return measure_command(args) if args.command == "measure" else write_command(args)


if __name__ == "__main__":
    sys.exit(main())
