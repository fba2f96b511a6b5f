#!/usr/bin/env python3
"""The closing table of scripts/bench: reads the JSON results of the benchmark programs in the
folder given (<program>.json, with <program>.load holding the load average when it started) and
prints one row per figure that has a target, then the runs that failed. Exit status 1 when a
target is missed or a run failed, else 0.

A target is a counter of the benchmark itself: "target_min_<figure>" or "target_max_<figure>",
<figure> being another counter, items_per_second, bytes_per_second or real_time (in the
benchmark's time unit). With repetitions, the median row is compared; without, the run itself.
"""
import json
import os
import sys

PREFIXES = (("target_min_", ">="), ("target_max_", "<="))


def figure_text(value):
    if value is None:
        return "-"
    if abs(value) >= 1e6:
        return f"{value / 1e6:.2f}M"
    if abs(value) >= 1e4:
        return f"{value:,.0f}"
    if abs(value) >= 100:
        return f"{value:.0f}"
    return f"{value:.3g}"


def chosen_rows(benchmarks):
    """The rows to compare: one per benchmark name, the median when repetitions ran."""
    medians = {}
    plain = {}
    for b in benchmarks:
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                medians[b.get("run_name", b["name"])] = b
        else:
            # Without aggregates the last repetition stands for the benchmark.
            plain[b.get("run_name", b["name"])] = b
    rows = dict(plain)
    rows.update(medians)
    order = []
    for b in benchmarks:
        key = b.get("run_name", b["name"])
        if key not in order:
            order.append(key)
    return [(k, rows[k]) for k in order if k in rows]


def main(folder):
    table = []
    failures = []
    for entry in sorted(os.listdir(folder)):
        if not entry.endswith(".load"):
            continue
        program = entry[: -len(".load")]
        with open(os.path.join(folder, entry)) as f:
            load = f.read().strip()
        path = os.path.join(folder, program + ".json")
        try:
            with open(path) as f:
                data = json.load(f)
        except (OSError, ValueError):
            failures.append((program, "", "the program wrote no result (crash or bad argument)"))
            continue
        for name, row in chosen_rows(data.get("benchmarks", [])):
            if row.get("error_occurred"):
                failures.append((program, name, row.get("error_message", "error")))
                continue
            for key, target in row.items():
                for prefix, sense in PREFIXES:
                    if not key.startswith(prefix):
                        continue
                    figure = key[len(prefix):]
                    value = row.get(figure)
                    if figure == "real_time" and value is not None:
                        figure = "real_time_" + row.get("time_unit", "ns")
                    met = value is not None and (value >= target if sense == ">=" else value <= target)
                    table.append((name, figure, value, sense, target, met, load))

    headers = ("benchmark", "figure", "value", "target", "met", "load")
    lines = [
        (n, f, figure_text(v), f"{s} {figure_text(t)}", "yes" if m else "NO", l)
        for n, f, v, s, t, m, l in table
    ]
    widths = [max([len(h)] + [len(r[i]) for r in lines]) for i, h in enumerate(headers)]
    print()
    print("  ".join(h.ljust(w) for h, w in zip(headers, widths)))
    print("  ".join("-" * w for w in widths))
    for r in lines:
        print("  ".join(c.ljust(w) for c, w in zip(r, widths)))
    for program, name, message in failures:
        print(f"FAILED  {program} {name}: {message}")
    missed = sum(1 for r in table if not r[5])
    print(f"\n{len(table)} targets, {missed} missed, {len(failures)} runs failed")
    return 1 if missed or failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
