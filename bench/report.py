#!/usr/bin/env python3
"""Runs the benchmark and writes bench/README.md and its picture. Never fails on a time: a goal that
is not met is shown as such.

Every process runs pinned to one CPU. Each comparison (an operation and one peer at one input) runs
in a process of its own, its repetitions interleaved at random, so that a repetition of ours and the
same repetition of the peer are adjacent in time; a figure is the median of those adjacent ratios,
its spread their middle half. Each build of libstrkit.so is measured with the C library held to the
same level (GLIBC_TUNABLES, which also makes the loader take that build), and the report says which
of glibc's variants each peer ran. The builds are compared with each other each alone in its own
process, rounds interleaved. The whole run of strdemo is timed as processes, rounds interleaved,
against bench/floor.c, beside callgrind's count. All of it runs twice; a goal's verdict is on the
median of both runs' ratios, within a stated tolerance."""
import argparse
import json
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

# What the C library may use at each level, from the levels' records: TUNABLES (--glibc-masks), the
# features that the level's next one adds masked, which the loader also obeys in taking a
# glibc-hwcaps build (GLIBC_TUNABLES, or empty for none); CODE (--glibc-code), the widest of its
# instruction sets, as variant() names them, that the peers may then run; WIDTHS (--widths), the
# width of the level's widest loads, for the plain read.
TUNABLES = {}
CODE = {}
WIDTHS = {}
INSTRUCTION_SETS = ["scalar", "SSE2", "SSSE3", "SSE4.2", "AVX", "AVX2", "EVEX", "EVEX 512-bit"]
# A verdict is on the median of both runs' ratios, which may lie above the goal by this much: the
# two runs of a quiet machine agree to about 1% at the median.
TOLERANCE = 0.01

KIB, MIB = 1024, 1024 * 1024


def size_text(n):
    if n >= MIB and n % MIB == 0:
        return f"{n // MIB} MiB"
    if n >= KIB and n % KIB == 0:
        return f"{n // KIB} KiB"
    return f"{n} B"


class Comparison:
    """Ours against a peer at one input; goals[level] is the largest median ratio allowed from that
    level on (a level without one keeps the goal of the level below)."""

    def __init__(self, ours, peer, length, goals=None, case=""):
        self.ours, self.peer, self.length, self.case = ours, peer, length, case
        self.goals = goals or {}

    def names(self):
        return f"{self.ours}/{self.length}", f"{self.peer}/{self.length}"

    def operation(self):
        return self.ours.split("/")[0]

    def goal(self, level, levels):
        goal = None
        for lower in levels[: levels.index(level) + 1]:
            goal = self.goals.get(lower, goal)
        return goal


# Each peer's cases, by name: ours beside it (the benchmark registers ours at every input of its
# peers), what the tables call the peer, and what they say of the input.
PEERS = {"printf+strlen": ("mystrlen", '`printf("%dmystl", 100)` + `strlen`', ""),
         "trace+strlen": ("mystrlen", '`printf("100mystl")` + `strlen`', ""),
         "read": ("mystrlen", "plain read", ""),
         "strlen+reverse": ("mystrrev", "`strlen` + `std::reverse`", ""),
         "strlen+memcpy": ("mystrrev", "`strlen` + `memcpy`", ""),
         "strcpy": ("mystrcpy", "`strcpy`", ""),
         "strcmp/equal": ("mystrcmp/equal", "`strcmp`", "equal"),
         "strcmp/first": ("mystrcmp/first", "`strcmp`", "differing in the first byte"),
         "strcmp/last": ("mystrcmp/last", "`strcmp`", "differing in the last byte"),
         "strcmp/random": ("mystrcmp/random", "`strcmp`", "random pairs")}

