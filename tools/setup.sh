#!/usr/bin/env bash
# Installs the Debian packages the game needs ("play"), the browser build needs ("web": Debian's
# emscripten, stb_image, and chromium for its test), the tests need too ("test", which builds and
# tests the browser build as well) or the coverage report needs as well ("coverage"), only those
# that are missing, and only then refreshes the package lists.
set -euo pipefail

play_packages=(cmake g++ make pkg-config libsdl2-dev libsdl2-mixer-dev libfreeimage-dev
    libcli11-dev libtoml11-dev libcurl4-openssl-dev dpkg-dev file
    libsqlite3-dev libpq-dev libssl-dev libmicrohttpd-dev nlohmann-json3-dev)
test_packages=(googletest libgtest-dev libbenchmark-dev xvfb xdotool x11-utils imagemagick
    clang libclang-rt-14-dev valgrind desktop-file-utils appstream lintian man-db groff openbox
    libebur128-dev postgresql wrk curl lld)
web_packages=(emscripten libstb-dev chromium nodejs python3)

packages=("${play_packages[@]}")
case "${1:-play}" in
    web) packages=("${web_packages[@]}") ;;
    test) packages+=("${test_packages[@]}" "${web_packages[@]}") ;;
    coverage) packages+=("${test_packages[@]}" gcovr) ;;
esac

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi
