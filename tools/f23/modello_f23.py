#!/usr/bin/env python3
"""Writes tools/f23/modello_f23.tsv, the layout table of the F23 page images.

    python3 tools/f23/modello_f23.py             # writes the table
    python3 tools/f23/modello_f23.py --controlla  # fails when the committed table is stale

Every box here is placed in points of the printed page (20.4 x 29.5 cm), the
space in which the print puts the values, so that a boxed field of n
characters drawn from x gets n boxes starting 3 points left of x; the table
holds the same boxes in A4 points, as the page-image generator reads them.
Standard library only.
"""
import os
import sys

KX=20.4/21.0; KY=29.5/29.7
rows=[]
BLU="#1f3f7a"; NERO="#231f20"; FONDO="#dfe8f5"; BIANCO="#ffffff"; TITOLO="#c9d7ee"
def f(v): return "%.2f"%v
# Rows of the table from printed-page points: a box (white unless told), a
# line, a text fitted into its box.
def rett(p,x0,y0,x1,y1,w=0.6,tr=BLU,fo=BIANCO):
    rows.append("\t".join(["rett",p,f(x0/KX),f(y0/KY),f(x1/KX),f(y1/KY),f(w),tr,fo]))
def linea(p,x0,y0,x1,y1,w=0.5,tr=BLU):
    rows.append("\t".join(["linea",p,f(x0/KX),f(y0/KY),f(x1/KX),f(y1/KY),f(w),tr,"-"]))
def testo(p,x0,y0,x1,y1,t,g=False,col=NERO):
    rows.append("\t".join(["testo",p,f(x0/KX),f(y0/KY),f(x1/KX),f(y1/KY),"-",col,"G" if g else "N",t]))
def caselle(p,x,y,n,passo=14,alto=14,basso=5):
    # boxes for characters drawn from x + k*passo on baseline y
    x0=x-3; 
    rett(p,x0,y-alto,x0+n*passo,y+basso)
    for k in range(1,n):
        linea(p,x0+k*passo,y-alto+5,x0+k*passo,y+basso)
# A caption: small text whose box starts at (x, y).
def cap(p,x,y,t,w=200,h=6.5,g=False):
    testo(p,x,y,x+w,y+h,t,g)
# A section title on a coloured band.
def banda(p,x0,y0,x1,t):
    rett(p,x0,y0,x1,y0+11,0.6,BLU,TITOLO)
    testo(p,x0+4,y0+2,x1-4,y0+9.5,t,True,BLU)
ALL="123"
COPIE={"1":"COPIA PER LA BANCA / POSTE","2":"COPIA PER L'UFFICIO","3":"COPIA PER IL CONTRIBUENTE"}
# header
testo(ALL,30,18,250,34,"MODELLO DI PAGAMENTO",True,BLU)
testo(ALL,30,36,250,46,"TASSE, IMPOSTE, SANZIONI E ALTRE ENTRATE",False,BLU)
rett(ALL,30,50,90,82,1.2,BLU,BIANCO); testo(ALL,38,54,84,78,"F23",True,BLU)
for p,t in COPIE.items(): testo(p,96,66,270,76,t,True,NERO)
# delegation block (top right)
rett(ALL,276,14,564,176,0.8,BLU,FONDO)
cap(ALL,281,50,"CONCESSIONARIO DI"); rett(ALL,280,58,560,74)
cap(ALL,281,87,"DELEGA IRREVOCABILE A"); rett(ALL,280,95,560,111)
cap(ALL,311,112,"AGENZIA",120,5); rett(ALL,310,118,515,134); cap(ALL,521,112,"PROV.",38,5); rett(ALL,520,118,560,134)
cap(ALL,281,140,"NUMERO DI RIFERIMENTO (*)"); caselle(ALL,323,164,17)
testo(ALL,281,20,560,30,"PER L'ACCREDITO ALLA TESORERIA COMPETENTE",True,BLU)
# holders
banda(ALL,30,182,564,"DATI ANAGRAFICI")
def titolare(y1,y2,n):
    rett(ALL,30,y1-20,564,y2+9,0.8,BLU,FONDO)
    cap(ALL,34,y1-19,"%s - COGNOME, DENOMINAZIONE O RAGIONE SOCIALE"%n,240); rett(ALL,44,y1-12,300,y1+4)
    cap(ALL,305,y1-19,"NOME",80); rett(ALL,302,y1-12,440,y1+4)
    cap(ALL,446,y1-21,"DATA DI NASCITA  giorno mese anno",118,6)
    caselle(ALL,447,y1,8,alto=12,basso=4)
    cap(ALL,34,y2-18.5,"SESSO",30,5); rett(ALL,44,y2-12,62,y2+5)
    cap(ALL,102,y2-18.5,"COMUNE (o Stato estero) DI NASCITA O DI DOMICILIO FISCALE",190,5); rett(ALL,100,y2-12,288,y2+5)
    cap(ALL,292,y2-18.5,"PROV.",30,5); caselle(ALL,294,y2,2,alto=12)
    cap(ALL,332,y2-18.5,"CODICE FISCALE",120,5); caselle(ALL,334,y2,16,alto=12)
