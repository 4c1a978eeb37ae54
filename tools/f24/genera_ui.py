#!/usr/bin/env python3
"""Writes the Designer form of a form window from its control table.

    python3 tools/f24/genera_ui.py [FORM]            # writes the window's .ui
    python3 tools/f24/genera_ui.py [FORM] --controlla # fails when the committed form is stale

FORM is one of the keys of MODULI below (f24 by default). A table
(tools/<folder>/controlli_<form>.tsv) lists every control in the
order the window makes it, with its position in window coordinates. Here each
position becomes a position inside the control's parent (a page of the tab
panel or a group box), a field array becomes one line edit per row
(`ErarioDebito_3`), and the keyboard order of every parent is chained into the
form's tab stops. Standard library only.
"""
import argparse
import csv
import os
import sys
from xml.sax.saxutils import escape

QUI = os.path.dirname(os.path.abspath(__file__))
RADICE = os.path.dirname(os.path.dirname(QUI))
# Each form window: its table, its form, its class and title, and the points
# between the rows of its field arrays.
MODULI = {
    "f24": {"classe": "FinestraNuovoF24", "titolo": "Compilazione F24", "passo": 29, "cartella": "f24"},
    "f23": {"classe": "FinestraNuovoF23", "titolo": "Compilazione F23", "passo": 25, "cartella": "f23"},
    "f24eid": {"classe": "FinestraNuovoF24EI", "titolo": "Compilazione F24 Elementi Identificativi", "passo": 29,
               "cartella": "f24elements"},
    "f24sempl": {"classe": "FinestraNuovoF24Sempl", "titolo": "Compilazione F24", "passo": 29,
                 "cartella": "f24simplified"},
}
LARGHEZZA, ALTEZZA = 700, 450


def percorsi(modulo):
    cartella = MODULI[modulo]["cartella"]
    tabella = os.path.join(RADICE, "tools", cartella, f"controlli_{modulo}.tsv")
    uscita = os.path.join(RADICE, "src", "forms", cartella, "ui", MODULI[modulo]["classe"] + ".ui")
    return tabella, uscita

# Where a page of the tab panel starts inside the panel: the width of the
# pane's frame on the left and the height of the tab bar plus the frame on
# top, as the program's style draws a panel with small tabs in the system
# font at 12 points. The window test checks every sampled control against
# its window position, so a change of these metrics shows up there.
PAGINA_DX = 2
PAGINA_DY = 26

TIPI = {
    "schede": "QTabWidget",
    "etichetta": "QLabel",
    "campo": "QLineEdit",
    "matrice": "QLineEdit",
    "pulsante": "QPushButton",
    "casella": "QCheckBox",
    "griglia": "QTableWidget",
    "gruppo": "QGroupBox",
    "area": "QPlainTextEdit",
    "linea": "LineaObliqua",
    "separatore": "QFrame",
}
CON_FUOCO = {"schede", "campo", "matrice", "pulsante", "area", "casella", "griglia"}
CONTENITORI = {"schede", "gruppo"}


class ErroreTabella(Exception):
    pass


def leggi_tabella(percorso):
    with open(percorso, encoding="utf-8", newline="") as f:
        righe = [r for r in f if not r.startswith("#")]
    lettore = csv.DictReader(righe, delimiter="\t", quoting=csv.QUOTE_NONE)
    controlli = []
    nomi = set()
    for n, r in enumerate(lettore, start=1):
        r = {k: (v or "").strip() for k, v in r.items()}
        if r["tipo"] not in TIPI:
            raise ErroreTabella(f"riga {n}: tipo sconosciuto {r['tipo']!r}")
        if r["nome"] in nomi:
            raise ErroreTabella(f"riga {n}: nome ripetuto {r['nome']!r}")
        nomi.add(r["nome"])
        controlli.append(r)
    for r in controlli:
        if r["contenitore"] and r["contenitore"] not in nomi:
            raise ErroreTabella(f"{r['nome']}: contenitore sconosciuto {r['contenitore']!r}")
    return controlli


