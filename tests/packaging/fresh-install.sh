#!/usr/bin/env bash
# On a fresh Debian 12 (run by test-package.sh through the fresh-machine tool, as root): installs
# the package with apt alone, takes inventory of a workbook the engine it brought makes, shows
# the help, version, manual pages and completion, removes the package again and checks that
# nothing of it or of its run stayed behind.
#   fresh-install.sh PACKAGE.deb
set -euo pipefail
deb=$(realpath "$1")
export DEBIAN_FRONTEND=noninteractive
step() { echo "== $*"; }

apt-get update -qq
# Tools of this test, not of the package: they stay installed throughout.
apt-get install -y -qq --no-install-recommends man-db bash-completion >/dev/null
dpkg-query -W -f='${Package}\n' | sort >/tmp/packages-before

step "apt-get install $(basename "$deb") (without Recommends: Depends alone must do)"
apt-get install -y -qq --no-install-recommends "$deb" >/dev/null
dpkg -L mappenlupe | sort >/tmp/package-files
command -v mappenlupe | grep -qx /usr/bin/mappenlupe

step "mappenlupe --help, --version"
mappenlupe --help | grep -q '^  mappenlupe inventory DATEI'
mappenlupe --version | tee /tmp/version
grep -Eq '^LibreOffice [0-9]+(\.[0-9]+)+$' /tmp/version

step "mappenlupe inventory of a workbook made here"
work=$(mktemp -d /tmp/probe-XXXXXX)
cat >"$work/Probe.fods" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
    xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
    xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
    xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
    office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:body><office:spreadsheet>
  <table:table table:name="Daten">
   <table:table-row>
    <table:table-cell office:value-type="float" office:value="21"><text:p>21</text:p></table:table-cell>
    <table:table-cell table:formula="of:=[.A1]*2" office:value-type="float" office:value="42"><text:p>42</text:p></table:table-cell>
   </table:table-row>
  </table:table>
  <table:named-expressions>
   <table:named-range table:name="Wert" table:base-cell-address="$Daten.$A$1" table:cell-range-address="$Daten.$A$1"/>
  </table:named-expressions>
 </office:spreadsheet></office:body>
</office:document>
EOF
soffice -env:UserInstallation="file://$work/profile" --headless --convert-to xls --outdir "$work" \
  "$work/Probe.fods" >/dev/null 2>&1
rm -rf "$work/profile"
sum_before=$(sha256sum <"$work/Probe.xls")
mappenlupe inventory "$work/Probe.xls" >"$work/inventar.json"
head -c 400 "$work/inventar.json"
echo
grep -q '\["Daten", "\$B\$1", "=A1\*2", ""\]' "$work/inventar.json"
grep -q '\["Wert", "Range", "1", "Daten", "\$A\$1:\$A\$1"\]' "$work/inventar.json"
[ "$(sha256sum <"$work/Probe.xls")" = "$sum_before" ]
status=0
mappenlupe inventory "$work/fehlt.xls" >/dev/null 2>"$work/fehler.txt" || status=$?
[ "$status" -eq 1 ] && grep -q 'fehlt.xls' "$work/fehler.txt"

step "manual pages, completion, desktop entry"
man -P cat mappenlupe 2>/dev/null | grep -q '^EXIT STATUS'
man -L de -P cat mappenlupe 2>/dev/null | grep -q '^EXIT-STATUS'
# As an interactive shell with bash-completion finds it: by the command's name, when first used.
completed=$(bash -c 'source /usr/share/bash-completion/bash_completion
  _completion_loader mappenlupe
  complete -p mappenlupe | grep -q -- "-F _mappenlupe" || exit 1
  COMP_WORDS=(mappenlupe in) COMP_CWORD=1
  _mappenlupe
  echo "${COMPREPLY[*]}"')
[ "$completed" = inventory ]
grep -qx 'Exec=mappenlupe %f' /usr/share/applications/mappenlupe.desktop
[ -f /usr/share/icons/hicolor/scalable/apps/mappenlupe.svg ]

step "apt-get purge, autoremove: nothing stays"
apt-get purge -y -qq mappenlupe >/dev/null
# Also what the base system merely recommends or suggests: apt would keep gnupg or locales,
# which came for the package's Depends, once something installed suggests them.
apt-get autoremove --purge -y -qq -o APT::AutoRemove::RecommendsImportant=false \
  -o APT::AutoRemove::SuggestsImportant=false >/dev/null
dpkg-query -W -f='${Package}\n' | sort >/tmp/packages-after
diff /tmp/packages-before /tmp/packages-after
left=0
while IFS= read -r path; do
  if [ -e "$path" ] && [ ! -d "$path" ]; then
    echo "left behind: $path"
    left=1
  fi
done </tmp/package-files
# The program's run folders (private copies, the engine's temp files) went with its run.
for folder in /tmp/mappenlupe-*; do
  [ -e "$folder" ] && { echo "left behind: $folder"; left=1; }
done
rm -rf "$work"
[ "$left" -eq 0 ]
echo "package test: passed"
