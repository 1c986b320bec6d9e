# What the scripts share (sourced, not run): the Debian packages each needs,
# installed when missing; the tool path Debian's emscripten needs; the build
# folders; the parallelism.

# Build folders, one per kind of build.
BUILD_PLAIN=build        # the program, the tests and the benchmark
BUILD_ASAN=build-asan    # the same under AddressSanitizer and UBSan
BUILD_TSAN=build-tsan    # the desktop program under ThreadSanitizer
BUILD_BARE=build-bare    # the machine, the program and the headless host alone
BUILD_WEB=build-web      # the browser version (site/ inside it)

JOBS=$(nproc 2>/dev/null || echo 2)

# What building and running the desktop program needs, and what the tests add.
RUN_PACKAGES=(cmake make g++ pkg-config libsdl2-dev libxkbcommon-dev libpng-dev libgif-dev dpkg-dev)
TEST_PACKAGES=(libgtest-dev googletest xvfb xauth xdotool tmux imagemagick x11-utils python3 libgl1-mesa-dri openbox sway grim)

# need_packages WHO PACKAGE...: installs the packages that are missing (as
# root), or says which to install and stops.
need_packages() {
  local who=$1 p
  shift
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  if [ "$(id -u)" = 0 ]; then
    echo "$who: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q >/dev/null
    apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
  else
    echo "$who: missing packages; run: sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
}

# Debian's emscripten runs its JavaScript tools on the machine's Node.js and
# finds Debian's acorn only through NODE_PATH.
use_debian_node_modules() {
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
}
