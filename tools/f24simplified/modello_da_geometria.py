#!/usr/bin/env python3
"""Writes the layout table of the simplified F24's page image from the
geometry of the blank official form (boxes, lines and captions in A4 points).

    python3 tools/f24simplified/modello_da_geometria.py GEOMETRIA.tsv > tools/pagine_f24/modello_f24sempl.tsv

Rectangles and lines keep their place, stroke and fill (colours become
#rrggbb); curves (the logo's outline) are left out; a caption is drawn white
when it lies on a dark band and bold when it is a capitalised title at the
left edge. The corrections at the head of the table are written by hand and
kept by this script (it copies the SPOSTAMENTI below). Standard library only.
"""
import csv
import sys

INTESTAZIONE = """# Layout of the page image of the simplified F24 (boxes, lines, captions and
# section titles), in points from the top-left corner of an A4 sheet of the
# official form, which holds two copies of the form on one page. The generator
# maps A4 to the printed page (20.4 x 29.5 cm) and draws "F24sempl.jpg".
# Written by tools/f24simplified/modello_da_geometria.py from the geometry of
# the blank form; rows as in modello_f24.tsv.
"""

# Corrections to the official layout, so that every value the program prints
# lands inside its box (regions in A4 points of the official form).
SPOSTAMENTI = """"""


def colore(testo):
    if not testo:
        return "-"
    parti = [float(v) for v in testo.split("/")]
    if len(parti) == 1:
        parti = parti * 3
    return "#" + "".join(f"{round(max(0.0, min(1.0, v)) * 255):02x}" for v in parti[:3])


def scuro(testo):
    if not testo:
        return False
    parti = [float(v) for v in testo.split("/")]
    return min(parti) < 0.6


def main():
    righe = list(csv.DictReader(open(sys.argv[1], encoding="utf-8"), delimiter="\t", quoting=csv.QUOTE_NONE))
    fasce = [r for r in righe if r["kind"] == "rect" and scuro(r["fill"])]
    out = [INTESTAZIONE.rstrip("\n"), SPOSTAMENTI.rstrip("\n")] if SPOSTAMENTI else [INTESTAZIONE.rstrip("\n")]
    for r in righe:
        x0, top, x1, bottom = (float(r[k]) for k in ("x0", "top", "x1", "bottom"))
        box = f"{x0:.2f}\t{top:.2f}\t{x1:.2f}\t{bottom:.2f}"
        if r["kind"] == "rect":
            out.append(f"rett\t1\t{box}\t{float(r['linewidth'] or 0):.2f}\t{colore(r['stroke'])}\t{colore(r['fill'])}")
        elif r["kind"] == "line":
            out.append(f"linea\t1\t{box}\t{float(r['linewidth'] or 0):.2f}\t{colore(r['stroke']) if r['stroke'] else '#231f20'}\t-")
        elif r["kind"] == "text" and r["text"].strip():
            su_fascia = any(float(f["x0"]) <= x0 + 0.5 and x1 - 0.5 <= float(f["x1"])
                            and float(f["top"]) <= top + 0.5 and bottom - 0.5 <= float(f["bottom"]) for f in fasce)
            testo = r["text"]
            lettere = [c for c in testo if c.isalpha()]
            grassetto = bool(lettere) and testo.upper() == testo and x0 < 120
            out.append(f"testo\t1\t{box}\t-\t{'#ffffff' if su_fascia else '#231f20'}\t{'G' if grassetto else 'N'}\t{testo}")
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
