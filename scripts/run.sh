#!/usr/bin/env bash
# Sets up, builds and starts Kes.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
if [ -x build/bin/kes ]; then
    exec build/bin/kes "$@"
fi
echo "Built the libraries and tests; no program is built yet."