# The goals, by peer and length, then by level as above.
FROM_64_KIB = (64 * KIB, 256 * KIB, MIB, 4 * MIB, 16 * MIB)
GOALS = {
    ("printf+strlen", 0): {"baseline": 0.7}, ("printf+strlen", 29): {"baseline": 0.7},
    ("trace+strlen", 0): {"baseline": 1.08}, ("trace+strlen", 29): {"baseline": 1.08},
    **{("trace+strlen", n): {"baseline": 1.0} for n in FROM_64_KIB},
    ("trace+strlen", MIB): {"baseline": 1.0, "x86-64-v4": 0.95},
    ("strlen+reverse", 14): {"baseline": 0.8}, ("strlen+reverse", 29): {"baseline": 0.8},
    ("strlen+memcpy", 4 * KIB): {"baseline": 1.1}, ("strlen+memcpy", 64 * KIB): {"baseline": 1.1},
    ("strlen+memcpy", MIB): {"baseline": 2.5, "x86-64-v3": 1.3},
    ("strcpy", 0): {"baseline": 1.2}, ("strcpy", 14): {"baseline": 1.0}, ("strcpy", 29): {"baseline": 1.0},
}

COMPARISONS = []  # from the benchmark's own list, by list_comparisons


def list_comparisons(bench):
    """Every comparison the benchmark has, in its order: each case of a peer, beside ours."""
    # The benchmark writes its report, and so its list, to standard error.
    names = subprocess.run([bench, "--benchmark_list_tests"], capture_output=True, text=True, check=True).stderr.split()
    for name in names:
        family, _, length = name.rpartition("/")
        if family in PEERS:
            ours, _, case = PEERS[family]
            COMPARISONS.append(Comparison(ours, family, int(length), GOALS.get((family, int(length))), case))
    if not COMPARISONS:
        raise SystemExit(f"report.py: {bench} lists no comparison")


# The builds against each other, each alone in its own process: (case, goal of the upper build's
# time over the lower's, for x86-64-v4 over x86-64-v3).
BUILD_LENGTHS = (29, 256, 4 * KIB, 64 * KIB, MIB)
BUILD_CASES = [(f"{operation}/{n}", 0.9 if (operation, n) == ("mystrlen", 64 * KIB) else 1.01)
               for operation in ("mystrlen", "mystrrev") for n in BUILD_LENGTHS]
# The whole run's goal is on callgrind's instruction count, which the machine's load does not move.
WHOLE_RUN_GOAL = 1.2


def quartiles(values):
    if len(values) == 1:
        return values[0], values[0]
    q = statistics.quantiles(values, n=4, method="inclusive")
    return q[0], q[2]


def run_bench(bench, environment, pattern, repetitions, min_time, mask=None, extra=()):
    """Every repetition's time of each case whose name matches, in order, and the benchmark's
    context (the library loaded, the C library's functions)."""
    command = [LOADER] + (["--glibc-hwcaps-mask", mask] if mask else []) + [bench, *extra]
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run(command + [f"--benchmark_filter={pattern}", f"--benchmark_repetitions={repetitions}",
                                  f"--benchmark_min_time={min_time}", "--benchmark_enable_random_interleaving=true",
                                  f"--benchmark_out={out.name}", "--benchmark_out_format=json"],
                       check=True, stderr=subprocess.DEVNULL, env=environment)
        with open(out.name) as f:
            report = json.load(f)
    times = {}
    for r in report["benchmarks"]:
        if r.get("run_type") == "iteration":
            times.setdefault(r["run_name"], {})[r.get("repetition_index", 0)] = r["real_time"]
    return {name: [t for _, t in sorted(by_index.items())] for name, by_index in times.items()}, report["context"]


def level_environment(level):
    environment = dict(os.environ)
    environment.pop("GLIBC_TUNABLES", None)
    if TUNABLES.get(level):
        environment["GLIBC_TUNABLES"] = TUNABLES[level]
    return environment


