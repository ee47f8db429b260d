#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the tools need, then the typeface and
# icon packages from the npm registry that the build embeds (third_party/package-lock.json).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
packages=(
  cmake ninja-build g++ clang lld pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  juce-modules-source lv2-dev libssl-dev libcurl4-gnutls-dev libexpat1-dev nlohmann-json3-dev
  python3 openssl iproute2
  libflac-dev libvorbis-dev libogg-dev
  xvfb xauth
)
# Debian's npm, unless an npm is there already (a Node.js build that carries its own conflicts
# with Debian's package).
command -v npm >/dev/null 2>&1 || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm ci starts from scratch every time, so it runs only when the installed tree is not the
# one the lock file describes.
npm_dir="$root/third_party"
stamp="$npm_dir/node_modules/.twv-lock.sha256"
lock_sum=$(sha256sum "$npm_dir/package-lock.json" | cut -d' ' -f1)
if [ "$(cat "$stamp" 2>/dev/null)" != "$lock_sum" ]; then
  (cd "$npm_dir" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
  echo "$lock_sum" > "$stamp"
fi
