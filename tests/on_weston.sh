#!/usr/bin/env bash
# Runs a test program on Qt's Wayland platform against a headless weston of
# its own, which it takes down afterwards. Skipped (77) where weston or
# Qt's Wayland platform is missing.
#
#   on_weston.sh PROGRAM [ARGUMENTS...]
set -uo pipefail
if ! command -v weston >/dev/null; then
    echo "SKIP: weston is missing (apt-get install weston)"
    exit 77
fi
if ! ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1; then
    echo "SKIP: Qt's Wayland platform is missing (apt-get install qt6-wayland)"
    exit 77
fi
runtime=$(mktemp -d)
chmod 700 "$runtime"
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket=wayland-test --idle-time=0 \
    >"$runtime/weston.log" 2>&1 &
weston=$!
trap 'kill "$weston" 2>/dev/null; wait "$weston" 2>/dev/null; rm -rf "$runtime"' EXIT
# Poll for the compositor's socket, up to a minute on a busy machine.
for _ in $(seq 600); do
    [ -S "$runtime/wayland-test" ] && break
    kill -0 "$weston" 2>/dev/null || break
    sleep 0.1
done
if [ ! -S "$runtime/wayland-test" ]; then
    cat "$runtime/weston.log"
    echo "FAIL: weston did not start"
    exit 1
fi
XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=wayland-test QT_QPA_PLATFORM=wayland "$@"
