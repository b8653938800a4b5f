#!/usr/bin/env bash
# Installs the Debian packages that are missing (as root, or through sudo): those of tools/packages.txt, or
# of the list file given as the only argument, or the package names given as arguments.
# Waits up to five minutes for the package manager's lock, which an unattended upgrade may be holding.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [ $# -eq 0 ]; then
    list="$here/packages.txt"
elif [ $# -eq 1 ] && [ -f "$1" ]; then
    list="$1"
else
    list=""
fi
if [ -n "$list" ]; then
    mapfile -t wanted < <(grep -v '^\s*#' "$list" | grep -v '^\s*$')
else
    wanted=("$@")
fi
missing=()
for pkg in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing Debian packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
wait_for_lock=(-o DPkg::Lock::Timeout=300)
"${sudo[@]}" apt-get "${wait_for_lock[@]}" update -q
"${sudo[@]}" apt-get "${wait_for_lock[@]}" install -y -q --no-install-recommends "${missing[@]}"
