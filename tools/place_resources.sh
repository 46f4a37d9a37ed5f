#!/bin/sh
# Lays out the resource folder beside the program: the project's resources/assets plus the General MIDI SoundFont
# from Debian's fluid-soundfont-gm (copied, not linked: the asset scope refuses links that lead outside the folder).
set -eu
src="$1"; out="$2"; soundfont="${3:-/usr/share/sounds/sf2/FluidR3_GM.sf2}"
mkdir -p "$out/assets/soundfonts"
cp -R "$src/resources/assets/." "$out/assets/"
if [ ! -e "$out/assets/soundfonts/FluidR3_GM.sf2" ] && [ -e "$soundfont" ]; then
  cp "$soundfont" "$out/assets/soundfonts/FluidR3_GM.sf2.part"
  mv "$out/assets/soundfonts/FluidR3_GM.sf2.part" "$out/assets/soundfonts/FluidR3_GM.sf2"
fi
# The small instrument packs of the sampled voices, synthesised (tools/sfz_packs).
if command -v node >/dev/null 2>&1; then
  node "$src/tools/sfz_packs/make_packs.mjs" "$out/assets"
else
  echo "place_resources: node not found, the instrument packs are not written" >&2
fi
