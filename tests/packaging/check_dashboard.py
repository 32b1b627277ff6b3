#!/usr/bin/env python3
"""Static checks of a Grafana dashboard that reads Prometheus.

The dashboard parses; it has a datasource variable of Prometheus type and a site variable taken
from vovaze_meter_info; every panel and target names the datasource variable; every target has
an expression that follows the site variable, asks for the site on the info metric or on
recorded series only, and names only metrics the recorder exports or the recording rules
record; and every expression, with Grafana's variables replaced by sample values, passes
`promtool check rules` as a recording rule.

Grafana is not in Debian, so its own importer cannot be run here: these checks stand in for it.
Ends with "SKIPPED: " where promtool is missing (after the checks that need no promtool), and
fails instead when the environment variable CI is set.
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

# Grafana's own variables, as they might stand in an expression, with a value of their kind.
GRAFANA_VARIABLES = {
    "__rate_interval": "1m",
    "__interval": "30s",
    "__interval_ms": "30000",
    "__range": "1h",
    "__range_s": "3600",
    "__range_ms": "3600000",
}
VARIABLE = re.compile(r"\$\{(\w+)(?::\w+)?\}|\$(\w+)|\[\[(\w+)\]\]")
STRING = re.compile(r'"(?:[^"\\]|\\.)*"|\'(?:[^\'\\]|\\.)*\'|`[^`]*`')
RANGE = re.compile(r"\[[^\]]*\]")
IDENTIFIER = re.compile(r"[A-Za-z_:][A-Za-z0-9_:]*")
# A selector that asks for a site: the metric name before the braces, if any.
SITE_SELECTOR = re.compile(r"([A-Za-z_:][A-Za-z0-9_:]*)?\s*\{[^}]*\bsite\s*(?:=~|!~|=|!=)")


def all_panels(panels):
    for panel in panels:
        yield panel
        yield from all_panels(panel.get("panels", []))


def names_variable(datasource, variable):
    references = {"$" + variable, "${" + variable + "}"}
    if isinstance(datasource, str):
        return datasource in references
    if isinstance(datasource, dict):
        return datasource.get("uid") in references
    return False


def variable_query(variable):
    query = variable.get("query", "")
    return query.get("query", "") if isinstance(query, dict) else query


def known_names(metrics_sources, rule_files):
    """The metric names the recorder's source writes, and those the rules record."""
    exported, recorded = set(), set()
    for path in metrics_sources:
        with open(path, encoding="utf-8") as f:
            exported.update(re.findall(r'"(vovaze_[a-z0-9_]+)"', f.read()))
    for path in rule_files:
        with open(path, encoding="utf-8") as f:
            recorded.update(re.findall(r"^\s*- record:\s*(\S+)\s*$", f.read(), re.M))
    return exported, recorded


def substituted(expr, samples):
    def value(match):
        name = next(g for g in match.groups() if g)
        return samples.get(name, match.group(0))

    return VARIABLE.sub(value, expr)


