#!/usr/bin/env bash
# Makes the sample workbook, in which every list of Mappenlupe has rows: names, a chart sheet with
# a series, form controls, shapes, validations, a formula with an error result, a hidden and a
# protected sheet, a VBA standard module. LibreOffice makes the workbook, Spreadsheet::WriteExcel
# the chart sheet (LibreOffice cannot write one), and add_chart_sheets.pl joins them.
#   scripts/make-sample.sh [OUT.xls]      default: build/sample/Beispiel.xls
set -euo pipefail
out=$(realpath -m "${1:-${MAPPENLUPE_BUILD_DIR:-build}/sample/Beispiel.xls}")
cd "$(dirname "$0")/.."
work=$(mktemp -d "${TMPDIR:-/tmp}/mappenlupe-sample-XXXXXX")
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 tests/fixtures/build_fixtures.py scripts/sample/beispiel.json "$work"
perl scripts/sample/add_chart_sheets.pl "$work/Beispiel-Basis.xls" "$work/Beispiel-Diagramm.xls" \
  "$work/Beispiel.xls"
mkdir -p "$(dirname "$out")"
mv "$work/Beispiel.xls" "$out"
echo "Beispielmappe: $out" >&2
