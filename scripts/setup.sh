#!/usr/bin/env bash
# Installs the Debian packages Velmora needs to build, run and test, when they are missing.
# Safe to run again: it only calls apt-get when a package is absent.
set -euo pipefail

packages=(
  cmake g++           # the build system and the compiler
  qt6-base-dev        # Qt 6 Core, Widgets and Test
  libxkbcommon-dev    # keeps Qt's CMake configuration quiet
  ninja-build         # the build tool
  fonts-wine          # Tahoma, the font the windows are drawn with
  qt6-translations-l10n   # Qt's own French texts (file dialog, message boxes, edit menus)
  libinih-dev         # benchmarks only: the inih reader we measure against
  libsimpleini-dev    # benchmarks only: the SimpleIni reader we measure against
  desktop-file-utils  # tests: desktop-file-validate checks the installed desktop entry
  acl attr            # tests: setfacl and setfattr give a file the ACL and notes a save keeps
  clang               # fuzzing only: libFuzzer and the sanitizers (preset "fuzz")
  xvfb xauth xdotool imagemagick   # screenshots of the real window
  openbox             # a window manager for checks in a real window (focus, keys)
  libenchant-2-dev pkg-config   # spelling: Enchant 2 (the desktop's way to the Hunspell dictionaries), found by pkg-config
  hunspell-en-us hunspell-en-gb hunspell-de-de hunspell-es hunspell-it hunspell-pt-pt
  hunspell-pt-br hunspell-nl hunspell-pl hunspell-ru hunspell-fr   # spelling dictionaries
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#packages[@]} packages are installed"
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "setup: installing ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
