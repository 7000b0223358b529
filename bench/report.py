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
            ("allocs_per_op", "allocs/op")]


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
    """One line per service: orv against its best peer per case (geometric
    mean of the time ratios over the cases that have a peer), and the worst
    accuracy of each side."""
    import math
    groups = OrderedDict()
    for case, variants in cases.items():
        groups.setdefault(service_of(case), []).append(variants)
    print("| service | cases | orv/best peer (geo. mean) | orv max err | best peer max err | orv missed+spurious | peers missed+spurious |")
    print("|---|---|---|---|---|---|---|")
    for service, group in groups.items():
        logs, orv_err, peer_err, orv_bad, peer_bad = [], 0.0, 0.0, 0, 0
        for variants in group:
            orv_rows = {k: v for k, v in variants.items() if k.startswith("orv")}
            peers = {k: v for k, v in variants.items() if not k.startswith("orv")}
            orv = variants.get("orv") or next(iter(orv_rows.values()), None)
            if orv is None:
                continue
            orv_err = max(orv_err, orv.get("max_err", 0.0))
            orv_bad += int(orv.get("missed", 0) + orv.get("spurious", 0))
            if not peers:
                continue
            best = min(peers.values(), key=lambda e: e["time"])
            if best["time"] > 0 and orv["time"] > 0:
                logs.append(math.log(orv["time"] / best["time"]))
            peer_err = max(peer_err, min(e.get("max_err", 0.0) for e in peers.values()))
            peer_bad += int(min(e.get("missed", 0) + e.get("spurious", 0) for e in peers.values()))
        ratio = "%.2f" % math.exp(sum(logs) / len(logs)) if logs else "no peer"
        print("| %s | %d | %s | %s | %s | %d | %d |" % (service, len(group), ratio, fmt_num(orv_err),
                                                        fmt_num(peer_err) if logs else "", orv_bad, peer_bad))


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
