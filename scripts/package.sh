#!/usr/bin/env bash
# Builds the Debian binary package from this tree and checks it with lintian.
#   scripts/package.sh            -> build/package/spacegame_VERSION_ARCH.deb
# The package build runs no tests (DEB_BUILD_OPTIONS=nocheck): scripts/test.sh is the suite.
# Installs what it needs on Debian 12 first, as play.sh and test.sh do.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
spacegame_install_packages "${SPACEGAME_PACKAGES[@]}" "${SPACEGAME_PACKAGE_PACKAGES[@]}"

out="$root/build/package"
src="$out/spacegame"
rm -rf "$out"
mkdir -p "$src"
# The tree as git knows it (changes not yet committed included), without any build folder.
(cd "$root" && git ls-files -z --cached --others --exclude-standard | grep -z -v '^build/' |
  xargs -0 cp --parents -t "$src" 2>/dev/null || true)
[ -f "$src/debian/control" ] || { echo "package: the tree was not copied" >&2; exit 1; }

echo "== dpkg-buildpackage" >&2
(cd "$src" && DEB_BUILD_OPTIONS="nocheck parallel=${SPACEGAME_JOBS:-$(spacegame_jobs)}" \
  dpkg-buildpackage -us -uc -b >"$out/build.log" 2>&1) || { tail -40 "$out/build.log" >&2; exit 1; }
deb=$(ls "$out"/spacegame_*.deb | grep -v dbgsym)
echo "== lintian $deb" >&2
# Errors fail; the warnings kept, and why, are listed in the README.
lintian --fail-on error --info "$out"/spacegame_*.changes
echo "package: $deb" >&2
