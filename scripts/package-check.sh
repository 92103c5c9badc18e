#!/usr/bin/env bash
# The long check of the Debian package (not part of CI): a clean Debian 12 root is made with
# mmdebstrap, the package is installed there with apt-get (which brings its Depends), the game
# plays headless from / with every clip found, lintian runs there too, and removing the package
# (purge) must leave nothing of it behind.
#   scripts/package-check.sh [DEB]    (default: the one scripts/package.sh built)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
spacegame_install_packages "${SPACEGAME_PACKAGE_PACKAGES[@]}"
[ "$(id -u)" -eq 0 ] || { echo "package-check: run as root (it makes a chroot)" >&2; exit 1; }

deb=${1:-$(ls "$root"/build/package/spacegame_*.deb 2>/dev/null | grep -v dbgsym | head -1 || true)}
[ -f "$deb" ] || { echo "package-check: no package; run scripts/package.sh first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chroot_dir="$work/root"

echo "== a clean Debian 12 root" >&2
# The package lists are kept, for apt-get to find the Depends; the host's resolver, to fetch them.
# lintian comes with what it recommends, so that the game's install brings only the game's own.
mmdebstrap --quiet --variant=apt --include=lintian --aptopt='APT::Install-Recommends "true"' \
  --skip=cleanup/apt/lists bookworm "$chroot_dir" >&2
cp /etc/resolv.conf "$chroot_dir/etc/resolv.conf"
in_root() { chroot "$chroot_dir" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin:/usr/games HOME=/root LANG=C.UTF-8 "$@"; }
cp "$deb" "$chroot_dir/tmp/"
name=$(basename "$deb")
(cd "$chroot_dir" && find . -xdev \( -path ./proc -o -path ./sys -o -path ./dev -o -path ./tmp -o -path ./run \
  -o -path ./var/cache -o -path ./var/lib/apt/lists -o -path ./var/log \) -prune -o -print | sort) >"$work/before"

echo "== apt-get install ./$name" >&2
in_root sh -c "cd /tmp && DEBIAN_FRONTEND=noninteractive apt-get install -y -q ./$name" >"$work/install.log" 2>&1 ||
  { tail -30 "$work/install.log" >&2; exit 1; }

echo "== lintian" >&2
in_root lintian --fail-on error "/tmp/$name"

echo "== spacegame --headless --seconds 5, from /" >&2
mount -t proc proc "$chroot_dir/proc"
status=0
out=$(in_root sh -c 'cd / && spacegame --headless --seconds 5 --verbose' 2>&1) || status=$?
umount "$chroot_dir/proc"
[ "$status" -eq 0 ] || { echo "$out" | tail -20 >&2; echo "package-check: the game exited with $status" >&2; exit 1; }
clips=$(in_root sh -c 'find /usr/share/spacegame/clips -name "*.wav" | wc -l')
if ! grep -q "sound: $clips clips found in /usr/share/spacegame/clips" <<<"$out" || [ "$clips" -eq 0 ]; then
  grep "sound:" <<<"$out" >&2 || true
  echo "package-check: the installed game did not find its $clips clips" >&2
  exit 1
fi
echo "package-check: played 5 s from / with all $clips clips" >&2

echo "== apt-get purge" >&2
in_root sh -c 'DEBIAN_FRONTEND=noninteractive apt-get purge -y -q --autoremove spacegame' >"$work/purge.log" 2>&1 ||
  { tail -30 "$work/purge.log" >&2; exit 1; }
# The game's own data folder (HOME of root) goes too: it is the player's, not the package's.
rm -rf "$chroot_dir/root/.local/share/spacegame"
(cd "$chroot_dir" && find . -xdev \( -path ./proc -o -path ./sys -o -path ./dev -o -path ./tmp -o -path ./run \
  -o -path ./var/cache -o -path ./var/lib/apt/lists -o -path ./var/log \) -prune -o -print | sort) >"$work/after"
left=$(comm -13 "$work/before" "$work/after" | grep -v -e '^\./var/lib/dpkg/' -e '^\./var/lib/apt/' \
  -e '^\./etc/ld\.so\.cache$' -e '^\./root/\.local' -e '^\./var/lib/systemd' -e '^\./var/lib/ucf/' \
  -e '^\./etc/g\?shadow-$' || true)
if [ -n "$left" ]; then
  echo "package-check: removing the package left these behind:" >&2
  echo "$left" >&2
  exit 1
fi
echo "package-check: installed, played and removed cleanly" >&2
