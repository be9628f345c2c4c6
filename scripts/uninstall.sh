#!/bin/bash
# Removes Velmora from PREFIX, as "cmake --install build --prefix PREFIX" placed it:
#   bash scripts/uninstall.sh ~/.local
# It reads the install's record, PREFIX/lib/velmora/installed-files.txt, and removes each file
# still as installed and each link still pointing where the install made it point. A file
# changed since (a sample reference file you edited in Translate/) or a link replaced since is
# kept and named. Files the install did not place (velmora.ini, your translations, your own
# files in Translate/) are never in the record, so the program folder stays when it holds them.
set -u

if [ $# -ne 1 ] || [ -z "$1" ]; then
    echo "usage: bash scripts/uninstall.sh PREFIX" >&2
    exit 2
fi
prefix=${1%/}
program="$prefix/lib/velmora"
record="$program/installed-files.txt"
if [ ! -f "$record" ]; then
    echo "uninstall.sh: no Velmora install in \"$1\": \"$record\" is missing" >&2
    exit 1
fi

status=0
folders=()
remove() {
    if rm -f -- "$1"; then
        echo "Removed: $1"
        folders+=("$(dirname -- "$1")")
    else
        status=1
    fi
}

while IFS=$'\t' read -r kind check path; do
    [ "$kind" = file ] || [ "$kind" = link ] || continue
    target="$prefix/$path"
    if [ "$kind" = link ]; then
        if [ -L "$target" ] && [ "$(readlink -- "$target")" = "$check" ]; then
            remove "$target"
        elif [ -e "$target" ] || [ -L "$target" ]; then
            echo "Keeping: $target (not the link the install made)"
        fi
    elif [ -f "$target" ] && [ ! -L "$target" ]; then
        hash=$(sha256sum < "$target") || { status=1; continue; }
        if [ "${hash%% *}" = "$check" ]; then
            remove "$target"
        else
            echo "Keeping: $target (changed since the install)"
        fi
    elif [ -e "$target" ] || [ -L "$target" ]; then
        echo "Keeping: $target (not the file the install placed)"
    fi
done < "$record"
[ $status -eq 0 ] && rm -f -- "$record"

# The folders the install made below the program folder (Translate/), then the program folder
# itself, when nothing is left in them; the shared folders of the prefix (bin, share/...) stay.
if [ ${#folders[@]} -gt 0 ]; then
    printf '%s\0' "${folders[@]}" | sort -zru | while IFS= read -r -d '' folder; do
        while [[ "$folder" == "$program"/?* ]] && rmdir -- "$folder" 2>/dev/null; do
            folder=$(dirname -- "$folder")
        done
    done
fi
rmdir -- "$program" 2>/dev/null
if [ -d "$program" ]; then
    echo "Kept: $program (your settings, translations and reference files)"
fi
exit $status
