# SPDX-FileCopyrightText: 2026 The VOVaze developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Checks `vovaze-log stats --json` against numpy on the readings the test wrote.

Usage: stats_oracle.py TRUTH.csv STATS.json GAP_MS FROM_MS TO_MS

TRUTH.csv: one line per sample in file order: time in ms since the epoch, 1 for a reading or 0
for the meter lost, then the seven quantities as written (fwd_W, rfl_W, fwd_dBm, rfl_dBm, vswr,
return_loss_dB, match_pct). Exit code 0 when every figure agrees, 1 with the differences.
"""
import csv
import json
import sys

import numpy as np

KEYS = ["fwd_W", "rfl_W", "fwd_dBm", "rfl_dBm", "vswr", "return_loss_dB", "match_pct"]
PERCENTS = [1, 5, 50, 95, 99]


def main():
    truth, stats_path, gap_ms, from_ms, to_ms = sys.argv[1:6]
    gap_ms, from_ms, to_ms = int(gap_ms), int(from_ms), int(to_ms)
    rows = list(csv.reader(open(truth)))
    times = np.array([int(r[0]) for r in rows], dtype=np.int64)
    reading = np.array([r[1] == "1" for r in rows])
    values = np.array([[np.float32(x) for x in r[2:]] for r in rows], dtype=np.float32)
    stats = json.load(open(stats_path))
    problems = []

    inside = (times >= from_ms) & (times <= to_ms)
    # This test's recordings never run backwards: the range is one stretch of the file.
    index = np.nonzero(inside)[0]
    first, last = index[0], index[-1]
    dt = np.diff(times)
    joined = reading[:-1] & reading[1:] & (dt >= 0) & (dt <= gap_ms)
    weight = np.zeros(len(times), dtype=np.int64)
    weight[:-1] = np.where(joined, dt, 0)
    weight[last] = 0  # its line leaves the range
    sel = slice(first, last + 1)

    for k, key in enumerate(KEYS):
        got = stats["quantities"][key]
        v = values[sel, k].astype(np.float64)
        ok = reading[sel] & np.isfinite(v)
        v = v[ok]
        w = weight[sel][ok]

        def check(name, expected, actual, exact=True):
            same = (expected is None and actual is None) or (
                expected is not None and actual is not None and
                (expected == actual if exact else abs(expected - actual) <= 1e-12))
            if not same:
                problems.append(f"{key} {name}: numpy {expected}, vovaze-log {actual}")

        check("count", int(v.size), got["count"])
        check("time_ms", int(w.sum()), got["time_ms"])
        if v.size == 0:
            continue
        check("min", float(v.min()), got["min"])
        check("max", float(v.max()), got["max"])
        for p in PERCENTS:
            by_count = float(np.percentile(v, p, method="inverted_cdf"))
            check(f"p{p} by count", by_count, got["percentiles_by_count"][f"p{p}"])
            total = int(w.sum())
            if total == 0:
                check(f"p{p} by time", None, got["percentiles_by_time"][f"p{p}"])
                continue
            # Nearest rank on the time weights: the smallest value whose cumulative weight
            # reaches p % of the total, in whole milliseconds.
            order = np.argsort(v, kind="stable")
            sv, sw = v[order][w[order] > 0], w[order][w[order] > 0]
            cum = np.cumsum(sw)
            at = int(np.argmax(cum * 100 >= p * total))
            check(f"p{p} by time", float(sv[at]), got["percentiles_by_time"][f"p{p}"])
        bars = got["histogram"]
        for j, bar in enumerate(bars):
            upper = (v <= bar["high"]) if j == len(bars) - 1 else (v < bar["high"])
            into = (v >= bar["low"]) & upper
            check(f"bar {j} count", int(into.sum()), bar["count"])
            check(f"bar {j} time_ms", int(w[into].sum()), bar["time_ms"])
        total = w.sum()
        for point in got["ccdf"]:
            expected = float(w[v >= point["value"]].sum() / total) if total > 0 else None
            check(f"ccdf at {point['value']}", expected, point["fraction_at_or_above"], False)

    for line in problems:
        print(line)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
