#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The VOVaze developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The figures of a report over a folder of recordings, computed from the text of the files
alone, to check vovaze-log report against. Prints one JSON object: for "period" and each day
("YYYY-MM-DD") a flat object of the report's CSV columns.

    report_oracle.py FOLDER GAP_MS [FROM_MS TO_MS] [--licensed-power W --band LOW,HIGH]
                     [--feeder-loss DB]

Percentiles are weighted by time with numpy: each value counts for the time its line stood in
the day (nearest rank); the report keeps the time on fixed bins (a float's sign, exponent and top
7 mantissa bits) narrowed to the values in them, so the figure expected is the middle of the
lowest and highest value that stood in the exact percentile's bin. Values at the antenna follow
the feeder losses in each recording's events file, or the one given. The band's excursions are
followed over the whole period (no range).

Local time is that of the TZ environment variable."""

import argparse
import datetime
import glob
import json
import os
import struct
import sys
import zoneinfo

import numpy as np

ZONE = zoneinfo.ZoneInfo(os.environ.get("TZ", "UTC"))
QUANTITIES = [  # key, column after date, time and status
    ("fwd_W", 1), ("rfl_W", 4), ("fwd_dBm", 2), ("rfl_dBm", 5), ("vswr", 8),
    ("return_loss_dB", 9), ("match_pct", 6)]
ANTENNA = ["ant_vswr", "ant_return_loss_dB", "ant_match_pct"]
KEYS = [key for key, _ in QUANTITIES] + ANTENNA
PERCENTS = [1, 5, 50, 95, 99]
ALARMS = ["vswr_high", "forward_high", "forward_low", "reflected_high", "meter_lost",
          "no_sensor"]
STATES = ["active_unacknowledged", "active_acknowledged", "cleared_unacknowledged"]


def epoch_ms(date, clock):
    y, mo, d = (int(x) for x in date.split("-"))
    hms, ms = clock.split(".")
    h, mi, s = (int(x) for x in hms.split(":"))
    local = datetime.datetime(y, mo, d, h, mi, s, int(ms) * 1000, tzinfo=ZONE)
    return round(local.timestamp() * 1000)


def day_of(t):
    return datetime.datetime.fromtimestamp(t / 1000, ZONE).date()


def day_bounds(day):
    start = datetime.datetime(day.year, day.month, day.day, tzinfo=ZONE)
    nxt = day + datetime.timedelta(days=1)
    end = datetime.datetime(nxt.year, nxt.month, nxt.day, tzinfo=ZONE)
    return round(start.timestamp() * 1000), round(end.timestamp() * 1000)


def pieces(a, b):
    """[a, b) cut at local midnights: (day, a, b)."""
    while a < b:
        day = day_of(a)
        end = min(b, day_bounds(day)[1])
        yield day, a, end
        a = end


def read_samples(path):
    with open(path, "rb") as f:
        data = f.read()
    lines = data.split(b"\n")
    lines.pop()  # after the last line end: empty, or a line cut short
    samples = []
    for raw in lines[1:]:
        fields = [x.strip() for x in raw.decode("latin-1").rstrip("\r").split(",")]
        if len(fields) < 3 or not fields[0]:
            continue
        t = epoch_ms(fields[0], fields[1])
        if fields[3] if len(fields) > 3 else "":
            # Read as the report reads them: single precision.
            values = [float(np.float32(float(x))) for x in fields[3:13]]
            samples.append((t, True, fields[2], values))
        else:
            samples.append((t, False, fields[2], None))
    return samples


def read_events(path):
    """The alarm transitions and the feeder losses (time, dB), each in time order."""
    if not os.path.exists(path):
        return [], []
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")[1:-1]
    out = []
    losses = []
    for line in lines:
        time, quantity, _level, state, value, _limit = line.strip().split(",")
        t = round(datetime.datetime.fromisoformat(time).timestamp() * 1000)
        if quantity == "feeder_loss":
            if 0 <= float(value) <= 20:
                losses.append((t, float(value)))
            continue
        out.append((t, quantity.replace("-", "_"), state))
    out.sort(key=lambda e: e[0])
    losses.sort(key=lambda e: e[0])
    return out, losses


def loss_at(losses, t):
    """The loss in force: the last at or before t, the first before them all."""
    if not losses:
        return None
    found = losses[0][1]
    for when, db in losses:
        if when <= t:
            found = db
    return found


def antenna(status, values, loss):
    """ant_vswr, ant_return_loss_dB, ant_match_pct of a reading through `loss` dB: forward power
    down, reflected power up; none where the meter marks no forward or reflected value, the
    sensor has no reflected channel, or the antenna would reflect all it gets."""
    nan = [float("nan")] * 3
    if loss is None or status == "SENSOR 7311":
        return nan
    gain = 10.0 ** (loss / 10.0)
    rho = values[7]
    if not rho < 1.0 or rho <= 0.0:
        return nan
    fwd = values[1] / gain
    rfl = values[4] * gain
    if not fwd > 0 or not rfl < fwd:
        return nan
    r = np.sqrt(rfl / fwd)
    return [float(np.float32((1 + r) / (1 - r))), float(np.float32(20 * np.log10(r))),
            float(np.float32((1 - r * r) * 100))]


def bin_of(v):
    """The report's fixed bin of a value: its float's bits ordered, less 16 mantissa bits."""
    bits = int(np.array([0.0 if v == 0 else v], dtype=np.float32).view(np.uint32)[0])
    ordered = (~bits & 0xFFFFFFFF) if bits & 0x80000000 else bits | 0x80000000
    return ordered >> 16


def time_percentiles(held):
    """p -> the figure expected for the (value, ms) pairs that stood."""
    pairs = [(v, ms) for v, ms in held if ms > 0]
    if not pairs:
        return {p: None for p in PERCENTS}
    v = np.array([x for x, _ in pairs])
    w = np.array([ms for _, ms in pairs], dtype=np.int64)
    order = np.argsort(v, kind="stable")
    sv, cum = v[order], np.cumsum(w[order])
    total = int(cum[-1])
    bins = np.array([bin_of(x) for x in v])
    out = {}
    for p in PERCENTS:
        exact = float(sv[int(np.argmax(cum * 100 >= p * total))])
        inside = v[bins == bin_of(exact)]
        out[p] = float(np.float32((inside.min() + inside.max()) / 2))
    return out


def side(w, band):
    if w != w:
        return "unknown"
    if w < band[0]:
        return "below"
    return "above" if w > band[1] else "inside"


def read_configs(path):
    if not os.path.exists(path):
        return []
    with open(path, "rb") as f:
        data = f.read()
    _version, count, _length = struct.unpack_from("<BII", data, 0)
    out = []
    for i in range(count):
        record = data[9 + 45 * i: 9 + 45 * (i + 1)]
        date, clock = struct.unpack_from("<ii", record, 0)
        # The local wall time of receipt.
        wall = datetime.datetime(date // 10000, date // 100 % 100, date % 100) + \
            datetime.timedelta(milliseconds=clock)
        t = round(wall.replace(tzinfo=ZONE).timestamp() * 1000)
        out.append((t, record[8:]))
    return out


class Figures:
    def __init__(self):
        self.readings = 0
        self.covered = 0
        self.gap = 0
        self.gaps = 0
        self.lost = 0
        self.no_sensor = 0
        self.changes = 0
        self.values = {key: [] for key in KEYS}
        self.held = {key: [] for key in KEYS}
        self.alarms = {(a, s): 0 for a in ALARMS for s in STATES}
        self.band = {"below": 0, "inside": 0, "above": 0, "unknown": 0}
        self.excursions = []  # (start, end) of those begun here

    def flat(self, with_band):
        out = {"readings": self.readings, "covered_s": self.covered / 1000,
               "gap_s": self.gap / 1000, "gaps": self.gaps, "meter_lost_s": self.lost / 1000,
               "no_sensor_s": self.no_sensor / 1000, "config_changes": self.changes}
        for key in KEYS:
            v = [x for x in self.values[key] if x == x]
            out[key + "_count"] = len(v)
            out[key + "_min"] = min(v) if v else None
            out[key + "_max"] = max(v) if v else None
            out[key + "_mean"] = sum(v) / len(v) if v else None
            held = [(x, ms) for x, ms in self.held[key] if x == x]
            out[key + "_time_s"] = sum(ms for _, ms in held) / 1000
            for p, figure in time_percentiles(held).items():
                out[f"{key}_p{p}"] = figure
        if with_band:
            for name, ms in self.band.items():
                out[f"band_{name}_s"] = ms / 1000
            out["band_excursions"] = len(self.excursions)
            longest = max((end - start for start, end in self.excursions), default=None)
            out["band_longest_s"] = longest / 1000 if longest is not None else None
        for (a, s), ms in self.alarms.items():
            out[f"alarm_{a}_{s}_s"] = ms / 1000
        return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("gap_ms", type=int)
    parser.add_argument("range", type=int, nargs="*")
    parser.add_argument("--licensed-power", type=float)
    parser.add_argument("--band", default="90,105")
    parser.add_argument("--feeder-loss", type=float)
    args = parser.parse_args()
    folder, gap_ms = args.folder, args.gap_ms
    lo = args.range[0] if args.range else None
    hi = args.range[1] if args.range else None
    band = None
    if args.licensed_power is not None:
        assert lo is None and hi is None, "the band is followed over the whole period only"
        low, high = (float(x) for x in args.band.split(","))
        # The edges at a reading's precision.
        band = (float(np.float32(args.licensed_power * low / 100)),
                float(np.float32(args.licensed_power * high / 100)))

    def clip(a, b):
        return (max(a, lo) if lo is not None else a), (min(b, hi) if hi is not None else b)

    def in_range(t):
        return (lo is None or t >= lo) and (hi is None or t <= hi)

    files = []
    for path in glob.glob(os.path.join(folder, "*.log")):
        samples = read_samples(path)
        if samples:
            files.append((samples[0][0], path, samples))
    files.sort()
    period = Figures()
    days = {}

    def day(d):
        return days.setdefault(d, Figures())

    previous = None
    previous_values = None
    in_gap = False
    gap_day = None
    settings = None
    excursion = None  # [side, start, end] while out of the band

    def excursion_ended():
        nonlocal excursion
        if excursion is not None:
            _, start, end = excursion
            day(day_of(start)).excursions.append((start, end))
            period.excursions.append((start, end))
            excursion = None

    for _, path, samples in files:
        transitions, losses = read_events(path[:-4] + ".events.csv")
        if args.feeder_loss is not None:
            losses = [(0, args.feeder_loss)]
        for sample in samples:
            t, reading, status, values = sample
            if reading:
                mine = {key: values[column] for key, column in QUANTITIES}
                mine.update(zip(ANTENNA, antenna(status, values, loss_at(losses, t))))
            else:
                mine = None
            if previous is not None:
                pt, preading, pstatus, _ = previous
                dt = t - pt
                joined = preading and reading and 0 <= dt <= gap_ms
                if band is not None and dt > 0:
                    if joined and excursion is not None:
                        excursion[2] = t
                    elif not joined:
                        excursion_ended()
                if dt > 0:
                    a, b = clip(pt, t)
                    if joined:
                        in_gap = False
                        for d, x, y in pieces(a, b):
                            day(d).covered += y - x
                            period.covered += y - x
                            for figures in (day(d), period):
                                for key in KEYS:
                                    figures.held[key].append((previous_values[key], y - x))
                                if band is not None:
                                    figures.band[side(previous_values["fwd_W"], band)] += y - x
                    else:
                        for d, x, y in pieces(a, b):
                            for figures, starts in ((day(d), not in_gap or gap_day != d),
                                                    (period, not in_gap)):
                                figures.gap += y - x
                                figures.gaps += 1 if starts else 0
                                if not preading and pstatus == "NO ZUZ":
                                    figures.lost += y - x
                                if not preading and pstatus == "NO SENSOR":
                                    figures.no_sensor += y - x
                                figures.band["unknown"] += y - x
                            in_gap = True
                            gap_day = d
                elif joined:
                    in_gap = False
            if reading and in_range(t):
                for figures in (day(day_of(t)), period):
                    figures.readings += 1
                    for key in KEYS:
                        figures.values[key].append(mine[key])
            if band is not None:
                now = side(mine["fwd_W"], band) if reading else "unknown"
                if excursion is not None and excursion[0] != now:
                    excursion_ended()
                if now in ("below", "above") and excursion is None:
                    excursion = [now, t, t]
            previous = sample
            previous_values = mine
        first, last = samples[0][0], samples[-1][0]
        base = path[:-4]
        state = {}
        since = {}
        events = list(transitions)
        for a in ALARMS:
            events.append((last, a, None))
        for t, quantity, new_state in events:
            old = state.get(quantity)
            if old in STATES:
                a, b = clip(max(since[quantity], first), min(t, last))
                for d, x, y in pieces(a, b):
                    day(d).alarms[(quantity, old)] += y - x
                    period.alarms[(quantity, old)] += y - x
            state[quantity] = new_state
            since[quantity] = t
        for t, record in read_configs(base + ".dat"):
            if settings is not None and record != settings and in_range(t):
                day(day_of(t)).changes += 1
                period.changes += 1
            settings = record
    excursion_ended()
    out = {"period": period.flat(band is not None)}
    for d, figures in days.items():
        out[d.isoformat()] = figures.flat(band is not None)
    json.dump(out, sys.stdout, indent=1)


main()
