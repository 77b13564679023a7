#!/usr/bin/env bash
# Makes the Wine prefix $WINEPREFIX ready for the Windows programs and their tests: created
# once, with Arial and Courier New replaced by their metric twins from Liberation (Wine has
# neither, and the window is laid out for Arial's metrics). The Windows programs draw
# with Qt's windows platform plugin, also in the tests (Wine hands no QT_ variable of Linux
# to a Windows program): they need an X display, Xvfb where there is none.
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix}"
export WINEDEBUG=${WINEDEBUG:--all}
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" wineboot --init >/dev/null 2>&1
fi
reg_file=$(mktemp --suffix=.reg)
trap 'rm -f "$reg_file"' EXIT
cat >"$reg_file" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Arial"="Liberation Sans"
"MS Sans Serif"="Liberation Sans"
"Courier New"="Liberation Mono"
"Times New Roman"="Liberation Serif"
REG
wine regedit /S "$(winepath -w "$reg_file")" >/dev/null 2>&1
wineserver -w
