# Debian packages the program needs to build, test, package (dpkg-dev: the
# Debian package's dependencies) and run; sourced by ./run and ./check.
# ensure_packages installs the missing ones when run as root, otherwise
# prints the one command to run and stops.
KTR58_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6printsupport6
  libgtest-dev libbenchmark-dev libqcustomplot-dev
  fonts-dejavu-core
  dpkg-dev
  # the report tests read the PDF's text back
  poppler-utils
  # the window tests on a real X server: Xvfb, xauth for xvfb-run, xdotool
  xvfb xauth xdotool
)

ensure_packages() {
  local missing=()
  local p
  for p in "${KTR58_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "These Debian packages are missing. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
}
