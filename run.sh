#!/usr/bin/env bash
# Installs what the game needs, builds it (Release) and starts it from the repository root.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
./tools/install-packages.sh
build_dir=build/release
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DQUARRELWICK_TESTS=OFF
cmake --build "$build_dir" -j"$(nproc)" --target quarrelwick
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
    echo "No display found: starting Quarrelwick under Xvfb (virtual screen, nothing will be visible)."
    export SDL_VIDEO_X11_FORCE_EGL=1
    exec xvfb-run -a -s "-screen 0 1280x720x24" "$build_dir/quarrelwick" "$@"
fi
exec "$build_dir/quarrelwick" "$@"
