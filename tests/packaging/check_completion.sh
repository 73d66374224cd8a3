#!/usr/bin/env bash
# Fails when the bash completion and the program part ways: each command the program's --help
# names is completed, every option the completion offers is one the program takes for that
# command, every option of --help is offered somewhere, and a command's files are completed by
# kind (workbooks in any case and folders; for diff also inventory JSON; --csv a folder).
#   check_completion.sh PROGRAM COMPLETION
set -uo pipefail
program=$1
source "$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The completions for the words given, the last one being completed, one a line, sorted.
complete_words() {
  COMP_CWORD=$#
  set -- mappenlupe "$@"
  COMP_WORDS=("$@")
  COMPREPLY=()
  _mappenlupe
  printf '%s\n' "${COMPREPLY[@]}" | sort
}

usage=$("$program" --help | sed '/^$/q')
commands=$(grep -oP '^  mappenlupe \K[a-z][a-z-]*' <<<"$usage" | sort -u)
[ -n "$commands" ] || fail "--help names no commands"
[ "$(complete_words "")" = "$commands" ] || fail "commands: '$(complete_words "" | xargs)', --help: '$(xargs <<<"$commands")'"
[ "$(complete_words in)" = inventory ] || fail "'mappenlupe in' completes to '$(complete_words in | xargs)'"

offered=""
for command in $commands; do
  for option in $(complete_words "$command" -); do
    offered+=" $option"
    [ "$option" = --help ] && continue
    # A value after the option, then an option that is surely unknown: only that one may be named.
    error=$("$program" "$command" "$option" 1 --unbekannt 2>&1 >/dev/null)
    grep -q "Unbekannte Option „--unbekannt“" <<<"$error" ||
      fail "$command does not take $option: $error"
  done
done
for option in $(grep -oE -- '--[a-z][a-z-]*' <<<"$usage" | sort -u); do
  case " $offered --version " in
    *" $option "*) ;;
    *) fail "$option of --help is never offered" ;;
  esac
done

mkdir Ordner inventar
touch Mappe.xls ALT.XLSM neu.xlsx roh.xlsb Tabelle.ods "mit Leerzeichen.xls" inventar.json notiz.txt
check() {
  local expected=$1
  shift
  local got
  got=$(complete_words "$@" | xargs -d '\n' printf '%s|')
  [ "$got" = "$expected" ] || fail "mappenlupe $* completes to '$got', not '$expected'"
}
check "ALT.XLSM|Mappe.xls|Ordner|Tabelle.ods|inventar|mit Leerzeichen.xls|neu.xlsx|roh.xlsb|" inventory ""
check "ALT.XLSM|Mappe.xls|Ordner|Tabelle.ods|inventar|inventar.json|mit Leerzeichen.xls|neu.xlsx|roh.xlsb|" diff ""
check "inventar|inventar.json|" diff alt.json inv
check "Mappe.xls|" scan Ordner M
check "Ordner|inventar|" inventory --csv ""
check "|" inventory --max-size ""
check "|" tokens ""

[ "$failures" -eq 0 ] && echo "completion: every check passed"
exit $((failures > 0))
