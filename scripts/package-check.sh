#!/usr/bin/env bash
# Checks the Debian package end to end on this machine: builds it as documented
# (scripts/package.sh), runs lintian on it, installs it with apt, runs both programs from
# PATH, checks the .rt1 association and the manual pages, removes it again and checks that
# none of its files is left. Needs root and apt; CI does not run it. The checking tools
# (lintian, desktop-file-utils, xdg-utils, man-db, shared-mime-info) are installed when
# missing and stay installed.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
    echo "package-check: FAILED: $*" >&2
    exit 1
}
step() { echo "== $*"; }

[ "$(id -u)" -eq 0 ] || fail "run as root"
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
installed zarvik-config && fail "zarvik-config is installed already; remove it first"

# desktop-file-utils and shared-mime-info must be there before the package: their triggers
# build the caches that the association check reads.
step "tools"
scripts/setup.sh lintian desktop-file-utils xdg-utils man-db shared-mime-info appstream

step "desktop entry"
desktop-file-validate resources/zarvik-config.desktop || fail "desktop-file-validate"

step "building the package: scripts/package.sh"
scripts/package.sh
debs=(zarvik-config_*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one package, found: ${debs[*]}"
deb=${debs[0]}
echo "package:        $deb, $(stat -c %s "$deb") bytes"
echo "installed size: $(dpkg-deb -f "$deb" Installed-Size) KiB"
echo "Depends:        $(dpkg-deb -f "$deb" Depends)"
echo "Recommends:     $(dpkg-deb -f "$deb" Recommends)"

step "lintian"
lintian --fail-on error "$deb" || fail "lintian reports errors"

step "AppStream"
metainfo=$(mktemp -d)
dpkg-deb -x "$deb" "$metainfo"
appstreamcli validate --no-net --pedantic "$metainfo"/usr/share/metainfo/*.metainfo.xml ||
    fail "appstreamcli validate"
rm -rf "$metainfo"

# Every file and link the package brings (not its folders), to look for after the removal.
mapfile -t files < <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print substr($6, 2) }')
[ ${#files[@]} -gt 0 ] || fail "no files in the package"

# The version the programs say, as the top CMakeLists.txt sets it (major.minor).
expected_version=$(sed -n 's/^project(zarvik-config VERSION \([0-9]*\.[0-9]*\).*/\1/p' CMakeLists.txt)
[ -n "$expected_version" ] || fail "no version in CMakeLists.txt"

step "apt-get install ./$deb"
apt-get install -y -qq "./$deb"
for program in zarvik-config zarvikctl; do
    [ "$(command -v "$program")" = "/usr/bin/$program" ] || fail "$program not on PATH"
    version=$("$program" --version)
    echo "$version"
    [ "$version" = "$program $expected_version" ] || fail "$program --version"
done
# Qt's own dialogs speak German only with Qt's translation, which the package depends on.
[ -f /usr/share/qt6/translations/qtbase_de.qm ] ||
    fail "qt6-translations-l10n not installed with the package"

step "file association"
default=$(xdg-mime query default application/x-zarvik-rt1)
echo "xdg-mime query default application/x-zarvik-rt1: $default"
[ "$default" = "zarvik-config.desktop" ] || fail "no default program for .rt1 files"
grep -q '^[0-9]*:application/x-zarvik-rt1:\*\.rt1$' /usr/share/mime/globs2 ||
    fail "*.rt1 not in the MIME database"

step "manual pages"
for page in zarvikctl zarvik-config; do
    path=$(man -w "$page") || fail "man -w $page"
    echo "$path"
    man -P cat "$page" 2>/dev/null | grep -q '^OPTIONEN' || fail "man $page shows no page"
done

step "apt-get remove zarvik-config"
apt-get remove -y -qq zarvik-config
installed zarvik-config && fail "still installed"
left=()
for f in "${files[@]}"; do [ -e "$f" ] || [ -L "$f" ] && left+=("$f"); done
[ ${#left[@]} -eq 0 ] || fail "left behind: ${left[*]}"
grep -q 'x-zarvik-rt1' /usr/share/mime/globs2 && fail "MIME database still knows .rt1"
grep -qs 'zarvik-config.desktop' /usr/share/applications/mimeinfo.cache &&
    fail "association cache still names zarvik-config.desktop"

echo "package-check: passed (${#files[@]} files installed and removed)"
