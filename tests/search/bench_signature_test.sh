#!/bin/bash
# The one-thread bench node count is the engine's signature: it must match
# the number stored in bench/signature.
set -u
cli="$1"
signature="$2"
. "$(dirname "$0")/../cli_scratch_home.sh" bench-signature

read -r _ depth _ hash _ expected < <(grep -v '^#' "$signature")
[ -n "${expected:-}" ] || fail "no signature in $signature"
timeout 300 "$cli" bench --depth "$depth" --hash "$hash" >"$work/out" 2>&1 || fail "bench failed"
nodes=$(sed -n 's/^bench: \([0-9]*\) nodes.*/\1/p' "$work/out")
[ "$nodes" = "$expected" ] || fail "bench at depth $depth searched $nodes nodes; the signature says $expected"
exit 0
