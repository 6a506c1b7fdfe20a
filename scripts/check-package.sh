#!/usr/bin/env bash
# Builds the Debian package from a build tree (default build/ci, already built), unpacks it
# into a scratch root and runs the installed game from there: it must find its resources
# through its own folder (<root>/usr/bin/../share/crewroll) from any current folder. Also
# validates the installed launcher entry and AppStream metainfo.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/ci}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

(cd "$build" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) || {
  cat "$scratch/cpack.log"
  exit 1
}
deb=$(ls "$scratch"/out/crewroll_*.deb)
echo "package: $(basename "$deb")"
dpkg-deb --field "$deb" Depends
dpkg -x "$deb" "$scratch/root"

app_id=io.github.crewroll.Crewroll
for f in usr/bin/crewroll usr/share/crewroll/Data \
  usr/share/applications/$app_id.desktop usr/share/metainfo/$app_id.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/crewroll.svg; do
  [ -e "$scratch/root/$f" ] || { echo "the package lacks /$f"; exit 1; }
done
desktop-file-validate "$scratch/root/usr/share/applications/$app_id.desktop"
appstreamcli validate --no-net "$scratch/root/usr/share/metainfo/$app_id.metainfo.xml"

# From a folder that holds no resources, with the source tree's resources out of the way of
# the check: the report must name the installed folder.
cd /
"$scratch/root/usr/bin/crewroll" --version
report=$("$scratch/root/usr/bin/crewroll" --validate-data)
echo "$report" | head -n 1
echo "$report" | head -n 1 | grep -q "$scratch/root/usr/share/crewroll" || {
  echo "the installed game did not use its own resources"
  exit 1
}
echo "the package installs and runs"
