#!/usr/bin/env bash
# Fails when the desktop entry is not one a desktop accepts, or when a file manager would not offer
# Mappenlupe for a workbook: each extension the program opens must match a MIME type of the entry
# in the shared MIME database.
#   check_desktop_entry.sh DESKTOP_FILE
set -uo pipefail
entry=$1
failures=0
desktop-file-validate "$entry" || failures=$((failures + 1))
types=$(sed -n 's/^MimeType=//p' "$entry" | tr ';' '\n' | sed '/^$/d')
for extension in xls xlsx xlsm xlsb ods; do
  matched=$(grep -Fxf <(awk -F: -v e="*.$extension" '$3 == e { print $2 }' /usr/share/mime/globs2) <<<"$types")
  if [ -z "$matched" ]; then
    echo "FAIL: no MIME type of $entry matches *.$extension"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] && echo "desktop entry: valid, opens .xls .xlsx .xlsm .xlsb .ods"
exit $((failures > 0))