titolare(226,249,"1")
titolare(283,306,"2")
# deed
banda(ALL,30,328,564,"DATI DEL VERSAMENTO - ESTREMI DELL'ATTO O DEL DOCUMENTO")
rett(ALL,30,340,564,392,0.8,BLU,FONDO)
for x,n,t in [(45,3,"UFFICIO O ENTE"),(93,2,"SUB COD."),(136,4,"COD. TERRITORIALE"),(221,1,"CONT."),(260,2,"CAUSALE"),(294,4,"ANNO"),(351,15,"NUMERO DELL'ATTO")]:
    cap(ALL,x-3,350,t,n*14+2,6); caselle(ALL,x,382,n,alto=14)
# tax rows
banda(ALL,30,396,564,"CODICE TRIBUTO - DESCRIZIONE - IMPORTO - CODICE DESTINATARIO")
rett(ALL,30,407,564,628,0.8,BLU,FONDO)
cap(ALL,36,408,"COD. TRIBUTO",60,5.5); cap(ALL,110,408,"DESCRIZIONE",120,5.5)
cap(ALL,356,408,"IMPORTO (euro e cent)",110,5.5); cap(ALL,500,408,"COD. DESTINATARIO",60,5.5)
for j in range(8):
    y=428+24*j
    caselle(ALL,39,y,4,alto=13,basso=6)
    rett(ALL,108,y-13,352,y+6)
    rett(ALL,355,y-13,487,y+6); linea(ALL,451,y-6,451,y+6,0.4)
    caselle(ALL,504,y,4,alto=13,basso=6)
testo(ALL,300,609,350,619,"TOTALE",True,BLU)
rett(ALL,355,604,487,623,1.0); linea(ALL,451,611,451,623,0.4)
testo(ALL,492,608,520,618,"euro",False,BLU)
# words
cap(ALL,36,630,"IMPORTO IN LETTERE",200,6,True)
rett(ALL,38,638,564,656,0.8)
# bottom: payment date, collector, signature
banda(ALL,30,664,564,"ESTREMI DEL VERSAMENTO (da compilare a cura del concessionario, banca o Poste)")
rett(ALL,30,675,564,790,0.8,BLU,FONDO)
cap(ALL,36,715,"DATA  giorno mese anno",110,6); caselle(ALL,39,737,8,alto=14)
cap(ALL,172,715,"COD. BANCA/POSTE/CONC. (ABI)",80,5.5); rett(ALL,170,723,252,742)
cap(ALL,257,715,"CAB/SPORTELLO",70,5.5); rett(ALL,255,723,330,742)
cap(ALL,340,715,"FIRMA E TIMBRO",100,6); rett(ALL,338,723,560,742)
cap(ALL,36,685,"Il versamento va eseguito entro la scadenza indicata nell'atto.",400,6)
# page 1: the account debited, printed on the baseline 773 from 65, 170 and
# 232: boxes from 15 points above the baseline to 5 below, like the boxes
# above, each starting 5 points left of its value, 3 points apart.
cap("1",36,744,"ADDEBITO IN CONTO (a cura della banca o delle Poste)",260,6,True)
cap("1",62,751.5,"CONTO CORRENTE",90,5); rett("1",60,758,162,778)
cap("1",167,751.5,"ABI",40,5); rett("1",165,758,224,778)
cap("1",229,751.5,"CAB",40,5); rett("1",227,758,295,778)
cap("1",300,765,"FIRMA DEL CORRENTISTA",100,6); rett("1",380,758,560,778)
for p in "23": cap(p,36,760,"Copia da conservare: non vale come ricevuta se priva del timbro di chi riceve il versamento.",460,6)
head="""# Written by tools/f23/modello_f23.py: edit the script, not this table.
#
# Layout of the three page images of the F23 (boxes, captions and section
# titles), in points from the top-left corner of an A4 sheet. The generator
# maps A4 to the printed page (20.4 x 29.5 cm) and draws the result into
# "nuovof23c.jpg", "nuovof23c2.jpg" and "nuovof23c3.jpg". The boxes are
# placed so that every value the program prints lands inside its box:
# characters of a boxed field start 3 points right of their box's edge.
#
# Rows, tab-separated:
#   rett   pages x0 top x1 bottom linewidth stroke fill
#   linea  pages x0 top x1 bottom linewidth stroke fill
#   testo  pages x0 top x1 bottom - colour style text   (style G bold, N plain;
#          the text is fitted into its box)
# "pages" lists the pages a row is drawn on (1, 2, 3). Colours are #rrggbb,
# "-" for none.
"""
TABELLA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "modello_f23.tsv")
testo_tabella = head + "\n".join(rows) + "\n"
if "--controlla" in sys.argv[1:]:
    with open(TABELLA, encoding="utf-8") as fh:
        if fh.read() != testo_tabella:
            print("modello_f23: modello_f23.tsv non corrisponde allo script", file=sys.stderr)
            sys.exit(1)
    sys.exit(0)
with open(TABELLA, "w", encoding="utf-8") as fh:
    fh.write(testo_tabella)
