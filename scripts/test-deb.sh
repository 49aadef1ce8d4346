#!/usr/bin/env bash
# Builds the Debian package from a build folder (default ./build), unpacks it into a
# temporary root and checks its files, its dependencies and the installed tool.
#   scripts/test-deb.sh [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
deb=$(ls "$out"/zembrak3_*.deb)
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

fail() { echo "FAIL: $*" >&2; exit 1; }
files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/zembrak3 ./usr/bin/zembrak3-cli ./usr/lib/zembrak3/zembrak3 ./usr/lib/zembrak3/zembrak3-cli \
         ./usr/lib/zembrak3/config/doom19.cfg ./usr/lib/zembrak3/tables/doom19.tbl \
         ./usr/lib/zembrak3/resources/VeraMono.ttf ./usr/share/applications/zembrak3.desktop \
         ./usr/share/icons/hicolor/scalable/apps/zembrak3.svg ./usr/share/mime/packages/zembrak3.xml \
         ./usr/share/metainfo/io.github.zembrak3.Zembrak3.metainfo.xml; do
    grep -qxF "$f" <<<"$files" || fail "the package lacks $f"
done
! grep -q '^\./usr/local\|/build/' <<<"$files" || fail "the package holds files outside /usr"

depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for d in libqt6widgets6 qt6-qpa-plugins libsdl2-2.0-0 libzip4 libc6; do
    grep -q "$d" <<<"$depends" || fail "the package does not depend on $d"
done

root="$out/root"
dpkg -x "$deb" "$root"
grep -qx 'Exec="/usr/bin/zembrak3" %f' "$root/usr/share/applications/zembrak3.desktop" ||
    fail "the desktop entry does not start /usr/bin/zembrak3"
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.zembrak3.Zembrak3.metainfo.xml" >/dev/null ||
        fail "the metainfo file is not valid"
fi
shared=$(bash scripts/shared-dir.sh)
"$root/usr/bin/zembrak3-cli" check "$shared/corpus/patches/mbf_fly.deh" --engine mbf203.cfg | tail -1 | grep -qx ok ||
    fail "the installed tool does not check a patch"
echo "ok"
