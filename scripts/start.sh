#!/usr/bin/env bash
# Sets up, builds and starts MEDRA on its embedded database (created at first start).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
exec build/medra/shell/medra
