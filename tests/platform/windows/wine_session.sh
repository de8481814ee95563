# SPDX-License-Identifier: MIT
# Sourced by the Windows build's tests: a wine prefix of their own in a temporary folder (made
# once, about 5 s), wine's debug output off, and at the end that prefix's wineserver ended and
# the folder removed. Only the wineserver of this prefix is ended: others may run wine too.
export WINEDEBUG=-all
# Wine's sound goes through its PulseAudio driver, or nowhere: without this its ALSA driver
# fills the standard error with complaints about a machine without a sound card.
export WINEDLLOVERRIDES="winealsa.drv=d;mscoree=d;mshtml=d"
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/snv-wine.XXXXXX")
export WINEPREFIX
end_wine_session() {
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  rm -rf "$WINEPREFIX" "$WINEPREFIX.registry"
}
trap end_wine_session EXIT
if ! wineboot -i >"$WINEPREFIX.log" 2>&1; then
  echo "FAIL: wineboot could not make the prefix $WINEPREFIX: $(tail -3 "$WINEPREFIX.log")"
  exit 1
fi
rm -f "$WINEPREFIX.log"
# The registry as wineboot made it, for fresh_wine: a program's run leaves settings there (a
# window program ended in full screen leaves the display's size) that the next would inherit.
wineserver -w 2>/dev/null
mkdir "$WINEPREFIX.registry"
cp "$WINEPREFIX"/*.reg "$WINEPREFIX.registry/"

# Ends the prefix's wine and gives it back its first registry: the next program starts as the
# first did, on the display of its own time (wine's desktop process stays on the one it met).
fresh_wine() {
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  cp "$WINEPREFIX.registry"/*.reg "$WINEPREFIX/"
}
