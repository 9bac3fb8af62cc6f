#!/usr/bin/env bash
# make web: Orvane for web pages, built with emscripten into out/web/ (index.html, page.js,
# orvane.js, orvane.wasm, orvane.worker.js, and the icon as favicon.svg). Installs emscripten when
# it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh web
# Debian's emscripten finds its JavaScript tools (acorn) among Debian's Node modules, and keeps
# its libraries in a frozen cache that it never rebuilds.
export NODE_PATH=/usr/share/nodejs
cmake -S . -B build-web --toolchain cmake/web.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web -j"${JOBS:-$(nproc)}" --target orvane_web "$@"
mkdir -p out/web
cp app/web/index.html app/web/page.js build-web/app/web/orvane.js build-web/app/web/orvane.wasm \
    build-web/app/web/orvane.worker.js out/web/
cp resources/orvane.svg out/web/favicon.svg
echo "out/web/: make web-serve serves it"