def check_library(args, level, library):
    expected = os.path.join(args.library_dir, "" if level == "baseline" else f"glibc-hwcaps/{level}", "libstrkit.so")
    if os.path.realpath(library) != os.path.realpath(expected):
        raise SystemExit(f"report.py: {level}: the loader took {library}, not {expected}")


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
        return "EVEX"
    if "%ymm" in text:
        return "AVX2"
    if re.search(r"\tv[a-z0-9]+\s.*%xmm", text):
        return "AVX"
    if re.search(r"\tpcmp[ei]str[im]\b", text):
        return "SSE4.2"
    if re.search(r"\t(pshufb|palignr|pmaddubsw|phadd[wd]|pabs[bwd])\b", text):
        return "SSSE3"
    return "SSE2" if "%xmm" in text else "scalar"


def peer_variants(context):
    """{function: (instruction set, where it resolved)} of the C library functions the peers call."""
    out = {}
    for key, value in context.items():
        if key.startswith("peer."):
            where, _, code = value.partition(" ")
            out[key[len("peer."):]] = (variant(code), os.path.basename(where.rpartition("+")[0]) + "+0x"
                                       + format(int(where.rpartition("+")[2]), "x"))
    return out


def measure_level(args, level):
    """{comparison index: [adjacent ratios]} for one build, and the peers' variants."""
    ratios = {}
    variants = None
    extra = [f"--read-width={WIDTHS.get(level, 16)}"]
    for i, c in enumerate(COMPARISONS):
        ours, peer = c.names()
        pattern = f"^({re.escape(ours)}|{re.escape(peer)})$"
        times, context = run_bench(args.bench, level_environment(level), pattern, args.repetitions, args.min_time,
                                   extra=extra)
        check_library(args, level, context.get("libstrkit", "unknown"))
        if variants is None:
            variants = peer_variants(context)
        ratios[i] = [a / b for a, b in zip(times[ours], times[peer])]
    return ratios, variants or {}


def measure_builds(args, upper, lower):
    """{case: [ratios]} of the upper build's time over the lower's, each alone in its own process."""
    ratios = {case: [] for case, _ in BUILD_CASES}
    environment = dict(os.environ)
    environment.pop("GLIBC_TUNABLES", None)
    for _ in range(args.build_rounds):
        for case, _goal in BUILD_CASES:
            pattern = f"^{re.escape(case)}$"
            time_of = {}
            for level in random.sample([upper, lower], 2):
                mask = "none" if level == "baseline" else level
                times, context = run_bench(args.bench, environment, pattern, 1, args.min_time, mask)
                check_library(args, level, context.get("libstrkit", "unknown"))
                time_of[level] = times[case][0]
            ratios[case].append(time_of[upper] / time_of[lower])
    return ratios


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
    """Instructions callgrind counts for one run of program on the input hello world."""
    run = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", program],
                         input=b"hello world\n", stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True)
    return int(re.search(rb"Collected : (\d+)", run.stderr).group(1))


def measure_whole_runs(args):
    programs = {"strdemo": args.strdemo, "strdemo-objects": args.strdemo_objects, "floor": args.floor}
    times = wall_times(programs, args.rounds)
    floor_instructions = instructions(args.floor) if shutil.which("valgrind") else None
    out = {}
    for name in ("strdemo", "strdemo-objects"):
        out[name] = {"ratios": [a / b for a, b in zip(times[name], times["floor"])],
                     "microseconds": statistics.median(times[name]) * 1e6,
                     "floor_microseconds": statistics.median(times["floor"]) * 1e6}
        if floor_instructions is not None:
            out[name]["instructions"] = instructions(programs[name])
            out[name]["floor_instructions"] = floor_instructions
    return out


def supported_levels():
    """The glibc-hwcaps levels the loader says this CPU supports."""
    text = subprocess.run([LOADER, "--help"], capture_output=True, text=True, check=True).stdout
    return {"baseline"} | set(re.findall(r"^  (x86-64-v\d) \(supported", text, re.M))


def measure(args, levels):
    run = {"levels": {}, "variants": {}, "builds": {}}
    for level in levels:
        run["levels"][level], run["variants"][level] = measure_level(args, level)
    for lower, upper in zip(levels, levels[1:]):
        run["builds"][upper] = measure_builds(args, upper, lower)
    run["whole"] = measure_whole_runs(args)
    return run


def row(cells):
    return "| " + " | ".join(cells) + " |"


