#!/usr/bin/env python3
"""The end of make bench: every figure that has a target, against it, read from what the steps
printed (make bench keeps their output in build/bench.txt), so that nothing is measured twice.
A figure that no step printed is "not measured".
  summary.py OUTPUT"""
import re
import sys


def figures(text):
    """The figures with a target that the output holds, by name; the last of each when the
    output has several (a step run again)."""
    found = {}
    patterns = {
        # orvane_bench: "frame 3840x2160, 250 moons, 2 workers: 3.1 ms = ..."
        "frame": (r"^frame (\d+x\d+), (\d+) moons, \d+ workers: ([\d.]+) ms", "{0}/{1}"),
        # orvane_pass_table: "frame 1920x1080/100 with the baseline loops: 8.6 ms of processor
        # time, ..."
        "table": (r"^frame (\d+x\d+/\d+) with the (\w+) loops: ([\d.]+) ms of processor time", "{0} {1}"),
        # saver_cpu.sh: "saver at 25 frames a second on a 1920x1080 screen (orvane /s ...): 1.2%"
        # or "... on a 3840x2160 screen with 250 moons (...): 4.0%"
        "x11": (r"^saver at 25 frames a second on a (\d+x\d+) screen(?: with (\d+) moons)? \(orvane /s[^)]*\): ([\d.]+)%",
                "{0}/{1}"),
        # wayland_saver_cpu.sh, one output at scale 1: "saver at 25 frames a second on a 1920x1080
        # Wayland output (orvane -wayland ...): 1.5%"
        "wayland": (r"^saver at 25 frames a second on a (\d+x\d+) Wayland output \(orvane -wayland[^)]*\): ([\d.]+)%",
                    "{0}"),
        # web_page.sh: "web page at 25 frames a second in a 1920x1080 window ...: 24.9 frames a
        # second, 8.1% of the machine's 2 processors"
        "page": (r"^web page at 25 frames a second in a (\d+x\d+) window.*?: [\d.]+ frames a second, ([\d.]+)% of the machine",
                 "{0}"),
    }
    for line in text.splitlines():
        for kind, (pattern, key) in patterns.items():
            match = re.match(pattern, line)
            if match:
                *parts, value = match.groups()
                if kind == "x11" and parts[1] is None:
                    parts[1] = "100"  # the saved number of moons, the default
                found[kind + " " + key.format(*parts)] = float(value)
    return found


def rows(found):
    """(figure, target, measured, met or None when not measured), in the order of the targets."""
    def share(name, key, limit):
        value = found.get(key)
        return (name, f"<= {limit:g}% of the machine",
                None if value is None else f"{value:.1f}%",
                None if value is None else value <= limit)

    def time(name, key, limit):
        value = found.get(key)
        return (name, f"<= {limit:g} ms",
                None if value is None else f"{value:.2f} ms",
                None if value is None else value <= limit)

    web = found.get("table 1920x1080/100 wasmSimd128")
    native = found.get("table 1920x1080/100 baseline")
    both = web is not None and native is not None
    return [
        ("WebAssembly frame 1920x1080/100 under Node (processor time)",
         "<= 1.5 x the native baseline-set frame",
         f"{web:.2f} ms = {web / native:.2f} x {native:.2f} ms" if both else None,
         web / native <= 1.5 if both else None),
        share("the page in Chromium 1920x1080 @25 fps", "page 1920x1080", 10),
        share("saver 1920x1080/100 X11", "x11 1920x1080/100", 2.5),
        share("saver 1920x1080/100 Wayland", "wayland 1920x1080", 2.5),
        share("saver 3840x2160/250 X11", "x11 3840x2160/250", 8),
        time("frame 3840x2160/250", "frame 3840x2160/250", 4),
        time("frame 1920x1080/100", "frame 1920x1080/100", 1),
    ]


def table(found):
    lines = ["| figure | target | measured | |", "| --- | --- | --- | --- |"]
    for name, target, measured, met in rows(found):
        verdict = "not measured" if met is None else "met" if met else "NOT met"
        lines.append(f"| {name} | {target} | {measured or '-'} | {verdict} |")
    return "\n".join(lines)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8", errors="replace") as output:
        text = output.read()
    print("\nmake bench's figures against their targets:")
    print(table(figures(text)))


if __name__ == "__main__":
    main()
