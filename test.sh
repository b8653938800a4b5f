#!/usr/bin/env bash
# Installs what the build needs, builds with AddressSanitizer and UndefinedBehaviorSanitizer, runs every test.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
./tools/install-packages.sh
build_dir=build/test
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Debug -DQUARRELWICK_SANITIZE=ON -DQUARRELWICK_TESTS=ON
cmake --build "$build_dir" -j"$(nproc)"
export SDL_AUDIODRIVER=dummy
export SDL_VIDEO_X11_FORCE_EGL=1
if [ -z "${DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
    # One X server for all the tests that need no display of their own. Without -noreset it starts over whenever
    # its last client leaves, which happens between tests, and a client connecting just then is turned away or
    # cut off: 12 short clients at a time, 1,800 in all, had 21 and 18 fail to open the display without it and
    # none with it; in the suite, one test died of SIGPIPE early in its run.
    # The malloc settings are the server's alone (see XVFB_MALLOC in tools/xsession.py): without them it spends
    # about 20 ms on every frame a test shows through EGL.
    exec env GLIBC_TUNABLES="$(python3 tools/xsession.py)" \
        xvfb-run -a -s "-screen 0 1280x720x24 -noreset" env -u GLIBC_TUNABLES tests/run_ctest.sh "$build_dir"
fi
exec tests/run_ctest.sh "$build_dir"