def figure(values):
    low, high = quartiles(values)
    return f"{statistics.median(values):.2f}", f"{low:.2f} to {high:.2f}"


def agreement(a, b):
    return abs(statistics.median(a) - statistics.median(b)) / statistics.median(a)


def verdict(ratios, goal, tolerance=TOLERANCE):
    """"yes" where the median of the ratios is at most the goal plus the tolerance; "no" where even
    their lower quartile is above the goal; else "within the spread": the machine's noise, not the
    code, decides such a verdict from run to run."""
    if statistics.median(ratios) <= goal + tolerance:
        return "yes"
    return "no" if quartiles(ratios)[0] > goal else "within the spread"


def goal_cells(ratios, goal, tolerance=TOLERANCE):
    if goal is None:
        return ["", ""]
    met = verdict(ratios, goal, tolerance)
    return [f"at most {goal}", "**no**" if met == "no" else met]


def pooled(per_run):
    """Each run's ratios of one figure, as one list."""
    return [r for ratios in per_run for r in ratios]


def run_cells(per_run):
    """The cells of one figure from each run's ratios: the median and middle half of all of them,
    then each run's median; and all of them, on which the verdict is."""
    all_ratios = pooled(per_run)
    ratio, spread = figure(all_ratios)
    medians = [f"{statistics.median(ratios):.2f}" for ratios in per_run] + [""] * (2 - len(per_run))
    return [ratio, spread] + medians[:2], all_ratios


RUN_COLUMNS = ["ratio", "middle half", "first run", "second run"]


def level_table(level, levels, runs):
    lines = [row(["operation", "input", "against"] + RUN_COLUMNS + ["goal", "met"]), row(["---"] * 9)]
    for i, c in enumerate(COMPARISONS):
        cells, ratios = run_cells([run["levels"][level][i] for run in runs])
        where = size_text(c.length) if c.case != "random pairs" else "0 to 29 B"
        if c.case:
            where += f", {c.case}"
        against = PEERS[c.peer][1]
        if c.peer == "read":
            against += f" ({WIDTHS.get(level, 16)}-byte loads)"
        lines.append(row([f"`{c.operation()}`", where, against] + cells + goal_cells(ratios, c.goal(level, levels))))
    return lines


def variants_text(level, runs):
    """Which of glibc's variants each peer ran, and whether it kept to the level."""
    variants = runs[0]["variants"].get(level, {})
    if not variants:
        return "The peers' variants were not found."
    parts, beyond = [], []
    for name, (instructions, where) in sorted(variants.items()):
        parts.append(f"`{name}` {instructions} (`{where}`)")
        allowed = CODE.get(level, INSTRUCTION_SETS[-1])
        if INSTRUCTION_SETS.index(instructions) > INSTRUCTION_SETS.index(allowed):
            beyond.append(name)
    text = ("The C library functions that the peers call ran, by the instructions in the first 256 bytes of "
            "the code each resolved to: " + ", ".join(parts) + ".")
    if beyond:
        text += f" **Beyond the level: {', '.join(beyond)}; the mask does not hold the C library to {level}.**"
    return text


def builds_table(upper, lower, runs):
    lines = [row(["operation", "length", f"{upper} / {lower}"] + RUN_COLUMNS[1:] + ["goal", "met"]),
             row(["---"] * 8)]
    for case, goal in BUILD_CASES:
        cells, ratios = run_cells([run["builds"][upper][case] for run in runs])
        operation, length = case.split("/")
        goal = goal if upper == "x86-64-v4" else None
        lines.append(row([f"`{operation}`", size_text(int(length))] + cells + goal_cells(ratios, goal)))
    return lines


