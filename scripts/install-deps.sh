#!/usr/bin/env bash
# Installs every package the build, the tests and the benchmarks need (Debian 12).
set -euo pipefail

packages=(
    # compilers and build tools
    build-essential cmake ninja-build pkg-config python3 ccache
    clang libclang-rt-14-dev
    # the framework and what its modules link
    juce-modules-source juce-tools
    libasound2-dev libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev
    libxcomposite-dev libfreetype-dev libfontconfig1-dev libcurl4-openssl-dev
    libgl1-mesa-dev libpng-dev libjpeg-dev zlib1g-dev
    # the product
    libfftw3-dev fonts-open-sans fonts-font-awesome fst-dev
    # the wide vector kernels (Highway, from its headers only)
    libhwy-dev
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth libgl1-mesa-dri locales-all libxml2-utils
    # the editor's gesture tests: mouse and keys through the X server, and a window manager
    libxtst-dev openbox
)

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${packages[@]}"
