#!/usr/bin/env python3
"""The closing table of scripts/bench: reads the JSON results of the benchmark programs in the
folder given (<program>.json, with <program>.load holding the load average when it started) and
prints one row per figure that has a target, then the runs that failed. Exit status 1 when a
target is missed or a run failed, else 0.

A target is a counter of the benchmark itself: "target_min_<figure>" or "target_max_<figure>",
<figure> being another counter, items_per_second, bytes_per_second or real_time (in the
benchmark's time unit). With repetitions, the median row is compared; without, the run itself.

Then, for the benchmarks measured at several sizes (an argument named "candidats"), how their
cost grows: each size's time (or, for a rate, the time of one item) and the exponent of its
growth from the size before, 1 for linear, below 1 for better than linear.
"""
import json
import math
import os
import re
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


SIZE = re.compile(r"candidats:(\d+)")


def growth_rows(rows):
    """(family, size, cost, unit) of the rows measured at several sizes: the real time, or for a
    rate counter with a target (items a second) the time one item takes."""
    out = []
    for name, row in rows:
        m = SIZE.search(name)
        # An empty base has no size to compare with: its row says nothing of the growth.
        if not m or int(m.group(1)) <= 0 or row.get("error_occurred"):
            continue
        family = SIZE.sub("candidats:*", name)
        rate = next((k[len("target_min_"):] for k in row if k.startswith("target_min_")
                     and k[len("target_min_"):] in row and row[k[len("target_min_"):]]), None)
        if rate:
            out.append((family, int(m.group(1)), 1000.0 / row[rate], "ms per item"))
        elif row.get("real_time") is not None:
            out.append((family, int(m.group(1)), row["real_time"], row.get("time_unit", "ns")))
    return out


def print_growth(growth):
    families = {}
    for family, size, cost, unit in growth:
        families.setdefault((family, unit), []).append((size, cost))
    lines = []
    for (family, unit), points in sorted(families.items()):
        points.sort()
        if len(points) < 2:
            continue
        parts = [f"{points[0][0]:,}: {figure_text(points[0][1])}"]
        for (n0, c0), (n1, c1) in zip(points, points[1:]):
            k = math.log(c1 / c0) / math.log(n1 / n0) if c0 > 0 and c1 > 0 and n1 != n0 else float("nan")
            parts.append(f"{n1:,}: {figure_text(c1)} (growth {k:.2f})")
        lines.append(f"  {family} [{unit}]  " + ", ".join(parts))
    if lines:
        print("\nGrowth with the base's size (1 is linear):")
        for line in lines:
            print(line)


def main(folder):
    table = []
    failures = []
    growth = []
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
        rows = chosen_rows(data.get("benchmarks", []))
        growth += growth_rows(rows)
        for name, row in rows:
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
    print_growth(growth)
    missed = sum(1 for r in table if not r[5])
    print(f"\n{len(table)} targets, {missed} missed, {len(failures)} runs failed")
    return 1 if missed or failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