def check(dashboard_path, exported, recorded):
    """Returns (problems, expressions with the variables replaced)."""
    try:
        with open(dashboard_path, encoding="utf-8") as f:
            dashboard = json.load(f)
    except (OSError, ValueError) as error:
        return [f"{dashboard_path}: not readable as JSON: {error}"], []
    if not isinstance(dashboard, dict):
        return [f"{dashboard_path}: not a dashboard object"], []

    problems = []
    variables = dashboard.get("templating", {}).get("list", [])
    sources = [v for v in variables if v.get("type") == "datasource"]
    if len(sources) != 1 or sources[0].get("query") != "prometheus":
        problems.append("no single datasource variable of query 'prometheus'")
        source = None
    else:
        source = sources[0].get("name", "")
    sites = [v for v in variables if v.get("name") == "site"]
    if not sites or not re.fullmatch(
        r"\s*label_values\(\s*vovaze_meter_info\s*,\s*site\s*\)\s*", variable_query(sites[0])
    ):
        problems.append("no variable 'site' from label_values(vovaze_meter_info, site)")
    for variable in variables:
        if variable.get("type") == "query" and source is not None:
            if not names_variable(variable.get("datasource"), source):
                problems.append(f"variable {variable.get('name')}: not read through ${source}")

    # Sample values: a site variable with several sites chosen reads as a regular expression.
    samples = dict(GRAFANA_VARIABLES)
    samples.update({v.get("name"): "sample" for v in variables})
    samples["site"] = "Mast One|Mast Two"

    panels = list(all_panels(dashboard.get("panels", [])))
    if not any(p.get("type") != "row" for p in panels):
        problems.append("no panel")
    expressions = []
    for panel in panels:
        if panel.get("type") == "row":
            continue
        where = f"panel {panel.get('id')} '{panel.get('title', '')}'"
        if source is not None and not names_variable(panel.get("datasource"), source):
            problems.append(f"{where}: its datasource is not ${source}")
        targets = panel.get("targets", [])
        if not targets:
            problems.append(f"{where}: no target")
        ref_ids = [t.get("refId") for t in targets]
        if len(set(ref_ids)) != len(ref_ids):
            problems.append(f"{where}: two targets share a refId")
        for target in targets:
            at = f"{where} target {target.get('refId')}"
            if "datasource" in target and source is not None:
                if not names_variable(target["datasource"], source):
                    problems.append(f"{at}: its datasource is not ${source}")
            expr = target.get("expr")
            if not isinstance(expr, str) or not expr.strip():
                problems.append(f"{at}: no expr")
                continue
            for match in VARIABLE.finditer(expr):
                name = next(g for g in match.groups() if g)
                if name not in samples:
                    problems.append(f"{at}: unknown variable {match.group(0)}")
            if "$site" not in expr and "${site" not in expr:
                problems.append(f"{at}: does not follow the site variable")
            for match in SITE_SELECTOR.finditer(STRING.sub('""', expr)):
                name = match.group(1) or ""
                if name != "vovaze_meter_info" and name not in recorded:
                    problems.append(
                        f"{at}: asks {name or 'a selector'} for the site, which only "
                        "vovaze_meter_info and the recorded series carry"
                    )
            # Names outside strings and ranges ("[5m:1m]" is no recorded name).
            for name in IDENTIFIER.findall(RANGE.sub("", STRING.sub('""', expr))):
                if ":" in name and name not in recorded:
                    problems.append(f"{at}: {name} is recorded by no rule")
                elif name.startswith("vovaze_") and name not in exported:
                    problems.append(f"{at}: the recorder exports no {name}")
            expressions.append((at, substituted(expr, samples)))
    return problems, expressions


def promtool_check(promtool, expressions):
    rules = [
        {"record": f"dashboard_target_{i}", "expr": expr}
        for i, (_, expr) in enumerate(expressions)
    ]
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "dashboard.rules.yml")
        with open(path, "w", encoding="utf-8") as f:
            # JSON is YAML: no YAML library needed.
            json.dump({"groups": [{"name": "dashboard", "rules": rules}]}, f, indent=1)
        result = subprocess.run(
            [promtool, "check", "rules", path], capture_output=True, text=True, check=False
        )
    if result.returncode == 0:
        return []
    text = result.stdout + result.stderr
    problems = [f"promtool check rules ({result.returncode}):\n{text}"]
    # Name the panel and target of every rule promtool refuses.
    for index in sorted({int(i) for i in re.findall(r'"dashboard_target_(\d+)"', text)}):
        problems.append(f"{expressions[index][0]}: {expressions[index][1]}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--promtool", default="")
    parser.add_argument("--dashboard", required=True)
    parser.add_argument("--metrics-source", action="append", default=[],
                        help="a source file whose quoted vovaze_* names are exported metrics")
    parser.add_argument("--rules", action="append", default=[],
                        help="a rule file whose record: names the dashboard may read")
    args = parser.parse_args()

    exported, recorded = known_names(args.metrics_source, args.rules)
    problems, expressions = check(args.dashboard, exported, recorded)
    if not problems:
        if not args.promtool or not os.path.exists(args.promtool):
            if "CI" in os.environ:
                problems.append("promtool not found (Debian package prometheus)")
            else:
                print(f"{len(expressions)} targets checked without promtool")
                print("SKIPPED: promtool not found (Debian package prometheus)")
                return 0
        else:
            problems += promtool_check(args.promtool, expressions)
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1
    print(f"{len(expressions)} targets checked")
    return 0


if __name__ == "__main__":
    sys.exit(main())
