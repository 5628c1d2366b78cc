#!/bin/bash
# Installs from Debian's packages what a fresh machine lacks. Quiet and quick when all is there.
set -euo pipefail
PKGS=(cmake ninja-build googletest
      g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
      wine wine64 wine64-tools xvfb xauth x11-apps imagemagick locales fonts-ipafont-gothic fonts-wine
      lhasa jlha-utils nkf file python3-pil netpbm liblnk-utils stress-ng gifsicle giflib-tools
      libjpeg-turbo-progs libtiff-tools sharutils mpack uudeview
      icoutils x11-common xdotool)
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
# Wine's 32-bit side, for the 32-bit programs (the joiner stub, the 32-bit console runner),
# where the machine can run 32-bit programs; elsewhere the tests of those two are skipped.
. "$(dirname "$0")/machine32.sh"
if ! dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q 'install ok installed' &&
   machine_runs_32bit; then
  echo "setup: installing wine32:i386"
  export DEBIAN_FRONTEND=noninteractive
  dpkg --print-foreign-architectures | grep -qx i386 || $SUDO dpkg --add-architecture i386
  $SUDO apt-get update -qq
  # A 32-bit library must be the same version as its 64-bit twin: ask for the installed
  # 64-bit version wherever the archive still has it, so that the 64-bit side (and the Wine
  # that others may be running) is upgraded only where it has to be.
  declare -A have
  while read -r name version; do have[$name]=$version; done < <(dpkg-query -W -f='${Package}:${Architecture} ${Version}\n')
  pins=() gone=
  for _ in 1 2 3 4 5 6; do
    sim=$(apt-get -s install --no-install-recommends wine32:i386 "${pins[@]}" 2>&1 || true)
    missing32=$(sed -n "s/^E: Version '.*' for '\(.*\)' was not found/\1/p" <<<"$sim")
    gone+=$missing32$'\n'
    next=()
    for p in $(awk '$1 == "Inst" && $2 ~ /:i386$/ {print $2}' <<<"$sim") "${pins[@]%%=*}"; do
      grep -qxF "$p" <<<"$gone" && continue
      v=${have[${p%:i386}:amd64]:-}
      [ -n "$v" ] && next+=("$p=$v")
    done
    mapfile -t next < <(printf '%s\n' "${next[@]}" | sort -u | sed '/^$/d')
    [ -z "$missing32" ] && [ "${next[*]}" = "${pins[*]}" ] && break
    pins=("${next[@]}")
  done
  $SUDO apt-get install -y -qq --no-install-recommends wine32:i386 "${pins[@]}" >/dev/null ||
    $SUDO apt-get install -y -qq --no-install-recommends wine32:i386 >/dev/null
fi
if ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf8'; then
  $SUDO localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi
