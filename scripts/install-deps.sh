#!/usr/bin/env bash
# Installs the Debian packages the build and tests need; quiet and quick when all are there.
# It reports on standard error only: ./run's standard output belongs to the engine.
# install-deps.sh [--fuzz] [PACKAGE...]: --fuzz adds clang and its fuzzer runtime (fuzz/).
set -euo pipefail
# xvfb and xauth: the test that runs the program on a real X server (xvfb-run). Qt's xcb platform
# plugin needs no more: libqt6gui6 brings its X libraries. xdotool: the test that plays through the
# 3D viewer clicks into it as a user would, through the X server. qt6-translations-l10n: Qt's own
# dialogs in German. desktop-file-utils, appstream and dpkg-dev: the install test validates the
# desktop entry and the metadata, and builds the Debian package. stockfish: the tests play
# against a real external UCI engine (it lands in /usr/games).
packages=(g++ cmake ninja-build libgtest-dev libbenchmark-dev qt6-base-dev qt6-qpa-plugins libqt6opengl6-dev libpcre2-dev
  qt6-translations-l10n desktop-file-utils appstream dpkg-dev stockfish fonts-dejavu-core fonts-freefont-ttf fonts-liberation xvfb xauth xdotool)
if [ "${1:-}" = --fuzz ]; then
  shift
  # libFuzzer's runtime is in libclang-rt-14-dev, which clang only recommends.
  packages+=(clang libclang-rt-14-dev)
fi
packages+=("$@")
# One look at the package database for all of them: quick when nothing is missing.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null | awk '/install ok installed/ {print $1}' || true)
missing=()
for p in "${packages[@]}"; do
  grep -qxF "$p" <<<"$installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}" >&2
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq >&2
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=300 install -y -qq "${missing[@]}" >&2
