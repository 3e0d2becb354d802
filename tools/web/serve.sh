#!/bin/sh
# Serves the built page (tools/web/build.sh) on http://127.0.0.1:8080/ with
# the cross-origin isolation headers its threads need. A port may follow.
set -eu
cd "$(dirname "$0")/../.."
if [ ! -f build/web/bin/rewild.js ]; then
    echo "No page built yet: run tools/web/build.sh first"
    exit 1
fi
exec python3 tools/web/serve.py build/web/bin --port "${1:-8080}"
