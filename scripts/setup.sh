#!/usr/bin/env bash
# Installs the Debian packages the build needs, and only those, when any is missing.
# Nothing is fetched from anywhere else: art, sounds and tables are in the repository.
#   scripts/setup.sh          what building and playing need
#   scripts/setup.sh --tests  that, and what the tests need besides: a virtual X display and
#                             a mouse to drive the game's window with, clang and libFuzzer for
#                             the readers' fuzz targets, lld to link the test build faster
#   scripts/setup.sh --web    that, and the browser build and its test: emscripten, Chromium,
#                             the font subsetter, and puppeteer-core from npm (into tests/web)
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  nlohmann-json3-dev libcli11-dev
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev fonts-nanum
)
test_packages=(
  python3 xvfb xdotool x11-apps jq time
  clang libfuzzer-14-dev libclang-rt-14-dev lld
)
web_packages=(
  emscripten node-acorn chromium fonttools python3-brotli woff2 python3
)
web=0

for arg in "$@"; do
  case "$arg" in
    --tests) packages+=("${test_packages[@]}") ;;
    --web) packages+=("${web_packages[@]}"); web=1 ;;
    *) echo "setup: unknown option $arg (only --tests, --web)" >&2; exit 2 ;;
  esac
done

# The browser test's driver, at the versions package-lock.json pins; Chromium is Debian's.
web_npm() {
  local dir
  dir="$(cd "$(dirname "$0")/.." && pwd)/tests/web"
  [[ $web -eq 1 && ! -d "$dir/node_modules/puppeteer-core" ]] || return 0
  echo "setup: installing puppeteer-core into tests/web" >&2
  (cd "$dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
}
# A node of its own (nodesource's, say) brings its npm; otherwise Debian's.
if [[ $web -eq 1 ]] && ! command -v npm >/dev/null 2>&1; then packages+=(npm); fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && { web_npm; exit 0; }

echo "setup: installing ${missing[*]}" >&2
if [[ $(id -u) -eq 0 ]]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  sudo apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
else
  echo "setup: these packages are missing and I cannot install them without root." >&2
  echo "Run:  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
web_npm
