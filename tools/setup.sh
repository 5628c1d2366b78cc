#!/bin/bash
# Installs from Debian's packages what a fresh machine lacks. Quiet and quick when all is there.
set -euo pipefail
PKGS=(cmake ninja-build googletest
      g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
      wine wine64 wine64-tools xvfb xauth x11-apps imagemagick locales fonts-ipafont-gothic fonts-wine
      lhasa jlha-utils nkf file python3-pil netpbm liblnk-utils stress-ng gifsicle giflib-tools
      libjpeg-turbo-progs libtiff-tools sharutils mpack uudeview
      icoutils x11-common)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
SUDO=
[ "$(id -u)" -ne 0 ] && SUDO=sudo
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
if ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf8'; then
  $SUDO localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi
