#!/usr/bin/env bash
# Installs what is missing, builds and starts the client on the embedded demo database.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
./scripts/build.sh
exec ./build/src/nurisales "$@"
