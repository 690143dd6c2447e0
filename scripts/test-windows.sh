#!/usr/bin/env bash
# Installs what is missing, cross-builds the core, tavrin-log-cli, contest-gen and the tests for
# Windows x86-64 with MinGW-w64 into build/windows, and runs the tests under Wine.
# Faults.OneHundredThousandEmptyFiles is left out (the windows test preset excludes it): Wine
# takes about 25 minutes to create 100,000 files in one folder, Linux 4 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS

scripts/install-deps.sh g++-mingw-w64-x86-64-posix wine googletest

# GoogleTest from Debian's sources, built once with the cross compiler.
googletest="$PWD/build/windows-googletest"
if [ ! -f "$googletest/install/lib/cmake/GTest/GTestConfig.cmake" ]; then
    cmake -S /usr/src/googletest -B "$googletest/build" \
        --toolchain "$PWD/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$googletest/install"
    cmake --build "$googletest/build" -j "$(nproc)"
    cmake --install "$googletest/build"
fi

cmake --preset windows
cmake --build --preset windows -j "$(nproc)"

# A Wine prefix of our own, made once, outside the source tree. Mono and Gecko are not needed.
export WINEPREFIX="${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/tavrin-log/wine}"
export WINEDEBUG=-all
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init
    wineserver --wait
fi

echo "Left out under Wine: Faults.OneHundredThousandEmptyFiles (100,000 files in one folder)."
ctest --preset windows -j "$(nproc)"
echo "scripts/test-windows.sh took $((SECONDS - started)) s"
