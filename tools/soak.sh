#!/usr/bin/env bash
# Runs the Release game under Xvfb on its own data for the given minutes (default 30), sampling its resident
# memory every 30 s. Prints the samples and whether memory grew past the first minute; exits non-zero when
# the game crashed or quit early, or when memory grew by more than 10 % over the sample at one minute.
# Not part of CI: it takes as long as it is asked to.
set -euo pipefail
minutes="${1:-30}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
./tools/install-packages.sh
build_dir=build/release
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DQUARRELWICK_TESTS=OFF >/dev/null
cmake --build "$build_dir" -j3 --target quarrelwick >/dev/null

# The game runs in a folder of its own: its trace grows with every frame, and its settings stay out of the
# user's save folder.
work="$(mktemp -d /tmp/quarrelwick-soak.XXXXXX)"
mkdir -p "$work/Source"
ln -s "$root/Data" "$work/Data"
ln -s "$root/Source/Shaders" "$work/Source/Shaders"
pidfile="$work/game.pid"
cd "$work"
export LOCALAPPDATA="$work/localappdata" SDL_AUDIODRIVER=dummy SDL_VIDEO_X11_FORCE_EGL=1
# The server gets the malloc settings of tools/xsession.py (XVFB_MALLOC), the game its own defaults.
GLIBC_TUNABLES="$(python3 "$root/tools/xsession.py")" xvfb-run -a -s "-screen 0 1280x720x24" env -u GLIBC_TUNABLES \
    sh -c 'echo $$ > "$1"; exec "$2"' soak "$pidfile" "$root/$build_dir/quarrelwick" >"$work/game.out" 2>&1 &
runner=$!
for _ in $(seq 100); do [ -s "$pidfile" ] && break; sleep 0.1; done
game="$(cat "$pidfile" 2>/dev/null || true)"

rss() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null; }
samples=()
crashed=0
end=$((SECONDS + minutes * 60))
echo "Soak: ${minutes} min, game pid ${game:-?}, folder $work"
while :; do
    if [ -z "$game" ] || ! kill -0 "$game" 2>/dev/null; then crashed=1; break; fi
    kb="$(rss "$game")"
    [ -n "$kb" ] && samples+=("$kb") && printf '%6d s  %8d kB\n' $((SECONDS)) "$kb"
    [ $SECONDS -ge $end ] && break
    sleep 30
done

status=0
if [ "$crashed" -eq 0 ]; then
    # SIGTERM is the game's quit event: it shuts down in order and saves its settings.
    kill -TERM "$game"
    wait "$runner" || status=$?
else
    wait "$runner" || status=$?
fi
result=0
if [ "$crashed" -ne 0 ] || [ "$status" -ne 0 ]; then
    echo "The game ended early or badly (exit status $status); last trace lines:"
    tail -n 20 "$work/Trace.log" 2>/dev/null || true
    result=1
fi
# The first minute is start-up: caches fill, the driver settles. Growth is measured from the sample at 60 s.
if [ ${#samples[@]} -ge 3 ]; then
    base="${samples[2]}"
    last="${samples[-1]}"
    peak="$(printf '%s\n' "${samples[@]:2}" | sort -n | tail -n 1)"
    growth="$(awk -v b="$base" -v l="$last" 'BEGIN { printf "%.1f", (l - b) * 100 / b }')"
    echo "Resident memory: ${base} kB at 60 s, ${last} kB at the end (peak ${peak} kB): ${growth} % growth"
    if awk -v b="$base" -v l="$last" 'BEGIN { exit !(l > b * 1.10) }'; then
        echo "Memory grew by more than 10 % after the first minute."
        result=1
    else
        echo "Memory did not grow by more than 10 % after the first minute."
    fi
else
    echo "Too few samples to judge memory growth."
fi
cd "$root"
rm -rf "$work"
exit "$result"