def whole_table(runs):
    lines = [row(["program", "wall time / floor"] + RUN_COLUMNS[1:] + ["median run, floor", "instructions / floor",
                                                             "instructions", "goal for instructions", "met"]),
             row(["---"] * 10)]
    for name, what in (("strdemo", "`strdemo` (libstrkit.so through its RUNPATH)"),
                       ("strdemo-objects", "`strdemo-objects` (the modules linked in)")):
        first = runs[0]["whole"][name]
        cells, _ = run_cells([run["whole"][name]["ratios"] for run in runs])
        times = f"{first['microseconds']:.0f} µs, {first['floor_microseconds']:.0f} µs"
        if "instructions" in first:
            counted = first["instructions"] / first["floor_instructions"]
            counts = [f"{counted:.3f}", f"{first['instructions']} / {first['floor_instructions']}"]
            counts += goal_cells([counted], WHOLE_RUN_GOAL, tolerance=0)
        else:
            counts = ["(no valgrind)", "", "", ""]
        lines.append(row([what] + cells + [times] + counts))
    return lines


def agreement_text(runs, levels):
    if len(runs) < 2:
        return "One run only: no agreement to state."
    gaps = []
    for level in levels:
        gaps += [agreement(runs[0]["levels"][level][i], runs[1]["levels"][level][i]) for i in runs[0]["levels"][level]]
    for upper in runs[0]["builds"]:
        gaps += [agreement(runs[0]["builds"][upper][c], runs[1]["builds"][upper][c]) for c in runs[0]["builds"][upper]]
    for name in runs[0]["whole"]:
        gaps.append(agreement(runs[0]["whole"][name]["ratios"], runs[1]["whole"][name]["ratios"]))
    gaps.sort()
    return (f"Of the {len(gaps)} medians, the second run's differs from the first's by {100 * statistics.median(gaps):.1f}% "
            f"at the median, by at most {100 * gaps[int(0.9 * (len(gaps) - 1))]:.1f}% for nine in ten, and by "
            f"{100 * gaps[-1]:.1f}% at the most.")


def goal_summary(runs, levels, measured):
    """The goals measured, as (verdict, text) pairs."""
    goals = []
    for level in measured:
        for i, c in enumerate(COMPARISONS):
            goal = c.goal(level, levels)
            if goal is not None:
                ratios = pooled([run["levels"][level][i] for run in runs])
                goals.append((verdict(ratios, goal), f"{level} `{c.operation()}` at {size_text(c.length)} against "
                              f"{PEERS[c.peer][1]}, {statistics.median(ratios):.2f} for at most {goal}"))
    for upper in runs[0]["builds"]:
        if upper != "x86-64-v4":
            continue
        for case, goal in BUILD_CASES:
            ratios = pooled([run["builds"][upper][case] for run in runs])
            goals.append((verdict(ratios, goal), f"{upper} over the build below at `{case}`, "
                          f"{statistics.median(ratios):.2f} for at most {goal}"))
    for name in runs[0]["whole"]:
        whole = runs[0]["whole"][name]
        if "instructions" in whole:
            counted = whole["instructions"] / whole["floor_instructions"]
            goals.append((verdict([counted], WHOLE_RUN_GOAL, 0),
                          f"the whole run of `{name}` in instructions, {counted:.3f} for at most {WHOLE_RUN_GOAL}"))
    return goals


