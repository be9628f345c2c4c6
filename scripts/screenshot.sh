#!/usr/bin/env bash
# Takes screenshots of the running window on the sample, under a virtual X display, into
# docs/screenshot.png and docs/aids.png (the sheet list dropped down with its counts): the
# pictures shown in the README.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh

out=${1:-docs/screenshot.png}
aids=${2:-docs/aids.png}
mkdir -p "$(dirname "$out")"
work=$(mktemp -d)
trap 'kill $app $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT

# A private copy of the program folder, so the screenshot never touches the user's settings.
cp build/bin/velmora "$work/"
cp -r build/bin/Translate "$work/"
# A translation under way, so both columns show something.
lng=build/bin/velmora-lng
tr="$work/Anglais/Demo.lng"
mkdir -p "$work/Anglais"
"$lng" set "$tr" "::Projet Info::" Author "Jane Doe"
"$lng" set "$tr" "::Projet Info::" Language "English"
sheet="Fenêtre principale"
"$lng" set "$tr" "$sheet" Caption "Address book"
"$lng" set "$tr" "$sheet" mnuFichier "&File"
"$lng" set "$tr" "$sheet" mnuQuitter "Quit"
"$lng" set "$tr" "$sheet" lblBienvenue "Welcome, %s!"
"$lng" set "$tr" "$sheet" lblNombre "%d contacts found"
"$lng" set "$tr" "À propos" Caption "About"
"$lng" set "$tr" "À propos" lblVersion "Version %s"
"$lng" set "$tr" "À propos" lblCopyright "© Velmora team, all rights reserved"
printf '[projet]\nlast=%s\n' "$tr" > "$work/velmora.ini"

display=:97
Xvfb $display -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
echo "screenshot: starting velmora on $display"
DISPLAY=$display QT_QPA_PLATFORM=xcb "$work/velmora" >/dev/null 2>&1 &
app=$!
for _ in $(seq 1 50); do
  id=$(DISPLAY=$display xdotool search --name '^Velmora$' 2>/dev/null | head -n 1 || true)
  [ -n "$id" ] && break
  sleep 0.2
done
[ -n "${id:-}" ] || { echo "screenshot: the window did not appear" >&2; exit 1; }
sleep 1
DISPLAY=$display import -window "$id" "$out"
echo "screenshot: wrote $out"
# The sheet list dropped down: each sheet's progress at the right of its row.
DISPLAY=$display xdotool mousemove --window "$id" 690 95 click 1
sleep 1
# The dropped-down list is a window of its own: take the screen where the main window lies.
eval "$(DISPLAY=$display xdotool getwindowgeometry --shell "$id")"
DISPLAY=$display import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$aids"
echo "screenshot: wrote $aids"
