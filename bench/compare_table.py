#!/usr/bin/env python3
"""Markdown tables from compare_bench's JSON output (--benchmark_out=FILE).

    compare_table.py RESULT.json            the rows, then the ratios
    compare_table.py BEFORE.json AFTER.json  the same for both, side by side

Medians are used when the run had repetitions. A ratio is the peer's time
divided by ours: above 1, ours is faster.
"""
import json
import sys

# (work, file, our row, peer row) of the comparison table.
RATIOS = [
    ("Parse in memory vs RapidXML parse<0>", "5.7 KB", "Parse_Ours_Small", "Parse_RapidXml_Small"),
    ("Parse in memory vs RapidXML parse<0>", "64 MB", "Parse_Ours_Large", "Parse_RapidXml_Large"),
    ("LoadText + Parse vs pugixml load_file", "5.7 KB", "Load_Ours_Small", "Load_Pugixml_Small"),
    ("LoadText + Parse vs pugixml load_file", "64 MB", "Load_Ours_Large", "Load_Pugixml_Large"),
    ("LoadText + Parse vs pugixml load_file", "10,000 deep", "Load_Ours_Deep", "Load_Pugixml_Deep"),
    ("load + SetAttribute + durable save vs pugixml", "5.7 KB", "Edit_Ours_Small", "Edit_Pugixml_Small"),
    ("load + SetAttribute + durable save vs pugixml", "64 MB", "Edit_Ours_Large", "Edit_Pugixml_Large"),
    # The ceiling of the edit rows: the durable save alone, as if loading,
    # editing and encoding took no time at all.
    ("durable save alone (the ceiling of the row above)", "5.7 KB", "Edit_DurableSaveOnly_Small",
     "Edit_Pugixml_Small"),
    ("CFileIni::Load vs SimpleIni LoadFile", "2 KB", "Ini_Ours_Small", "Ini_SimpleIni_Small"),
    ("CFileIni::Load vs SimpleIni LoadFile", "32 MB", "Ini_Ours_Large", "Ini_SimpleIni_Large"),
]

UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def load(path):
    rows = {}
    for b in json.load(open(path))["benchmarks"]:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        name = b["run_name"] if "run_name" in b else b["name"]
        name = name.removeprefix("BM_")
        scale = UNITS[b["time_unit"]]
        rows[name] = {
            "real": b["real_time"] * scale,
            "cpu": b["cpu_time"] * scale,
            "rate": b.get("bytes_per_second", 0.0),
            "faults": b.get("faults", 0.0),
            "peak": b.get("peak_heap", 0.0),
            "peak_x": b.get("peak_x_file", 0.0),
        }
    return rows


def seconds(t):
    for unit, factor in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6)):
        if t >= factor:
            return f"{t / factor:.3g} {unit}"
    return f"{t / 1e-9:.3g} ns"


def size(b):
    for unit, factor in (("GiB", 2**30), ("MiB", 2**20), ("KiB", 2**10)):
        if b >= factor:
            return f"{b / factor:.3g} {unit}"
    return f"{b:.0f} B"


def row_cells(r):
    if r is None:
        return ["-"] * 6
    return [seconds(r["real"]), seconds(r["cpu"]), f"{r['rate'] / 2**20:.0f} MiB/s",
            f"{r['faults']:.3g}", size(r["peak"]), f"{r['peak_x']:.2f}"]


def main(paths):
    runs = [load(p) for p in paths]
    heads = ["time", "CPU", "rate", "faults/op", "peak heap", "peak/file"]
    labels = ["before", "after"] if len(runs) == 2 else [""]
    # The program's own order: work, then file, then ours before the peers
    # (an interleaved run writes its rows in random order).
    def order(name):
        work, library, file = (name.split("_") + ["", ""])[:3]
        kinds, files = ["Parse", "Load", "Edit", "Ini"], ["Small", "Large", "Deep"]
        return (kinds.index(work) if work in kinds else 9, files.index(file) if file in files else 9,
                library != "Ours", library)

    names = sorted(dict.fromkeys(n for run in runs for n in run), key=order)
    header = ["row"] + [f"{h} {l}".strip() for l in labels for h in heads]
    print("| " + " | ".join(header) + " |")
    print("|" + "---|" * len(header))
    for n in names:
        cells = [n]
        for run in runs:
            cells += row_cells(run.get(n))
        print("| " + " | ".join(cells) + " |")
    print()
    header = ["work", "file"] + [f"{k} {l}".strip() for l in labels for k in ("ratio (time)", "ratio (CPU)")]
    print("| " + " | ".join(header) + " |")
    print("|" + "---|" * len(header))
    for work, file, ours, peer in RATIOS:
        cells = [work, file]
        for run in runs:
            if ours in run and peer in run:
                cells += [f"{run[peer]['real'] / run[ours]['real']:.2f}", f"{run[peer]['cpu'] / run[ours]['cpu']:.2f}"]
            else:
                cells += ["-", "-"]
        print("| " + " | ".join(cells) + " |")


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    main(sys.argv[1:])
