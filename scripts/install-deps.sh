#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, only those that are missing.
set -euo pipefail

packages=(cmake g++ make libgtest-dev libtomlplusplus-dev qt6-base-dev qt6-l10n-tools python3
    fonts-liberation librsvg2-bin chromium "$@")
# Node.js drives the browser test: the machine's own when it has one (its npm with it), else
# Debian's.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    packages+=(nodejs npm)
fi
# One of the project's scripts at a time: CI builds Qt for Windows beside its other steps, and two
# apt-gets at once fail on apt's own lock.
exec {apt_lock}>"${TMPDIR:-/tmp}/tavrin-log-apt.lock"
flock "$apt_lock"
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
