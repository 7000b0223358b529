#!/usr/bin/env python3
"""Reads Google Benchmark JSON files and prints one markdown table: for every
case, orv's time, each peer's time, the ratio orv/peer, and the accuracy
counters of every variant (largest error, missed, spurious, count errors,
host evaluations, heap allocations per call)."""
import json
import sys
from collections import OrderedDict

ACCURACY = [("max_err", "max err"), ("missed", "missed"), ("spurious", "spurious"),
            ("count_err", "count err"), ("evals", "evals"), ("max_dist", "max dist"),
            ("proved", "proved"), ("unresolved", "unresolved"), ("allocs_per_op", "allocs/op")]


def fmt_time(ns):
    if ns >= 1e6:
        return "%.2f ms" % (ns / 1e6)
    if ns >= 1e3:
        return "%.2f us" % (ns / 1e3)
    return "%.1f ns" % ns


def fmt_num(v):
    if v == 0:
        return "0"
    if abs(v) < 1e-3 or abs(v) >= 1e5:
        return "%.1e" % v
    return "%.3g" % v


def service_of(case):
    """The service a case measures: its name up to the first underscore."""
    return case.split("_", 1)[0]


def summary(cases):
    """One line per service: orv's time over its fastest peer's (geometric
    mean over the cases that have a peer) and the accuracy totals, orv's
    beside the most accurate peer's in each case: roots missed, spurious
    roots, cases with a wrong count. (Largest errors are absolute and vary
    with each case's scale: the full table gives them.)"""
    import math
    groups = OrderedDict()
    for case, variants in cases.items():
        groups.setdefault(service_of(case), []).append(variants)
    print("| service | cases | orv/fastest peer | orv missed / spurious / count err | "
          "best peer missed / spurious / count err |")
    print("|---|---|---|---|---|")

    def bad(e):
        return (int(e.get("missed", 0)), int(e.get("spurious", 0)), int(e.get("count_err", 0)))

    for service, group in groups.items():
        logs, mine, theirs, with_peer = [], [0, 0, 0], [0, 0, 0], 0
        for variants in group:
            orv = variants.get("orv")
            if orv is None:
                orv = next((v for k, v in variants.items() if k.startswith("orv")), None)
            if orv is None:
                continue
            mine = [x + y for x, y in zip(mine, bad(orv))]
            peers = [v for k, v in variants.items() if not k.startswith("orv")]
            if not peers:
                continue
            with_peer += 1
            fastest = min(peers, key=lambda e: e["time"])
            if fastest["time"] > 0 and orv["time"] > 0:
                logs.append(math.log(orv["time"] / fastest["time"]))
            best = min((bad(e) for e in peers), key=lambda t: (sum(t), t))
            theirs = [x + y for x, y in zip(theirs, best)]
        ratio = "%.2f" % math.exp(sum(logs) / len(logs)) if logs else "no peer"
        print("| %s | %d | %s | %d / %d / %d | %s |" % (
            service, len(group), ratio, mine[0], mine[1], mine[2],
            "%d / %d / %d" % tuple(theirs) if with_peer else ""))


def main(args):
    want_summary = "--summary" in args
    paths = [a for a in args if a != "--summary"]
    cases = OrderedDict()
    context = None
    for path in paths:
        with open(path) as f:
            data = json.load(f)
        context = context or data.get("context", {})
        runs = data.get("benchmarks", [])
        # With repetitions, the median of each benchmark stands for it: single
        # runs of nanosecond cases vary by 10-20 % on a shared machine.
        if any(b.get("aggregate_name") == "median" for b in runs):
            runs = [b for b in runs if b.get("aggregate_name") == "median"]
        else:
            runs = [b for b in runs if b.get("run_type") != "aggregate"]
        # Registration order, whatever order the repetitions ran in.
        runs.sort(key=lambda b: (b.get("family_index", 0), b.get("per_family_instance_index", 0)))
        for b in runs:
            name = b.get("run_name", b["name"])
            if "/" not in name:
                continue
            case, variant = name.split("/", 1)
            scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
            entry = {"time": b["real_time"] * scale}
            for key, _ in ACCURACY:
                if key in b:
                    entry[key] = b[key]
            cases.setdefault(case, OrderedDict())[variant] = entry

    if want_summary:
        summary(cases)
        return
    if context:
        print("Machine: %d CPUs at %s MHz, %s" % (
            context.get("num_cpus", 0), context.get("mhz_per_cpu", "?"), context.get("date", "")))
        print()
    print("| case | variant | time | orv/peer | " + " | ".join(h for _, h in ACCURACY) + " |")
    print("|---|---|---|---|" + "---|" * len(ACCURACY))
    for case, variants in cases.items():
        orv = variants.get("orv")
        for variant, e in variants.items():
            ratio = ""
            if orv is not None and variant != "orv" and e["time"] > 0:
                ratio = "%.2f" % (orv["time"] / e["time"])
            # The counting allocator sees operator new only, not the malloc of
            # C libraries or Eigen: allocations are shown for orv's rows alone.
            shown = [k for k, _ in ACCURACY if k != "allocs_per_op" or variant.startswith("orv")]
            acc = [fmt_num(e[k]) if k in e and k in shown else "" for k, _ in ACCURACY]
            print("| %s | %s | %s | %s | %s |" % (case, variant, fmt_time(e["time"]), ratio, " | ".join(acc)))


if __name__ == "__main__":
    main(sys.argv[1:])
