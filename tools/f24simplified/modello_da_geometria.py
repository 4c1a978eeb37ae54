#!/usr/bin/env python3
"""Writes the layout table of the simplified F24's page image from the
geometry of the blank official form (boxes, lines and captions in A4 points).

    python3 tools/f24simplified/modello_da_geometria.py GEOMETRIA.tsv > tools/pagine_f24/modello_f24sempl.tsv

Rectangles and lines keep their place, stroke and fill (colours become
#rrggbb); the geometry gives the bottom copy's tints as greys, which take the
top copy's colour of the same blue component; curves (the logo's outline) are
left out, and the words of the logo, whose first letters are part of its
outline, are written whole ("Agenzia", "Entrate") from the outline's left
edge; the letters written one under the other along the right edge become
the vertical caption of each copy ("COPIA PER ...", a `verticale` row); a
caption is bold when it is a capitalised title at the left edge, and such a
title is drawn white when it lies on a dark band. The corrections at the head
of the table are written by hand and kept by this script (it copies the
SPOSTAMENTI below). Standard library only.
"""
import csv
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "pagine_f24"))
from da_geometria import colonne_verticali  # noqa: E402

# The words of the logo, without the first letter that its outline draws.
PAROLE_LOGO = {"genzia": "Agenzia", "ntrate": "Entrate"}

INTESTAZIONE = """# Layout of the page image of the simplified F24 (boxes, lines, captions and
# section titles), in points from the top-left corner of an A4 sheet of the
# official form, which holds two copies of the form on one page. The generator
# maps A4 to the printed page (20.4 x 29.5 cm) and draws "F24sempl.jpg".
# Written by tools/f24simplified/modello_da_geometria.py from the geometry of
# the blank form; rows as in modello_f24.tsv, and
#   verticale pages x0 top x1 bottom - colour style text
#          a caption along a margin, read from bottom to top, its letters as
#          tall as the box is wide.
"""

# Corrections to the official layout, so that every value the program prints
# lands inside its box (regions in A4 points of the official form).
SPOSTAMENTI = """#
# Corrections to the official layout, so that every value the program prints
# lands clear of the captions (regions in A4 points of the official form):
# - the day, month and year captions of the date of birth, and the caption
#   "data di nascita" above them, move up, clear of the printed date
#   (both copies).
sposta	1	115	140.5	210	146.5	0	-2.5
sposta	1	113	134	155	141.5	0	-1.5
sposta	1	115	548.5	210	554.5	0	-2.5
sposta	1	113	542	155	549.5	0	-1.5"""


TINTE = {}  # blue component -> the top copy's colour


def colore(testo):
    if not testo:
        return "-"
    parti = [float(v) for v in testo.split("/")]
    if len(parti) == 1:
        parti = TINTE.get(testo, parti * 3)
    return "#" + "".join(f"{round(max(0.0, min(1.0, v)) * 255):02x}" for v in parti[:3])


def scuro(testo):
    if not testo:
        return False
    parti = [float(v) for v in testo.split("/")]
    if len(parti) == 1:
        parti = TINTE.get(testo, parti)
    return min(parti) < 0.6


def main():
    righe = list(csv.DictReader(open(sys.argv[1], encoding="utf-8"), delimiter="\t", quoting=csv.QUOTE_NONE))
    for r in righe:
        for chiave in ("fill", "stroke"):
            parti = r[chiave].split("/") if r[chiave] else []
            if len(parti) == 3 and not (parti[0] == parti[1] == parti[2]):
                TINTE.setdefault(parti[2], [float(v) for v in parti])
    riempiti = [r for r in righe if r["kind"] == "rect" and r["fill"]]
    curve = [r for r in righe if r["kind"] == "curve"]
    altezza_logo = max((float(r["bottom"]) - float(r["top"]) for r in righe
                        if r["kind"] == "text" and r["text"].strip() in PAROLE_LOGO), default=0)
    righe = colonne_verticali(righe)
    out = [INTESTAZIONE.rstrip("\n"), SPOSTAMENTI.rstrip("\n")] if SPOSTAMENTI else [INTESTAZIONE.rstrip("\n")]
    for r in righe:
        x0, top, x1, bottom = (float(r[k]) for k in ("x0", "top", "x1", "bottom"))
        box = f"{x0:.2f}\t{top:.2f}\t{x1:.2f}\t{bottom:.2f}"
        if r["kind"] == "rect":
            out.append(f"rett\t1\t{box}\t{float(r['linewidth'] or 0):.2f}\t{colore(r['stroke'])}\t{colore(r['fill'])}")
        elif r["kind"] == "line":
            out.append(f"linea\t1\t{box}\t{float(r['linewidth'] or 0):.2f}\t{colore(r['stroke']) if r['stroke'] else '#231f20'}\t-")
        elif r["kind"] == "vertical":
            out.append(f"verticale\t1\t{box}\t-\t#231f20\tN\t{r['text']}")
        elif r["kind"] == "text" and r["text"].strip() in PAROLE_LOGO:
            # From the left edge of the logo's outline beside the word, both
            # words as tall as the taller one.
            accanto = [float(c["x0"]) for c in curve
                       if float(c["top"]) < bottom and top < float(c["bottom"]) and float(c["x1"]) < x1]
            inizio = min(accanto, default=x0)
            out.append(f"testo\t1\t{inizio:.2f}\t{bottom - altezza_logo:.2f}\t{x1:.2f}\t{bottom:.2f}\t-\t#231f20\tN\t"
                       f"{PAROLE_LOGO[r['text'].strip()]}")
        elif r["kind"] == "text" and r["text"].strip() and x0 < 575:
            # The last filled box drawn under the caption decides its colour.
            sotto = [f for f in riempiti if float(f["x0"]) <= x0 + 0.5 and x1 - 0.5 <= float(f["x1"])
                     and float(f["top"]) <= top + 0.5 and bottom - 0.5 <= float(f["bottom"])]
            su_fascia = bool(sotto) and scuro(sotto[-1]["fill"])
            testo = r["text"]
            lettere = [c for c in testo if c.isalpha()]
            grassetto = bool(lettere) and testo.upper() == testo and x0 < 120
            out.append(f"testo\t1\t{box}\t-\t{'#ffffff' if su_fascia and grassetto else '#231f20'}\t{'G' if grassetto else 'N'}\t{testo}")
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