def plot(path, runs, levels):
    """For each operation and peer, the ratio over length, one line per build: the median of both
    runs, the middle half shaded, the goals marked."""
    try:
        import matplotlib
        matplotlib.use("svg")
        import matplotlib.pyplot as plt
    except ImportError:
        return "The picture needs matplotlib (Debian: python3-matplotlib), which is not installed here."
    matplotlib.rcParams["svg.hashsalt"] = "strkit"
    panels = []
    for c in COMPARISONS:
        if (c.ours, c.peer) not in panels and c.case in ("", "equal"):
            panels.append((c.ours, c.peer))
    columns = 2
    rows = (len(panels) + columns - 1) // columns
    fig, axes = plt.subplots(rows, columns, figsize=(10, 3.2 * rows), squeeze=False)
    for ax in axes.flat[len(panels):]:
        ax.set_visible(False)
    colours = plt.rcParams["axes.prop_cycle"].by_key()["color"]
    for ax, (ours, peer) in zip(axes.flat, panels):
        for colour, level in zip(colours, levels):
            points = []
            for i, c in enumerate(COMPARISONS):
                if (c.ours, c.peer) == (ours, peer):
                    ratios = pooled([run["levels"][level][i] for run in runs])
                    points.append((c.length, statistics.median(ratios), *quartiles(ratios), c.goal(level, levels)))
            points.sort()
            lengths = [p[0] for p in points]
            ax.plot(lengths, [p[1] for p in points], marker="o", markersize=3, color=colour, label=level)
            ax.fill_between(lengths, [p[2] for p in points], [p[3] for p in points], color=colour, alpha=0.2)
            goals = [(p[0], p[4]) for p in points if p[4] is not None]
            if goals:
                ax.plot([g[0] for g in goals], [g[1] for g in goals], linestyle="none", marker="_", markersize=14,
                        markeredgewidth=2, color=colour)
        ax.set_xscale("symlog", linthresh=16)
        ax.axhline(1.0, color="grey", linewidth=0.8)
        ax.set_title(f"{ours.split('/')[0]} against {PEERS[peer][1].replace('`', '')}", fontsize=9)
        ax.set_xlabel("length (bytes)")
        ax.set_ylabel("time / peer's time")
        ax.legend(fontsize=7)
    fig.tight_layout()
    fig.savefig(path, format="svg", metadata={"Date": None})
    plt.close(fig)
    return None


