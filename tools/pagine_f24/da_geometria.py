#!/usr/bin/env python3
"""Writes the body of a page-image layout table from the geometry of a blank
official form (rows: kind, page, x0, top, x1, bottom, linewidth, stroke, fill,
text; points from the top-left corner of the A4 page, colours as r/g/b from 0
to 1, or a single tint of the form's spot ink).

    python3 tools/pagine_f24/da_geometria.py GEOMETRIA.tsv > corpo.tsv

Rectangles become `rett`, lines `linea`, texts `testo`; curves and the
issuer's logo are left out. A row drawn alike on several pages
(coordinates within 0.06 points) is written once with all its pages.
Standard library only.
"""
import csv
import sys

TOLLERANZA = 0.06
# The issuer's logo: its lettering and everything drawn in its corner.
LOGO = {"genzia", "ntrate"}
ANGOLO_LOGO = (115.0, 52.0)  # right and bottom edge, A4 points
# A single value is a tint (0 none, 1 full) of the form's one spot ink, the
# blue of the blank form as it prints.
INCHIOSTRO = (74, 175, 212)


def colore(c):
    if not c:
        return "-"
    v = [float(x) for x in c.split("/")]
    if len(v) == 1:
        return "#" + "".join(f"{round(255 - (255 - k) * v[0]):02x}" for k in INCHIOSTRO)
    return "#" + "".join(f"{round(x * 255):02x}" for x in v)


def leggi(percorso):
    with open(percorso, encoding="utf-8", newline="") as f:
        righe = list(csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE))
    voci = []
    for r in righe:
        tipo = {"rect": "rett", "line": "linea", "text": "testo"}.get(r["kind"])
        if tipo is None:
            continue
        testo = (r["text"] or "").strip()
        if tipo == "testo" and (not testo or testo in LOGO):
            continue
        box = tuple(float(r[k]) for k in ("x0", "top", "x1", "bottom"))
        if box[2] < ANGOLO_LOGO[0] and box[3] < ANGOLO_LOGO[1]:
            continue
        if tipo == "testo":
            stile = ("-", "#231f20", "N")
        else:
            stile = (f"{float(r['linewidth'] or 0):.2f}", colore(r["stroke"]), colore(r["fill"]))
        voci.append({"tipo": tipo, "pagina": r["page"], "box": box, "stile": stile, "testo": testo})
    return voci


def uguali(a, b):
    return (a["tipo"] == b["tipo"] and a["stile"] == b["stile"] and a["testo"] == b["testo"]
            and all(abs(x - y) <= TOLLERANZA for x, y in zip(a["box"], b["box"])))


def main():
    voci = leggi(sys.argv[1])
    pagine = sorted({v["pagina"] for v in voci})
    usate = set()
    uscita = []
    for i, v in enumerate(voci):
        if i in usate:
            continue
        usate.add(i)
        dove = [v["pagina"]]
        for p in pagine:
            if p in dove:
                continue
            for j, w in enumerate(voci):
                if j not in usate and w["pagina"] == p and uguali(v, w):
                    usate.add(j)
                    dove.append(p)
                    break
        uscita.append((v, "".join(sorted(dove))))
    for v, dove in uscita:
        x0, top, x1, bottom = v["box"]
        base = [v["tipo"], dove, f"{x0:.2f}", f"{top:.2f}", f"{x1:.2f}", f"{bottom:.2f}"]
        if v["tipo"] == "testo":
            print("\t".join(base + [v["stile"][0], v["stile"][1], v["stile"][2], v["testo"]]))
        else:
            print("\t".join(base + list(v["stile"])))


if __name__ == "__main__":
    main()
