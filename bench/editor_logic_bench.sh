#!/usr/bin/env bash
# The editor's logic timed by Vitest's bench runner (bench/editor_logic.bench.ts).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root/ui"
exec npx vitest bench --run --root "$root/bench" editor_logic
