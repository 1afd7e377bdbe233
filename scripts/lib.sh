# Shared by scripts/test and scripts/play. Source it; don't run it.
# shellcheck shell=bash

GYRELANCE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# What it takes to configure and build every target, tests and benchmarks included.
# shellcheck disable=SC2034  # used by the scripts that source this file
GYRELANCE_BUILD_PACKAGES=(
    cmake ninja-build g++ pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev
    libsqlite3-dev nlohmann-json3-dev
    libcurl4-openssl-dev libssl-dev libfribidi-dev zlib1g-dev
    fonts-dejavu-core fonts-noto-core fonts-wqy-microhei
)

# What the browser build adds: Debian's emscripten (with node), the tools that unpack Debian source packages and
# make SQLite's single-file source, and the browser of the browser test with the X server and key presses of
# its windowed part.
# shellcheck disable=SC2034  # used by scripts/web
GYRELANCE_WEB_PACKAGES=(
    emscripten nodejs cmake ninja-build nlohmann-json3-dev
    dpkg-dev xz-utils tcl gcc make python3
    chromium fonts-dejavu-core xvfb xdotool
)

# What scripts/fuzz needs besides the build packages: clang and its libFuzzer and sanitizer runtimes.
# shellcheck disable=SC2034
GYRELANCE_FUZZ_PACKAGES=(clang libclang-rt-dev)

# Set GYRELANCE_DRY_RUN=1 to print the install commands instead of running them.
GYRELANCE_DRY_RUN="${GYRELANCE_DRY_RUN:-0}"

log() { printf '==> %s\n' "$*" >&2; }
die() { printf 'error: %s\n' "$*" >&2; exit 1; }

# Prints the packages of "$@" that dpkg does not list as installed.
missing_packages() {
    local pkg status
    for pkg in "$@"; do
        status="$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)"
        [[ "$status" == installed ]] || printf '%s\n' "$pkg"
    done
}

# Runs "$@" as root: directly when we are root, else through sudo.
as_root() {
    if [[ "$GYRELANCE_DRY_RUN" == 1 ]]; then
        printf 'would run:'; printf ' %q' "$@"; printf '\n'
        return 0
    fi
    if [[ "$(id -u)" == 0 ]]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        die "need root to run '$*' and sudo is not available"
    fi
}

# Installs whichever of "$@" are missing; one apt-get update, and only when something is missing.
ensure_packages() {
    command -v dpkg-query >/dev/null 2>&1 || die "dpkg-query not found: these scripts expect Debian or a derivative"
    local missing
    mapfile -t missing < <(missing_packages "$@")
    if ((${#missing[@]} == 0)); then
        return 0
    fi
    log "installing missing packages: ${missing[*]}"
    # A failed update may still leave usable package lists; the install below is what must succeed.
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update </dev/null || log "apt-get update failed; trying the install anyway"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" </dev/null \
        || die "apt-get install failed: ${missing[*]}"
    if [[ "$GYRELANCE_DRY_RUN" != 1 ]]; then
        mapfile -t missing < <(missing_packages "$@")
        ((${#missing[@]} == 0)) || die "still missing after install: ${missing[*]}"
    fi
}

# Sanitizer findings must fail the run: UBSan only reports and goes on unless told to halt.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

jobs_count() { nproc 2>/dev/null || echo 2; }

# Configures and builds a preset; extra arguments go to the build (e.g. --target gyrelance).
configure_and_build() {
    local preset="$1"
    shift
    cd "$GYRELANCE_ROOT" || die "cannot enter $GYRELANCE_ROOT"
    log "configuring preset $preset"
    cmake --preset "$preset" || die "configure failed (preset $preset)"
    log "building preset $preset"
    cmake --build --preset "$preset" "$@" || die "build failed (preset $preset)"
}
