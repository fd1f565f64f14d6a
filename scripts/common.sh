# Shared by scripts/run, scripts/test, scripts/bench and scripts/package: install what the
# build needs (Debian packages) and configure a build folder.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PACKAGES=(cmake g++ make qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libgtest-dev
          libgl-dev xvfb xauth libchm-dev desktop-file-utils libqt6svg6)

ensure_packages() {
  install_missing "${PACKAGES[@]}"
}

# install_missing [--no-install-recommends] <package>...: installs those of the
# packages that are not installed yet.
install_missing() {
  local options=()
  if [ "${1:-}" = "--no-install-recommends" ]; then
    options+=("$1")
    shift
  fi
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${options[@]}" "${missing[@]}"
  fi
}

# configure_and_build <build dir> <build type> [extra cmake args...]
configure_and_build() {
  local dir="$1" type="$2"
  shift 2
  local jobs
  jobs="$(nproc 2>/dev/null || echo 2)"
  cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}
