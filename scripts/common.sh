# Shared by scripts/run, scripts/test and scripts/bench: installs what is
# missing from scripts/deps and builds incrementally in build/.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$top/build"

# install_deps [LIST]: the packages of LIST, scripts/deps when none is given.
install_deps() {
    local list="${1:-$top/scripts/deps}"
    local missing=()
    while read -r pkg; do
        [ -z "$pkg" ] && continue
        case "$pkg" in \#*) continue ;; esac
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done < "$list"
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Please install these Debian packages first: ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build_all() {
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    if [ ! -f "$build/build.ninja" ]; then
        cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
    fi
    cmake --build "$build" -- -j"$(nproc)"
}

# start_print_system: the CUPS scheduler the print-system test prints through. As root it is
# started when it is not running (and stopped again when the calling script ends), and the
# test is then required to run; otherwise the test skips, saying why.
start_print_system() {
    [ "$(id -u)" -eq 0 ] && command -v cupsd >/dev/null || return 0
    if ! lpstat -r 2>/dev/null | grep -qx "scheduler is running"; then
        /usr/sbin/cupsd
        trap 'pkill -x cupsd || true' EXIT
        local tries=0
        until lpstat -r 2>/dev/null | grep -qx "scheduler is running"; do
            tries=$((tries + 1))
            [ "$tries" -gt 50 ] && { echo "The CUPS scheduler did not start." >&2; break; }
            sleep 0.2
        done
    fi
    export CANTORIX_PRINT_SYSTEM=1
}
