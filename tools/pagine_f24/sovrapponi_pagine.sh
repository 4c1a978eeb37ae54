#!/usr/bin/env bash
# Lays each printed form, as the program prints it (its page image and a
# sample of values), over the official blank form scaled as the page image is
# (20.4 x 29.5 cm from the top-left corner), to check by eye that the page
# image follows the blank form and that every value sits in its box:
#   [RISOLUZIONE=DPI] bash tools/pagine_f24/sovrapponi_pagine.sh [BUILD_DIR] [OUTPUT_DIR]
# Writes OUTPUT_DIR/<form>-<page>.png: what only the program draws is red,
# what only the blank form draws is blue, what both draw is dark. A red
# letter with no blue beside it is a stray letter of the page image. The F23
# has no blank form: its pages are written as printed (f23-<page>.png).
# Needs the built tests, poppler-utils and ImageMagick; the blank forms are
# reference data, not part of the program.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=$(realpath "${1:-build}")
OUT=${2:-sovrapposizioni}
mkdir -p "$OUT"
OUT=$(realpath "$OUT")
# The blank forms lie in the shared reference folder beside the checkout.
MODULI=${BRIVON_MODULI_RIFERIMENTO:-../shared/reference/forms}
if [[ ! -f $MODULI/F24-ordinario.pdf ]]; then
  echo "moduli in bianco non trovati in $MODULI (impostare BRIVON_MODULI_RIFERIMENTO)" >&2
  exit 1
fi
RISOLUZIONE=${RISOLUZIONE:-100}
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

# The printed page covers 20.4 x 29.5 cm of the A4 sheet from its top-left
# corner; the blank A4 form is scaled onto it.
LARGO=$(python3 -c "print(round(20.4 / 2.54 * $RISOLUZIONE))")
ALTO=$(python3 -c "print(round(29.5 / 2.54 * $RISOLUZIONE))")

# stampa NAME TEST_PROGRAM FILTER VARIABLE: the sample form printed to PDF by
# its test, kept through VARIABLE.
stampa() {
  env "$4=$TMP/$1.pdf" QT_QPA_PLATFORM=offscreen "$BUILD/tests/$2" --gtest_filter="$3" >/dev/null
  test -s "$TMP/$1.pdf"
}

# sovrapponi NAME BLANK_PDF: one picture per page.
sovrapponi() {
  local nome=$1 bianco=$2 pagine p
  pagine=$(pdfinfo "$TMP/$nome.pdf" | awk '/^Pages:/ {print $2}')
  for ((p = 1; p <= pagine; p++)); do
    pdftoppm -r "$RISOLUZIONE" -png -singlefile -f "$p" -l "$p" "$TMP/$nome.pdf" "$TMP/nostra"
    if [[ -z $bianco ]]; then
      cp "$TMP/nostra.png" "$OUT/$nome-$p.png"
      continue
    fi
    local w h
    w=$(identify -format '%w' "$TMP/nostra.png")
    h=$(identify -format '%h' "$TMP/nostra.png")
    pdftoppm -r "$RISOLUZIONE" -png -singlefile -f "$p" -l "$p" "$bianco" "$TMP/bianco"
    convert "$TMP/bianco.png" -resize "${LARGO}x${ALTO}!" -background white -extent "${w}x${h}" \
      -colorspace gray +level-colors '#0050ff',white "$TMP/bianco_blu.png"
    convert "$TMP/nostra.png" -colorspace gray +level-colors '#ff2000',white "$TMP/nostra_rossa.png"
    convert "$TMP/bianco_blu.png" "$TMP/nostra_rossa.png" -compose multiply -composite "$OUT/$nome-$p.png"
  done
}

stampa f24 test_forms_f24_stampa 'PdfF24.*' BRIVON_PDF_F24
sovrapponi f24 "$MODULI/F24-ordinario.pdf"
stampa f24eid test_forms_f24elements 'PdfF24EI.*' BRIVON_PDF_F24EID
sovrapponi f24eid "$MODULI/F24-elementi-identificativi.pdf"
stampa f24sempl test_forms_f24simplified_stampa 'PdfF24Sempl.*' BRIVON_PDF_F24SEMPL
sovrapponi f24sempl "$MODULI/F24-semplificato.pdf"
stampa f23 test_forms_f23_stampa 'PdfF23.*' BRIVON_PDF_F23
sovrapponi f23 ""
ls "$OUT"/*.png