def cpu():
    model = "unknown CPU"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    return model


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--bench", required=True, help="the strkit_bench program")
    parser.add_argument("--strdemo", required=True, help="strdemo, linked against libstrkit.so")
    parser.add_argument("--strdemo-objects", required=True, help="strdemo linked with the object modules")
    parser.add_argument("--floor", required=True, help="the same dialogue inline against the C library")
    parser.add_argument("--library-dir", required=True, help="the build's lib directory")
    parser.add_argument("--levels", required=True, help="the builds of libstrkit.so, by level, lowest first")
    parser.add_argument("--glibc-masks", default="",
                        help="LEVEL=MASK/...: the hardware capabilities masked at each level (glibc.cpu.hwcaps)")
    parser.add_argument("--glibc-code", default="",
                        help="LEVEL=SET/...: the widest instruction set the C library may run at each level")
    parser.add_argument("--widths", default="", help="LEVEL=BYTES/...: the width of each level's widest loads")
    parser.add_argument("--repetitions", type=int, default=9, help="adjacent pairs of each comparison")
    parser.add_argument("--build-rounds", type=int, default=15, help="rounds of the builds against each other")
    parser.add_argument("--min-time", type=float, default=0.04, help="seconds for each repetition")
    parser.add_argument("--rounds", type=int, default=300, help="rounds of the whole-run timing")
    parser.add_argument("--runs", type=int, default=2, help="times to run all of it")
    parser.add_argument("--cpu", type=int, help="the CPU to pin to (the last one this process may use)")
    parser.add_argument("--output", help="the file to write (standard output if not given)")
    parser.add_argument("--plot", help="the SVG file to draw the ratios in")
    args = parser.parse_args()

    for entry in filter(None, args.glibc_masks.split("/")):
        level, _, mask = entry.partition("=")
        TUNABLES[level] = f"glibc.cpu.hwcaps={mask}" if mask else ""
    for entry in filter(None, args.glibc_code.split("/")):
        level, _, code = entry.partition("=")
        CODE[level] = code
    for entry in filter(None, args.widths.split("/")):
        level, _, width = entry.partition("=")
        WIDTHS[level] = int(width)
    list_comparisons(args.bench)
    pinned = args.cpu if args.cpu is not None else max(os.sched_getaffinity(0))
    os.sched_setaffinity(0, {pinned})
    supported = supported_levels()
    levels = args.levels.split(",")
    measured = [level for level in levels if level in supported]
    started = time.monotonic()
    runs = [measure(args, measured) for _ in range(args.runs)]
    minutes = (time.monotonic() - started) / 60

    out = ["# Benchmark", "",
           "Written by `cmake --build --preset dev --target strkit_bench_report` (`bench/report.py`); do not edit.", "",
           f"Measured on {cpu()} ({os.cpu_count()} logical CPUs), Linux {platform.release()}, every process "
           f"pinned to CPU {pinned}; {args.runs} runs of {args.repetitions} repetitions of each case, {args.min_time} s "
           f"each, and {args.rounds} rounds of whole runs; {minutes:.0f} minutes in all. The figures depend on the CPU "
           "(its vector units, caches and clock) and on the machine's load: a shared machine's neighbours move "
           "them, the more so the longer a case runs in memory rather than in cache.", "",
           "Each ratio is our time over the peer's, from repetitions adjacent in time in one process, the "
           "repetitions interleaved at random: the median of those ratios over both runs, the middle half of them "
           "(its spread), then each run's median. " + agreement_text(runs, measured) + " A goal is met where the "
           f"median over both runs is at most the goal plus {TOLERANCE}, and not met where even the lower "
           "quartile lies above it; between the two it is within the spread.", "",
           "The peers, each on the same strings as ours, at the same addresses (below 4 KiB, sixteen strings of the "
           "length in turn, one call each, so that no call reads what the one before it stored): for `mystrlen`, "
           "what a program would write instead, `printf(\"%dmystl\", 100)` then `strlen`, up to 1 KiB; the "
           "least the call must do, its own trace `printf(\"100mystl\")` then `strlen`, at every length; and "
           "from 4 KiB a plain read of the same bytes with the level's widest loads, what the memory allows. For "
           "`mystrrev`, `strlen` then `std::reverse` up to 256 bytes, and `strlen` then `memcpy` of the same "
           "length (a read and a write of every byte) from 4 KiB. For `mystrcpy` and `mystrcmp`, `strcpy` and "
           "`strcmp` on the same buffers, `str1` and `str2`, at the lengths they hold (random pairs: 1024 pairs of "
           "words of 0 to 29 bytes from three letters, copied into the buffers before each call of either). "
           "Standard output is `/dev/null`; every buffer is 64-byte aligned.", ""]
    goals = goal_summary(runs, levels, measured)
    unmeasured = [level for level in levels if level not in measured]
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
        missing = plot(args.plot, runs, measured)
        out += [missing or f"![The median ratios over length, one line per build]({os.path.basename(args.plot)})", ""]
    for level in levels:
        out += [f"## {level}", ""]
        if level not in supported:
            out += [f"Not measured: this CPU lacks {level}.", ""]
            continue
        out += [f"The C library held to its {CODE.get(level, INSTRUCTION_SETS[-1])} code (`GLIBC_TUNABLES="
                f"{TUNABLES.get(level) or ''}`{' empty' if not TUNABLES.get(level) else ''}). "
                + variants_text(level, runs), ""]
        out += level_table(level, measured, runs) + [""]
    out += ["## The builds against each other", "",
            "Each build's time over the one below it, each case in a process of its own, alone, so that a lower "
            "clock from 512-bit instructions shows; the C library at its best in both; rounds interleaved, the "
            "builds in random order in each.", ""]
    for lower, upper in zip(levels, levels[1:]):
        out += [f"### {upper} against {lower}", ""]
        if upper not in measured or lower not in measured:
            out += [f"Not measured: this CPU lacks {upper if upper not in measured else lower}.", ""]
            continue
        out += builds_table(upper, lower, runs) + [""]
    out += ["## Whole run", "",
            "One run of each program on `hello world`, as a process started and waited for, in interleaved rounds, "
            "against `bench/floor.c`: the same dialogue and the same checks of input and output, inline against "
            "the C library. Beside it, the instructions that callgrind counts for one run (under valgrind the "
            "library scans byte by byte).", ""]
    out += whole_table(runs) + [""]

    text = "\n".join(out)
    if args.output:
        with open(args.output, "w") as f:
            f.write(text)
    else:
        print(text, end="")
    return 0


if __name__ == "__main__":
    sys.exit(main())
