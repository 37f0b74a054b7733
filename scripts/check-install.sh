#!/usr/bin/env bash
# The install tree and the Debian package of a build folder, checked as a user would meet them:
# cmake --install into a temporary prefix, the desktop entry and the AppStream metadata validated,
# the installed program started offscreen (it finds its book and its 3D viewer, and keeps the
# user's book in the user's data folder), then the .deb built by CPack, its file list checked and
# the program started from the unpacked package.
#   scripts/check-install.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/zf-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
fail() { echo "check-install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
share=$work/prefix/share
desktop-file-validate "$share/applications/org.zanderfeld.Zanderfeld.desktop"
appstreamcli validate --no-net "$share/metainfo/org.zanderfeld.Zanderfeld.metainfo.xml" >/dev/null
[ -f "$share/icons/hicolor/scalable/apps/org.zanderfeld.Zanderfeld.svg" ] || fail "no icon"

# The installed program, started twice: the first start copies the default book, the second keeps
# what the user's book has become.
paths() { XDG_DATA_HOME="$work/home" "$1" --paths 2>/dev/null; }
out=$(paths "$work/prefix/bin/zanderfeld")
grep -qxF "Ordner: $work/home/zanderfeld" <<<"$out" || fail "user folder: $out"
grep -qxF "3D-Brett: $work/prefix/libexec/zanderfeld/divuvu-3d-i" <<<"$out" || fail "viewer: $out"
[ -x "$work/prefix/libexec/zanderfeld/divuvu-3d-i" ] || fail "viewer not installed"
cmp -s "$work/home/zanderfeld/buch" "$share/zanderfeld/buch" || fail "default book not copied"
[ -d "$work/home/zanderfeld/fertig" ] || fail "no fertig"
printf 'x' >>"$work/home/zanderfeld/buch"
paths "$work/prefix/bin/zanderfeld" >/dev/null
cmp -s "$work/home/zanderfeld/buch" "$share/zanderfeld/buch" && fail "the user's book was overwritten"

# The Debian package.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >/dev/null)
deb=$(ls "$work"/deb/zanderfeld_*.deb)
files=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for f in ./usr/bin/zanderfeld ./usr/bin/zanderfeld-engine ./usr/bin/zanderfeld-book ./usr/bin/zanderfeld-pgn \
         ./usr/libexec/zanderfeld/divuvu-3d-i ./usr/share/zanderfeld/buch \
         ./usr/share/applications/org.zanderfeld.Zanderfeld.desktop \
         ./usr/share/icons/hicolor/scalable/apps/org.zanderfeld.Zanderfeld.svg \
         ./usr/share/metainfo/org.zanderfeld.Zanderfeld.metainfo.xml; do
  grep -qxF "$f" <<<"$files" || fail "$f missing from the package"
done
depends=$(dpkg-deb -f "$deb" Depends)
grep -q libqt6widgets6 <<<"$depends" || fail "Depends lacks Qt: $depends"
dpkg-deb -x "$deb" "$work/root"
rm -rf "$work/home"
out=$(paths "$work/root/usr/bin/zanderfeld")
grep -qxF "3D-Brett: $work/root/usr/libexec/zanderfeld/divuvu-3d-i" <<<"$out" || fail "unpacked: $out"
echo "check-install: install tree and $(basename "$deb") are fine"
