#!/usr/bin/env bash
# Builds the browser version and serves it on http://127.0.0.1:8080/ (or the port given), its
# precompressed files as a real host serves them.
set -euo pipefail
cd "$(dirname "$0")/.."
port="${1:-8080}"
scripts/web-build.sh
echo "web: serving the game on http://127.0.0.1:$port/ (Ctrl+C stops)"
exec python3 scripts/web-serve.py build/web/site "$port"