def intero(testo, predefinito=None):
    if testo == "":
        if predefinito is None:
            raise ErroreTabella("valore mancante")
        return predefinito
    return int(testo)


def punti(opzioni):
    """'da=393,224 a=480,190' -> ((393, 224), (480, 190))"""
    valori = dict(p.split("=", 1) for p in opzioni.split())
    da = tuple(int(v) for v in valori["da"].split(","))
    a = tuple(int(v) for v in valori["a"].split(","))
    return da, a


class Form:
    def __init__(self, controlli, modulo="f24"):
        self.modulo = modulo
        self.classe = MODULI[modulo]["classe"]
        self.titolo = MODULI[modulo]["titolo"]
        self.passo = MODULI[modulo]["passo"]
        self.controlli = controlli
        self.per_nome = {c["nome"]: c for c in controlli}

    # -- coordinates ---------------------------------------------------------
    def origine(self, contenitore):
        """Window position of the top-left corner of a parent's children."""
        if not contenitore:
            return 0, 0
        c = self.per_nome[contenitore]
        x, y = intero(c["sinistra"]), intero(c["alto"])
        if c["tipo"] == "schede":
            return x + PAGINA_DX, y + PAGINA_DY
        return x, y  # group box: children are placed from its own corner

    def geometria(self, c, riga=0):
        ox, oy = self.origine(c["contenitore"])
        if c["tipo"] == "linea":
            (x1, y1), (x2, y2) = punti(c["opzioni"])
            x, y = min(x1, x2), min(y1, y2)
            return x - ox, y - oy, abs(x2 - x1) + 1, abs(y2 - y1) + 1
        x = intero(c["sinistra"])
        y = intero(c["alto"]) + self.passo * riga
        return x - ox, y - oy, intero(c["larghezza"]), intero(c["altezza"])

    # -- keyboard order ------------------------------------------------------
    def figli(self, contenitore, pagina=None):
        out = [c for c in self.controlli if c["contenitore"] == contenitore]
        if pagina is not None:
            out = [c for c in out if intero(c["pagina"]) == pagina]
        return out

    def ordine(self, contenitore, pagina=None):
        """Focusable widget names of one parent, in keyboard order, parents
        expanded where they stand."""
        voci = []
        for c in self.figli(contenitore, pagina):
            if c["tipo"] == "matrice":
                for riga, t in enumerate(c["tab"].split(",")):
                    voci.append((int(t), f"{c['nome']}_{riga}", c, riga))
            elif c["tipo"] in CON_FUOCO or c["tipo"] == "gruppo":
                voci.append((intero(c["tab"]), c["nome"], c, -1))
        voci.sort(key=lambda v: v[0])  # stable: equal numbers keep table order
        nomi = []
        for _, nome, c, _riga in voci:
            if c["tipo"] == "schede":
                nomi.append(nome)
                for p in range(1, len(c["testo"].split("|")) + 1):
                    nomi.extend(self.ordine(nome, p))
            elif c["tipo"] == "gruppo":
                nomi.extend(self.ordine(nome))
            else:
                nomi.append(nome)
        return nomi

    # -- writing -------------------------------------------------------------
    def scrivi(self):
        tabella = os.path.relpath(percorsi(self.modulo)[0], RADICE)
        out = ['<?xml version="1.0" encoding="UTF-8"?>',
               f"<!-- Written by tools/f24/genera_ui.py from {tabella}: edit the table, not this file. -->",
               '<ui version="4.0">', f" <class>{self.classe}</class>",
               f' <widget class="QWidget" name="{self.classe}">',
               prop("geometry", rect(0, 0, LARGHEZZA, ALTEZZA), 2),
               prop("windowTitle", stringa(self.titolo), 2)]
        for c in self.figli(""):
            out.extend(self.widget(c, 2))
        out.append(" </widget>")
        if any(c["tipo"] == "linea" for c in self.controlli):
            out += [" <customwidgets>", "  <customwidget>", "   <class>LineaObliqua</class>",
                    "   <extends>QWidget</extends>", "   <header>forms/f24/ui/LineaObliqua.h</header>",
                    "  </customwidget>", " </customwidgets>"]
        out += [" <tabstops>"]
        out += [f"  <tabstop>{n}</tabstop>" for n in self.ordine("")]
        out += [" </tabstops>", " <resources/>", " <connections/>", "</ui>", ""]
        return "\n".join(out)

    def widget(self, c, liv):
        if c["tipo"] == "matrice":
            out = []
            for riga in range(intero(c["righe"])):
                out.extend(self.un_widget(c, liv, riga))
            return out
        return self.un_widget(c, liv, -1)

    def un_widget(self, c, liv, riga):
        sp = " " * liv
        tipo = c["tipo"]
        nome = f"{c['nome']}_{riga}" if riga >= 0 else c["nome"]
        out = [f'{sp}<widget class="{TIPI[tipo]}" name="{nome}">']
        x, y, w, h = self.geometria(c, max(riga, 0))
        out.append(prop("geometry", rect(x, y, w, h), liv + 1))
        f = font(c["carattere"])
        if f:
            out.append(prop("font", f, liv + 1))
        opzioni = c["opzioni"].split(",") if tipo != "linea" else []
        opzioni = [o.strip() for o in opzioni if o.strip()]

        if tipo == "schede":
            out.append(prop("currentIndex", "<number>0</number>", liv + 1))
            for p, titolo in enumerate(c["testo"].split("|"), start=1):
                out.append(f'{sp} <widget class="QWidget" name="pagina{p}">')
                out.append(f'{sp}  <attribute name="title">{stringa(titolo)}</attribute>')
                for figlio in self.figli(c["nome"], p):
                    out.extend(self.widget(figlio, liv + 2))
                out.append(f"{sp} </widget>")
        elif tipo == "etichetta":
            out.append(prop("text", stringa(c["testo"]), liv + 1))
            out.append(prop("textFormat", "<enum>Qt::PlainText</enum>", liv + 1))
            out.append(prop("alignment", allineamento(c["allineamento"]), liv + 1))
        elif tipo in ("campo", "matrice"):
            out.append(prop("alignment", allineamento(c["allineamento"]), liv + 1))
            if "sola lettura" in opzioni:
                out.append(prop("readOnly", "<bool>true</bool>", liv + 1))
            # The limit on typing is applied by the window: QLineEdit's own
            # maxLength would also cut text that the program sets.
            if c["massimo"]:
                out.append(prop("lunghezzaMassima", f"<number>{intero(c['massimo'])}</number>", liv + 1, False))
            if riga >= 0:
                out.append(prop("Index", f"<number>{riga}</number>", liv + 1, False))
        elif tipo == "casella":
            out.append(prop("text", stringa(c["testo"]), liv + 1))
        elif tipo == "griglia":
            # The window opens a cell on a click and on its key moves; a
            # printable key on the cell holding the focus starts its editing
            # with that character.
            out.append(prop("editTriggers", "<set>QAbstractItemView::AnyKeyPressed</set>", liv + 1))
            out.append(prop("selectionMode", "<enum>QAbstractItemView::SingleSelection</enum>", liv + 1))
            out.append(prop("selectionBehavior", "<enum>QAbstractItemView::SelectRows</enum>", liv + 1))
            out.append(prop("verticalScrollBarPolicy", "<enum>Qt::ScrollBarAsNeeded</enum>", liv + 1))
            out.append(prop("horizontalScrollBarPolicy", "<enum>Qt::ScrollBarAlwaysOff</enum>", liv + 1))
            out.append(prop("gridStyle", "<enum>Qt::DotLine</enum>", liv + 1))
            out.append(prop("dragDropMode", "<enum>QAbstractItemView::NoDragDrop</enum>", liv + 1))
        elif tipo == "pulsante":
            out.append(prop("text", stringa(c["testo"]), liv + 1))
            out.append(prop("autoDefault", "<bool>false</bool>", liv + 1))
            for o in opzioni:
                if o == "senza fuoco":
                    out.append(prop("focusPolicy", "<enum>Qt::NoFocus</enum>", liv + 1))
                elif o.startswith("suggerimento="):
                    out.append(prop("toolTip", stringa(o.split("=", 1)[1]), liv + 1))
        elif tipo == "gruppo":
            out.append(prop("title", stringa(c["testo"]), liv + 1))
            for figlio in self.figli(c["nome"]):
                out.extend(self.widget(figlio, liv + 1))
        elif tipo == "area":
            out.append(prop("verticalScrollBarPolicy", "<enum>Qt::ScrollBarAlwaysOn</enum>", liv + 1))
            out.append(prop("horizontalScrollBarPolicy", "<enum>Qt::ScrollBarAlwaysOff</enum>", liv + 1))
            out.append(prop("tabChangesFocus", "<bool>true</bool>", liv + 1))
        elif tipo == "linea":
            (x1, y1), (x2, y2) = punti(c["opzioni"])
            ox, oy = min(x1, x2), min(y1, y2)
            out.append(prop("inizio", punto(x1 - ox, y1 - oy), liv + 1))
            out.append(prop("fine", punto(x2 - ox, y2 - oy), liv + 1))
        elif tipo == "separatore":
            out.append(prop("frameShape", "<enum>QFrame::HLine</enum>", liv + 1))
            out.append(prop("frameShadow", "<enum>QFrame::Sunken</enum>", liv + 1))
        out.append(f"{sp}</widget>")
        return out


