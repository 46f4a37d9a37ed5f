#!/usr/bin/env bash
# What a large answer costs the page, and the round trips of a small command while one long folder analysis runs
# (answers.js), against the bare WebKitGTK round trip of the same run (bare_roundtrip.c). The long analysis reads a
# temporary folder of FILES MIDI files: copies of FOLDER's files (by default those of openttd-openmsx). It also prints
# how the long answer was delivered and the holds of the page's thread meanwhile (holds.js).
# The long analysis starts from the style-learning window, as a user's does; TV_BENCH_AT=home runs it at Home.
# Usage: bench/bridge/answers.sh BUILD_DIR [FILES] [FOLDER]
source "$(dirname "$0")/../../tests/window/support/lib.sh"
here=$(cd "$(dirname "$0")" && pwd)
source "$here/prepare.sh"
files=${2:-3000}
folder=${3:-/usr/share/games/openttd/baseset/openmsx}
[ -d "$folder" ] || tv_fail "no folder $folder"
cc -O2 -o "$TV_TMP/bare_roundtrip" "$here/bare_roundtrip.c" $(pkg-config --cflags --libs webkit2gtk-4.1) ||
  tv_fail "cannot build the floor"
mapfile -t midi < <(find "$folder" -maxdepth 1 -type f \( -iname '*.mid' -o -iname '*.midi' \) | sort)
[ "${#midi[@]}" -gt 0 ] || tv_fail "no MIDI files in $folder"
long="$TV_TMP/long"
for i in $(seq 0 $((files - 1))); do
  copy="$long/$((i / ${#midi[@]}))"
  mkdir -p "$copy"
  cp "${midi[$((i % ${#midi[@]}))]}" "$copy/"
done
json() { /usr/bin/python3 -c 'import json,sys; print(json.dumps(sys.argv[1]))' "$1"; }
{
  printf 'window.tvBenchFolder = %s;\n' "$(json "$folder")"
  printf 'window.tvBenchLongFolder = %s;\n' "$(json "$long")"
  printf 'window.tvBenchTmp = %s;\n' "$(json "$TV_TMP")"
  printf 'window.tvBenchAt = %s;\n' "$(json "${TV_BENCH_AT:-learning}")"
  cat "$here/timing.js" "$here/rest.js" "$here/answer_watch.js" "$here/pictures.js" "$here/holds.js" "$here/answers.js"
} >"$TV_TMP/answers.js"
{
  printf 'window.tvBenchRounds = %s;\n' "${TV_BENCH_ROUNDS:-5000}"
  cat "$here/timing.js" "$here/bare_roundtrip.js"
} >"$TV_TMP/floor.js"
tv_bridge_prepare
tv_page_script "$TV_TMP/answers.js"
load=$(cut -d' ' -f1 /proc/loadavg)
floor=$(timeout 300 "$TV_TMP/bare_roundtrip" "$TV_TMP/floor.js" 2>/dev/null | tail -n1)
rm -rf "$TV_TMP/home"
tv_start_program
program=$(tv_page_result answers 900)
tv_stop_program
/usr/bin/python3 - "$program" "$floor" "$load" "$files" <<'PY'
import json, sys
p, f, load, files = json.loads(sys.argv[1]), json.loads(sys.argv[2]), sys.argv[3], sys.argv[4]
one, long = p["one"], p["long"]
fm = f["medianMs"]
print(f"large answers (load average {load} at the start; floor round trip median {fm * 1000:.0f} us,"
      f" p99 {f['p99Ms'] * 1000:.0f} us):")
print(f"  one analysis answer: {one['chars'] / 1000:.0f} K characters; the bridge's handling held the page"
      f" {one['handlingMs']:.2f} ms, JSON.parse of the text alone {one['parseMs']:.2f} ms; the same characters as a"
      f" text answer {one['textAnswerMs']:.2f} ms more than a tiny one ({one['tinyAnswerMs'] * 1000:.0f} us)")
a = long["analysis"]
where = "at Home" if p.get("at") == "home" else "from the style-learning window"
print(f"  one long analysis of {files} files {where}: {a.get('files')} analysed in {a.get('ms', 0) / 1000:.1f} s"
      + (f" (error {a['error']})" if "error" in a else ""))
print(f"    {long['calls']} calls answered meanwhile and {long['otherAnswers']} other answer(s), the largest"
      f" {long['largestAnswerChars'] / 1e6:.1f} M characters, handled in {long['longestHandlingMs']:.0f} ms, delivered"
      f" (from its fetch to the end of its handling) in {long['answerSpanMs']:.0f} ms; {long['events']} events"
      f" ({long['eventChars']} characters{': ' + ', '.join(long['eventNames']) if long['eventNames'] else ''})")
d, h = long["delivery"], long["holds"]
if d:
    parts = (f", its {d['parts']} parts parsed in {d['partsMs']:.0f} ms together, the longest {d['longestPartMs']:.0f} ms"
             if d.get("parts") else "")
    print(f"    the long answer: {d['ranges']} fetch(es) over {d['fetchMs']:.0f} ms, handed {d['joinedMs']:.0f} ms after the"
          f" last{parts}, (its rest) handled in {d['handlingMs']:.0f} ms; from the first fetch to handled {d['spanMs']:.0f} ms, the page's"
          f" thread held {d['holds']['count']} times over 8 ms, longest {d['holds']['longestMs']:.0f} ms, together"
          f" {d['holds']['sumMs']:.0f} ms; those over before it was handed: longest {d['holdsBeforeHanded']['longestMs']:.0f} ms,"
          f" together {d['holdsBeforeHanded']['sumMs']:.0f} ms")
print(f"    holds of the page's thread over 8 ms during the whole analysis: {h['count']}, longest {h['longestMs']:.0f} ms,"
      f" together {h['sumMs']:.0f} ms")
for key, name in (("medianMs", "median"), ("p99Ms", "p99")):
    print(f"    {name} of the round trips meanwhile: program {long[key] * 1000:.0f} us, floor {f[key] * 1000:.0f} us,"
          f" ratio {long[key] / f[key]:.2f} (goal: at most 2)")
def apart(what, g):
    if g["groups"]:
        print(f"    {what}: median {g['medianMs'] / f['medianMs']:.2f}, p99 {g['p99Ms'] / f['p99Ms']:.2f} times the floor"
              f" ({g['groups']} groups)")
w = long["withAnswer"]
apart(f"without the {w['groups']} group(s) the large answer's delivery overlaps", long["withoutAnswer"])
apart(f"away from Home's {long['pictureChanges']} picture change(s)", long["awayFromPictureChanges"])
apart("away from both", long["awayFromBoth"])
ag = long["answerGroupMeanMs"]
print(f"    the group of 25 calls the answer came in: mean {ag:.1f} ms a call; the longest group {long['longestGroupMeanMs']:.1f} ms"
      if ag is not None else "    the answer came after the round trips ended")
PY
