#!/usr/bin/env bash
# Lays the values of a filled simplified F24, as the program prints them, over
# the official blank form scaled as the page image is (20.4 x 29.5 cm from the
# top-left corner), to check by eye that every value sits in its box:
#   bash tools/f24simplified/sovrapponi.sh [BUILD_DIR] [OUTPUT.png]
# Needs poppler-utils and ImageMagick; the blank form is reference data, not
# part of the program.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${1:-build}
OUT=${2:-sovrapposizione_f24sempl.png}
# The blank forms lie in the shared reference folder beside the checkout.
BIANCO=${BRIVON_MODULI_RIFERIMENTO:-../shared/reference/forms}/F24-semplificato.pdf
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
BRIVON_PDF_F24SEMPL_VALORI="$TMP/valori.pdf" QT_QPA_PLATFORM=offscreen \
  "$BUILD/tests/test_forms_f24simplified_stampa" --gtest_filter='PdfF24Sempl.*' >/dev/null
pdftoppm -r 100 -png -singlefile "$BIANCO" "$TMP/bianco"
pdftoppm -r 100 -png -singlefile "$TMP/valori.pdf" "$TMP/valori"
W=$(identify -format '%w' "$TMP/valori.png")
H=$(identify -format '%h' "$TMP/valori.png")
convert "$TMP/bianco.png" -resize "$(python3 -c 'print(round(578.267716535433/72*100))')x$(python3 -c 'print(round(836.220472440945/72*100))')!" \
  -background white -extent "${W}x${H}" "$TMP/bianco_scalato.png"
convert "$TMP/bianco_scalato.png" "$TMP/valori.png" -compose multiply -composite "$OUT"
echo "$OUT"