def prop(nome, valore, liv, standard=True):
    sp = " " * liv
    attr = "" if standard else ' stdset="0"'
    return f'{sp}<property name="{nome}"{attr}>{valore}</property>'


def rect(x, y, w, h):
    return f"<rect><x>{x}</x><y>{y}</y><width>{w}</width><height>{h}</height></rect>"


def punto(x, y):
    return f"<point><x>{x}</x><y>{y}</y></point>"


def stringa(testo):
    return f'<string notr="true">{escape(testo)}</string>'


def font(testo):
    """'Arial 10', 'Arial 10 grassetto', 'Sistema 12', 'Sistema' -> <font> or ''"""
    if not testo:
        return ""
    parti = testo.split()
    famiglia, resto = parti[0], parti[1:]
    dentro = []
    if famiglia != "Sistema":
        dentro.append(f"<family>{escape(famiglia)}</family>")
    elif not resto:
        return ""  # the desktop's font at its own size
    for p in resto:
        if p.isdigit():
            dentro.append(f"<pointsize>{p}</pointsize>")
        elif p == "grassetto":
            dentro.append("<bold>true</bold>")
        else:
            raise ErroreTabella(f"carattere non capito: {testo!r}")
    return "<font>" + "".join(dentro) + "</font>"


def allineamento(testo):
    orizzontale = {"": "Qt::AlignLeft", "sinistra": "Qt::AlignLeft", "destra": "Qt::AlignRight",
                   "centro": "Qt::AlignHCenter"}[testo]
    return f"<set>{orizzontale}|Qt::AlignVCenter</set>"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("modulo", nargs="?", default="f24", choices=sorted(MODULI))
    ap.add_argument("--controlla", action="store_true", help="only check that the committed form is up to date")
    args = ap.parse_args()
    tabella, uscita = percorsi(args.modulo)
    try:
        testo = Form(leggi_tabella(tabella), args.modulo).scrivi()
    except (ErroreTabella, KeyError, ValueError) as e:
        print(f"genera_ui: {e}", file=sys.stderr)
        return 2
    if args.controlla:
        try:
            with open(uscita, encoding="utf-8") as f:
                attuale = f.read()
        except FileNotFoundError:
            attuale = ""
        if attuale != testo:
            print(f"genera_ui: {os.path.relpath(uscita, RADICE)} non corrisponde alla tabella", file=sys.stderr)
            return 1
        return 0
    with open(uscita, "w", encoding="utf-8") as f:
        f.write(testo)
    return 0


if __name__ == "__main__":
    sys.exit(main())
