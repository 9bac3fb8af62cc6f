#!/usr/bin/env python3
"""Draws how the cost of a frame and of a layout grows, from orvane_growth's JSON, as an SVG.

    plot_growth.py growth.json chart.svg

Two log-log panels: a frame's processor time against the covered pixels, and a layout's against
the moons' total area (the pixels that their depth tests visit). Points of the moon sweep (one
picture size, 10 to 10,000 moons) and of the size sweep (250 moons, 320x240 to 7680x4320) share
each panel; a dashed line of slope one through their middle point shows what proportional
growth would look like. Written with the standard library alone.
"""
import json
import math
import sys

WIDTH, HEIGHT = 960, 420
PANEL_W, PANEL_H = 380, 290
MARGIN_LEFT, MARGIN_TOP = 80, 60
SERIES = {"moons": ("#1f77b4", "circle"), "size": ("#d62728", "square")}


def load(path):
    with open(path) as f:
        runs = json.load(f)["benchmarks"]
    points = []
    for run in runs:
        if run.get("run_type") != "iteration" or run.get("error_occurred"):
            continue
        sweep, pass_name, size, moons = run["run_name"].split("/")[:4]
        scale = {"ms": 1.0, "us": 1e-3, "ns": 1e-6, "s": 1e3}[run.get("time_unit", "ns")]
        points.append({"sweep": sweep, "pass": pass_name, "size": size, "moons": int(moons),
                       "ms": run["cpu_time"] * scale, "covered": run["covered"],
                       "area": run["area"]})
    return points


def ticks(lo, hi):
    return [10 ** k for k in range(math.floor(math.log10(lo)), math.ceil(math.log10(hi)) + 1)]


def label(value):
    for unit, size in (("G", 1e9), ("M", 1e6), ("k", 1e3)):
        if value >= size:
            return f"{value / size:g}{unit}"
    return f"{value:g}"


def panel(out, left, top, title, xname, points, xkey):
    xs = [p[xkey] for p in points]
    ys = [p["ms"] for p in points]
    xt, yt = ticks(min(xs), max(xs)), ticks(min(ys), max(ys))
    lx0, lx1 = math.log10(xt[0]), math.log10(xt[-1])
    ly0, ly1 = math.log10(yt[0]), math.log10(yt[-1])

    def px(x):
        return left + (math.log10(x) - lx0) / (lx1 - lx0) * PANEL_W

    def py(y):
        return top + PANEL_H - (math.log10(y) - ly0) / (ly1 - ly0) * PANEL_H

    out.append(f'<text x="{left + PANEL_W / 2}" y="{top - 12}" text-anchor="middle" '
               f'font-weight="bold">{title}</text>')
    out.append(f'<rect x="{left}" y="{top}" width="{PANEL_W}" height="{PANEL_H}" '
               'fill="none" stroke="#888"/>')
    for x in xt:
        out.append(f'<line x1="{px(x):.1f}" y1="{top}" x2="{px(x):.1f}" y2="{top + PANEL_H}" '
                   'stroke="#eee"/>')
        out.append(f'<text x="{px(x):.1f}" y="{top + PANEL_H + 16}" text-anchor="middle">'
                   f'{label(x)}</text>')
    for y in yt:
        out.append(f'<line x1="{left}" y1="{py(y):.1f}" x2="{left + PANEL_W}" y2="{py(y):.1f}" '
                   'stroke="#eee"/>')
        out.append(f'<text x="{left - 6}" y="{py(y) + 4:.1f}" text-anchor="end">{y:g}</text>')
    out.append(f'<text x="{left + PANEL_W / 2}" y="{top + PANEL_H + 36}" '
               f'text-anchor="middle">{xname}</text>')
    out.append(f'<text transform="translate({left - 50},{top + PANEL_H / 2}) rotate(-90)" '
               'text-anchor="middle">processor time, ms</text>')
    # Slope one through the middle point: proportional growth.
    middle = sorted(points, key=lambda p: p[xkey])[len(points) // 2]
    k = middle["ms"] / middle[xkey]
    x0, x1 = xt[0], xt[-1]
    y0, y1 = max(k * x0, yt[0]), min(k * x1, yt[-1])
    out.append(f'<line x1="{px(y0 / k):.1f}" y1="{py(y0):.1f}" x2="{px(y1 / k):.1f}" '
               f'y2="{py(y1):.1f}" stroke="#999" stroke-dasharray="5,4"/>')
    for sweep, (colour, shape) in SERIES.items():
        line = sorted((p for p in points if p["sweep"] == sweep), key=lambda p: p[xkey])
        if not line:
            continue
        path = " ".join(f"{px(p[xkey]):.1f},{py(p['ms']):.1f}" for p in line)
        out.append(f'<polyline points="{path}" fill="none" stroke="{colour}" stroke-width="1.5"/>')
        for p in line:
            x, y = px(p[xkey]), py(p["ms"])
            tip = f'{p["size"]}, {p["moons"]} moons: {p["ms"]:.2f} ms'
            mark = (f'<circle cx="{x:.1f}" cy="{y:.1f}" r="4" fill="{colour}"/>'
                    if shape == "circle" else
                    f'<rect x="{x - 4:.1f}" y="{y - 4:.1f}" width="8" height="8" '
                    f'fill="{colour}"/>')
            out.append(f"<g><title>{tip}</title>{mark}</g>")


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: plot_growth.py growth.json chart.svg")
    points = load(sys.argv[1])
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}" '
           'font-family="sans-serif" font-size="12">',
           f'<rect width="{WIDTH}" height="{HEIGHT}" fill="white"/>']
    panel(out, MARGIN_LEFT, MARGIN_TOP, "A frame against the covered pixels",
          "covered pixels", [p for p in points if p["pass"] == "frame"], "covered")
    panel(out, MARGIN_LEFT + PANEL_W + 100, MARGIN_TOP,
          "A layout against the moons' total area", "pixels inside the moons (total area)",
          [p for p in points if p["pass"] == "layout"], "area")
    legend_y = HEIGHT - 12
    for i, (text, sweep) in enumerate((("1920x1080, 10 to 10,000 moons", "moons"),
                                       ("250 moons, 320x240 to 7680x4320", "size"))):
        colour = SERIES[sweep][0]
        x = MARGIN_LEFT + i * 300
        out.append(f'<rect x="{x}" y="{legend_y - 9}" width="10" height="10" fill="{colour}"/>')
        out.append(f'<text x="{x + 16}" y="{legend_y}">{text}</text>')
    out.append(f'<text x="{MARGIN_LEFT + 600}" y="{legend_y}" fill="#666">dashed: '
               'proportional growth</text>')
    out.append("</svg>")
    with open(sys.argv[2], "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
