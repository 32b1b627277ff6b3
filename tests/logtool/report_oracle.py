#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The VOVaze developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The figures of a report over a folder of recordings, computed from the text of the files
alone, to check vovaze-log report against. Prints one JSON object: for "period" and each day
("YYYY-MM-DD") a flat object of the report's CSV columns.

    report_oracle.py FOLDER GAP_MS [FROM_MS TO_MS]

Local time is that of the TZ environment variable."""

import datetime
import glob
import json
import os
import struct
import sys
import zoneinfo

ZONE = zoneinfo.ZoneInfo(os.environ.get("TZ", "UTC"))
QUANTITIES = [  # key, column after date, time and status
    ("fwd_W", 1), ("rfl_W", 4), ("fwd_dBm", 2), ("rfl_dBm", 5), ("vswr", 8),
    ("return_loss_dB", 9), ("match_pct", 6)]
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
            values = [float(x) for x in fields[3:13]]
            samples.append((t, True, fields[2], values))
        else:
            samples.append((t, False, fields[2], None))
    return samples


def read_events(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")[1:-1]
    out = []
    for line in lines:
        time, quantity, _level, state, _value, _limit = line.strip().split(",")
        t = round(datetime.datetime.fromisoformat(time).timestamp() * 1000)
        out.append((t, quantity.replace("-", "_"), state))
    out.sort(key=lambda e: e[0])
    return out


def read_configs(path):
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
        self.values = {key: [] for key, _ in QUANTITIES}
        self.alarms = {(a, s): 0 for a in ALARMS for s in STATES}

    def flat(self):
        out = {"readings": self.readings, "covered_s": self.covered / 1000,
               "gap_s": self.gap / 1000, "gaps": self.gaps, "meter_lost_s": self.lost / 1000,
               "no_sensor_s": self.no_sensor / 1000, "config_changes": self.changes}
        for key, _ in QUANTITIES:
            v = self.values[key]
            out[key + "_count"] = len(v)
            out[key + "_min"] = min(v) if v else None
            out[key + "_max"] = max(v) if v else None
            out[key + "_mean"] = sum(v) / len(v) if v else None
        for (a, s), ms in self.alarms.items():
            out[f"alarm_{a}_{s}_s"] = ms / 1000
        return out


def main():
    folder, gap_ms = sys.argv[1], int(sys.argv[2])
    lo = int(sys.argv[3]) if len(sys.argv) > 3 else None
    hi = int(sys.argv[4]) if len(sys.argv) > 4 else None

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
    in_gap = False
    gap_day = None
    settings = None
    for _, path, samples in files:
        for sample in samples:
            t, reading, status, values = sample
            if previous is not None:
                pt, preading, pstatus, _ = previous
                dt = t - pt
                joined = preading and reading and 0 <= dt <= gap_ms
                if dt > 0:
                    a, b = clip(pt, t)
                    if joined:
                        in_gap = False
                        for d, x, y in pieces(a, b):
                            day(d).covered += y - x
                            period.covered += y - x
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
                            in_gap = True
                            gap_day = d
                elif joined:
                    in_gap = False
            if reading and in_range(t):
                for figures in (day(day_of(t)), period):
                    figures.readings += 1
                    for key, column in QUANTITIES:
                        figures.values[key].append(values[column])
            previous = sample
        first, last = samples[0][0], samples[-1][0]
        base = path[:-4]
        state = {}
        since = {}
        events = read_events(base + ".events.csv")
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
    out = {"period": period.flat()}
    for d, figures in days.items():
        out[d.isoformat()] = figures.flat()
    json.dump(out, sys.stdout, indent=1)


main()
