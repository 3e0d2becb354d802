#!/bin/sh
# The web page's tests: builds the page (tools/web/build.sh), then drives it
# in Debian's headless Chromium (node's test runner, puppeteer-core from npm
# with no browser download). On a developer's machine without emscripten or
# Chromium it says so in one line and passes; in CI (CI=true) it installs
# them and never skips. With --journey it runs instead the whole journey
# from the menu to the ending, with keys and by touch alone (several minutes;
# not part of the default run). Further arguments go to node's test runner
# (--test-name-pattern=phone: the touch journey alone).
set -eu
tests="page.test.mjs"
timeout=180000
if [ "${1:-}" = "--journey" ]; then
    shift
    tests="journey.test.mjs"
    timeout=2400000
fi
cd "$(dirname "$0")/../.."
if [ "${CI:-}" != "true" ]; then
    for tool in emcc chromium; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "web tests skipped: no $tool (tools/setup.sh web installs the web toolchain)"
            exit 0
        fi
    done
fi
tools/web/build.sh
cd tests/web
# The lock file pins puppeteer-core; npm ci keeps node_modules as it says.
if [ ! -d node_modules/puppeteer-core ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
    npm ci --no-audit --no-fund --loglevel=error
fi
exec node --test --test-concurrency=1 --test-timeout="$timeout" "$@" "$tests"
