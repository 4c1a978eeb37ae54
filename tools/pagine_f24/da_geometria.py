#!/usr/bin/env python3
"""Writes the body of a page-image layout table from the geometry of a blank
official form (rows: kind, page, x0, top, x1, bottom, linewidth, stroke, fill,
text; points from the top-left corner of the A4 page, colours as r/g/b from 0
to 1, or a single tint of the form's spot ink).

    python3 tools/pagine_f24/da_geometria.py GEOMETRIA.tsv > corpo.tsv

Rectangles become `rett`, lines `linea`, texts `testo`; curves and the
issuer's logo are left out. A caption that the form writes along a margin,
one upright letter under the other and read from bottom to top, becomes one
`verticale` row with the whole text. A row drawn alike on several pages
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


# A margin caption: at least this many narrow letter boxes (spaces included)
# in one column, each starting where the one below ends.
LETTERE_MINIME = 10
LARGHEZZA_LETTERA = 8.0  # points
SCARTO_LETTERE = 1.0  # largest gap between consecutive letters, points


def colonne_verticali(righe):
    """Joins the letters of every margin caption of `righe` (geometry rows)
    into one text row read from bottom to top; returns the rows with each
    caption's first letter replaced by the caption and its other letters
    dropped."""
    colonne = {}
    for i, r in enumerate(righe):
        if r["kind"] != "text":
            continue
        x0, top, x1, bottom = (float(r[k]) for k in ("x0", "top", "x1", "bottom"))
        if x1 - x0 < LARGHEZZA_LETTERA and len((r["text"] or "").strip()) <= 1:
            colonne.setdefault((r["page"], round(x0, 1), round(x1, 1)), []).append(i)
    sostituite = {}
    for indici in colonne.values():
        # Runs of letters touching each other, from the bottom up.
        indici.sort(key=lambda i: -float(righe[i]["bottom"]))
        serie = [[indici[0]]]
        for i in indici[1:]:
            sopra = righe[serie[-1][-1]]
            if float(sopra["top"]) - float(righe[i]["bottom"]) <= SCARTO_LETTERE:
                serie[-1].append(i)
            else:
                serie.append([i])
        for s in serie:
            if len(s) < LETTERE_MINIME:
                continue
            lettere = [righe[i] for i in s]
            testo = "".join((r["text"] or "").strip() or " " for r in lettere).strip()
            riga = dict(lettere[0])
            riga.update(kind="vertical", text=testo,
                        top=min(r["top"] for r in lettere), bottom=lettere[0]["bottom"],
                        x0=min(r["x0"] for r in lettere), x1=max(r["x1"] for r in lettere))
            primo = min(s)
            sostituite[primo] = riga
            for i in s:
                sostituite.setdefault(i, None)
    uscita = []
    for i, r in enumerate(righe):
        if i in sostituite:
            if sostituite[i] is not None:
                uscita.append(sostituite[i])
        else:
            uscita.append(r)
    return uscita


def leggi(percorso):
    with open(percorso, encoding="utf-8", newline="") as f:
        righe = list(csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE))
    voci = []
    for r in colonne_verticali(righe):
        tipo = {"rect": "rett", "line": "linea", "text": "testo", "vertical": "verticale"}.get(r["kind"])
        if tipo is None:
            continue
        testo = (r["text"] or "").strip()
        if tipo in ("testo", "verticale") and (not testo or testo in LOGO):
            continue
        box = tuple(float(r[k]) for k in ("x0", "top", "x1", "bottom"))
        if box[2] < ANGOLO_LOGO[0] and box[3] < ANGOLO_LOGO[1]:
            continue
        if tipo in ("testo", "verticale"):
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
        if v["tipo"] in ("testo", "verticale"):
            print("\t".join(base + [v["stile"][0], v["stile"][1], v["stile"][2], v["testo"]]))
        else:
            print("\t".join(base + list(v["stile"])))


if __name__ == "__main__":
    main()
