#!/usr/bin/env bash
# The generator is deterministic across engines: the configurations, forms, progressions, parts, random draws and
# sine values that the program's own web view computes equal those of node.
source "$(dirname "$0")/support/lib.sh"

PROBE=$TV_SOURCE/page/test/generator/support/bundle_probe.mjs
node "$PROBE" "$TV_TMP/probe.js" || tv_fail "could not bundle the generator probe"
echo "tvStep('probe', () => window.__generatorProbeDigest()).then(() => tvDone());" >>"$TV_TMP/probe.js"
expected=$(node "$PROBE" --digest) || tv_fail "the probe failed in node"

tv_page_script "$TV_TMP/probe.js"
tv_start_display
tv_start_program
tv_wait_for_log 'page-test done' 60
got=$(tv_page_result probe)
/usr/bin/python3 - "$got" "$expected" <<'PY' || tv_fail "the web view's generator differs from node's"
import json, sys
got, want = json.loads(sys.argv[1]), json.loads(sys.argv[2])
for key in ("sine", "draws", "parts"):
    if got.get(key) != want[key]:
        print(f"{key}: web view {got.get(key)}, node {want[key]}", file=sys.stderr)
diff = [(g, w) for g, w in zip(got.get("songs", []), want["songs"]) if g != w]
for g, w in diff:
    print(f"song differs: web view {g}, node {w}", file=sys.stderr)
sys.exit(1 if diff or got != want else 0)
PY
echo "ok: ${#expected} bytes of digest agree"
