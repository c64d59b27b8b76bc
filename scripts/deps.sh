# Installs the Debian packages that building, running and testing need, when
# any is missing. Sourced by scripts/run and scripts/test.
#   tintora_install_packages PACKAGE...
tintora_install_packages() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing: ${missing[*]}" >&2
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# What the tool itself needs to build.
TINTORA_BUILD_PACKAGES=(build-essential cmake pkg-config libsdl2-dev libsdl2-image-dev libstb-dev)

# The decoders that the decoder process links: PNG and JPEG.
TINTORA_BUILD_PACKAGES+=(libpng-dev libjpeg-dev)

# What the tests and the benchmarks need on top. The end-to-end tests run the
# tool under an X server of their own (Xvfb), focus its window with xdotool
# and reach Xlib, XTEST and RECORD through python3's ctypes.
TINTORA_TEST_PACKAGES=(libgtest-dev libbenchmark-dev xvfb xdotool python3 libx11-6 libxtst6)
