#!/usr/bin/env bash
# The sample index of a capture left in fragments against one with its index
# first (bench/fragment_index.bench.ts), run twice with the order swapped.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export VANTELOR_BINARY="${VANTELOR_BINARY:-$root/build/vantelor}"
cd "$root/ui"
uptime
npx vitest bench --run --root "$root/bench" fragment_index
FRAGMENTS_FIRST=1 npx vitest bench --run --root "$root/bench" fragment_index
uptime
