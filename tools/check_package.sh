#!/usr/bin/env bash
# tools/check_package.sh BUILD SOURCE VERSION
# Builds the Debian package, unpacks it into a temporary root and runs the
# unpacked programs there as a user with an empty home folder would, then has
# lintian look at the package: any error fails the check.
set -euo pipefail

build="$1"
source="$2"
version="$3"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

fail() {
    echo "check_package: $*" >&2
    exit 1
}

cd "$build"
cpack -G DEB >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; fail "cpack failed"; }
deb="$build/package/aldmere_${version}_amd64.deb"
[ -f "$deb" ] || fail "no $deb"

dpkg-deb -x "$deb" "$tmp/root"
for f in usr/bin/aldmere usr/bin/corvane usr/share/aldmere/aldmere.svg usr/share/aldmere/Corvane.hlp \
         usr/share/aldmere/Version.dat usr/share/aldmere/reports/Human001.rpt usr/share/aldmere/aldmere32.hlp \
         usr/share/applications/org.aldmere.Aldmere.desktop usr/share/metainfo/org.aldmere.Corvane.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/corvane.svg usr/share/man/man1/aldmere.1.gz; do
    [ -f "$tmp/root/$f" ] || fail "the package lacks /$f"
done
dpkg-deb -f "$deb" Depends | grep -q 'libqt6core6' || fail "no library dependencies were found: $(dpkg-deb -f "$deb" Depends)"
find "$tmp/root" | sort >"$tmp/before"

# A user with nothing yet: no settings, no data set.
export HOME="$tmp/home"
unset XDG_CONFIG_HOME XDG_DATA_HOME
mkdir -p "$HOME"
bin="$tmp/root/usr/bin"
data="$tmp/data"

"$bin/aldmere" --create-data-dir "$data" >/dev/null || fail "aldmere --create-data-dir failed"
"$bin/aldmere" --report Human --selection 1 --pdf "$tmp/direct.pdf" --data-dir "$data" \
    || fail "aldmere --report with --data-dir failed"
[ -s "$tmp/direct.pdf" ] || fail "no PDF was written"

# Without --data-dir the installed program reads the user's settings folder.
if "$bin/aldmere" --report Human --selection 1 --pdf "$tmp/none.pdf" 2>"$tmp/err"; then
    fail "a report ran with no data set chosen"
fi
grep -q "$HOME/.config/aldmere/aldmere.dat" "$tmp/err" || fail "unexpected error: $(cat "$tmp/err")"
mkdir -p "$HOME/.config/aldmere"
printf '"%s","No"\n' "$data" >"$HOME/.config/aldmere/aldmere.dat"
"$bin/aldmere" --report Human --selection 1 --pdf "$tmp/report.pdf" || fail "aldmere --report failed"
pdftotext "$tmp/report.pdf" - | grep -q "Human General Listing" || fail "the PDF is not the report"

"$bin/corvane" --counts "$source/tests/fuzz/corpus/graphfile/event-example" >"$tmp/counts" \
    || fail "corvane --counts failed"
grep -qP '^Falls\t[0-9]+$' "$tmp/counts" || fail "unexpected counts: $(cat "$tmp/counts")"

# Nothing was written into the installed files.
find "$tmp/root" | sort >"$tmp/after"
diff "$tmp/before" "$tmp/after" >/dev/null || fail "the programs changed the installed files"

# Errors fail; warnings and notes are shown.
lintian --fail-on error "$deb" \
    || fail "lintian reports errors"
echo "check_package: $(basename "$deb") installs and runs"
