# What the scripts share (sourced, not run): the Debian packages each needs,
# installed when missing; the tool path Debian's emscripten needs; the build
# folders; the parallelism, which follows the cores the run has.

# Build folders, one per kind of build.
BUILD_PLAIN=build        # the program, the tests and the benchmark
BUILD_ASAN=build-asan    # the same under AddressSanitizer and UBSan
BUILD_TSAN=build-tsan    # the desktop program under ThreadSanitizer
BUILD_BARE=build-bare    # the machine, the program and the headless host alone
BUILD_WEB=build-web      # the browser version (site/ inside it)

# The cores this process may run on: nproc answers taskset's too, so a run
# pinned to two cores builds and tests two at a time.
JOBS=$(nproc 2>/dev/null || echo 2)

# wayland_jobs CORES: the Wayland stage's parallelism: each of its tests runs
# sway and the program beside its driver, so half the cores, one to two.
wayland_jobs() {
  local j=$(($1 / 2))
  ((j >= 1)) || j=1
  ((j <= 2)) || j=2
  echo "$j"
}

# What building and running the desktop program needs, and what the tests add.
RUN_PACKAGES=(cmake make g++ pkg-config libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core libxkbcommon-dev libpng-dev libgif-dev dpkg-dev)
TEST_PACKAGES=(libgtest-dev googletest xvfb xauth xdotool tmux imagemagick x11-utils python3 libgl1-mesa-dri openbox sway grim
               xclip)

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
