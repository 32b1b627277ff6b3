#!/usr/bin/env python3
"""The dashboard checker refuses the faults it is there to find.

Each case breaks one thing in a copy of the shipped dashboard and expects the checker to fail
naming it; the shipped dashboard itself passes. Cases that only promtool can see run where
promtool is present (and must, when CI is set).

python3 test_check_dashboard.py <promtool> <dashboard.json> <recording rules> <metrics source>...
"""

import copy
import json
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_dashboard.py")
PROMTOOL, DASHBOARD, RULES, *SOURCES = sys.argv[1:]
del sys.argv[1:]


def panels(d):
    return [p for p in d["panels"] if p.get("type") != "row"]


def first_target(d):
    return panels(d)[0]["targets"][0]


def set_expr(d, expr):
    first_target(d)["expr"] = expr


def variable(d, name):
    return next(v for v in d["templating"]["list"] if v["name"] == name)


def mutate_site_query(d):
    variable(d, "site")["query"] = "label_values(up, site)"


def drop_datasource_variable(d):
    d["templating"]["list"] = [v for v in d["templating"]["list"] if v["type"] != "datasource"]


def fixed_panel_datasource(d):
    panels(d)[1]["datasource"] = {"type": "prometheus", "uid": "P1809F7CD0C75ACF3"}


def fixed_target_datasource(d):
    panels(d)[2]["targets"][0]["datasource"] = "Prometheus"


def no_expr(d):
    del first_target(d)["expr"]


def blank_expr(d):
    set_expr(d, "  ")


def no_targets(d):
    panels(d)[0]["targets"] = []


def twice_the_refid(d):
    p = next(p for p in panels(d) if len(p["targets"]) > 1)
    p["targets"][1]["refId"] = p["targets"][0]["refId"]


def ignores_site(d):
    set_expr(d, "vovaze_forward_power_watts")


def site_on_a_plain_series(d):
    set_expr(d, 'vovaze_vswr{site=~"$site"}')


def unknown_metric(d):
    set_expr(d, 'vovaze_forward_power_watt * on (instance, job) group_left (site) '
             'vovaze_meter_info{site=~"$site"}')


def unrecorded_series(d):
    set_expr(d, 'instance:vovaze_vswr:site{site=~"$site"}')


def unknown_variable(d):
    set_expr(d, 'rate(vovaze_samples_received_total[$__rate_intervall]) * on (instance, job) '
             'group_left (site) vovaze_meter_info{site=~"$site"}')


def unbalanced(d):
    set_expr(d, 'rate(vovaze_samples_received_total[$__rate_interval] * on (instance, job) '
             'group_left (site) vovaze_meter_info{site=~"$site"}')


def wrong_function(d):
    set_expr(d, 'rates(vovaze_samples_received_total[$__rate_interval]) * on (instance, job) '
             'group_left (site) vovaze_meter_info{site=~"$site"}')


# (name, how the dashboard is broken, a word the checker's message holds, needs promtool)
CASES = [
    ("site variable from another metric", mutate_site_query, "'site'", False),
    ("no datasource variable", drop_datasource_variable, "datasource variable", False),
    ("panel on a fixed datasource", fixed_panel_datasource, "its datasource is not", False),
    ("target on a fixed datasource", fixed_target_datasource, "its datasource is not", False),
    ("target without expr", no_expr, "no expr", False),
    ("target with a blank expr", blank_expr, "no expr", False),
    ("panel without targets", no_targets, "no target", False),
    ("two targets with one refId", twice_the_refid, "share a refId", False),
    ("expression that ignores the site", ignores_site, "site variable", False),
    ("site asked of a series without it", site_on_a_plain_series, "asks vovaze_vswr", False),
    ("metric the recorder does not export", unknown_metric,
     "exports no vovaze_forward_power_watt\n", False),
    ("series no rule records", unrecorded_series, "recorded by no rule", False),
    ("unknown Grafana variable", unknown_variable, "$__rate_intervall", False),
    ("unbalanced parenthesis", unbalanced, "promtool", True),
    ("function PromQL does not have", wrong_function, "promtool", True),
]


def run_checker(dashboard_path):
    command = [sys.executable, CHECKER, "--promtool", PROMTOOL, "--dashboard", dashboard_path,
               "--rules", RULES]
    for source in SOURCES:
        command += ["--metrics-source", source]
    return subprocess.run(command, capture_output=True, text=True, check=False)


class DashboardCheckerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(DASHBOARD, encoding="utf-8") as f:
            cls.dashboard = json.load(f)
        cls.have_promtool = bool(PROMTOOL) and os.path.exists(PROMTOOL)
        if not cls.have_promtool and "CI" in os.environ:
            raise AssertionError("promtool not found (Debian package prometheus)")

    def test_the_shipped_dashboard_passes(self):
        result = run_checker(DASHBOARD)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("targets checked", result.stdout)

    def test_text_that_is_not_json_fails(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "broken.json")
            with open(path, "w", encoding="utf-8") as f:
                f.write(json.dumps(self.dashboard)[:-2])
            result = run_checker(path)
        self.assertEqual(result.returncode, 1)
        self.assertIn("not readable as JSON", result.stderr)

    def test_each_broken_dashboard_fails_naming_its_fault(self):
        for name, breaks, message, needs_promtool in CASES:
            with self.subTest(name):
                if needs_promtool and not self.have_promtool:
                    continue
                broken = copy.deepcopy(self.dashboard)
                breaks(broken)
                with tempfile.TemporaryDirectory() as folder:
                    path = os.path.join(folder, "dashboard.json")
                    with open(path, "w", encoding="utf-8") as f:
                        json.dump(broken, f)
                    result = run_checker(path)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(message, result.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
