"""Live latency figures: each played note (epoch ms, one a line in argv[2]) is matched with the first pop-up (epoch
ms, a JSON list on stdin) shown after it and before the next note is played."""
import json
import statistics
import sys

label, played_path = sys.argv[1], sys.argv[2]
played = [int(line) for line in open(played_path) if line.strip()]
shown = json.load(sys.stdin)
bounds = played[1:] + [float("inf")]
matched = (next((s - p for s in shown if p <= s < nxt), None) for p, nxt in zip(played, bounds))
lat = sorted(v for v in matched if v is not None)
if not lat:
    sys.exit(f"{label}: no pop-up appeared")
p90 = lat[min(len(lat) - 1, round(0.9 * (len(lat) - 1)))]
print(f"live latency, played note to pop-up, {label} (ms): median {statistics.median(lat):.1f}  p90 {p90}  "
      f"max {lat[-1]}  count {len(lat)} (notes played {len(played)}, pop-ups {len(shown)})")
