#!/usr/bin/env bash
# Makes every sound of the scenes and writes them as Ogg Vorbis (48 kHz,
# stereo) into assets/audio/: the two circus pieces composed as MIDI
# (compose.py) and rendered with fluidsynth and the FluidR3 General MIDI
# soundfont (finish.py cuts them to their clips' lengths), and the
# synthesized effects (synth.py). The tools it needs: tools/audio/install-tools.sh.
# Usage: tools/audio/make_audio.sh [PROJECT_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=${1:-$(cd "$here/../.." && pwd)}
out=$root/assets/audio
soundfont=/usr/share/sounds/sf2/FluidR3_GM.sf2
python=/usr/bin/python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for tool in fluidsynth sox "$python"; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run tools/audio/install-tools.sh" >&2; exit 1; }
done
[ -f "$soundfont" ] || { echo "missing $soundfont: run tools/audio/install-tools.sh" >&2; exit 1; }

"$python" "$here/compose.py" "$work"
for piece in morvena_music desk_organ; do
  mkdir -p "$work/render"
  fluidsynth -ni -q -r 48000 -g 0.25 -F "$work/render/$piece.wav" "$soundfont" "$work/$piece.mid"
done
"$python" "$here/finish.py" "$work/render" "$work"
"$python" "$here/synth.py" "$work"

mkdir -p "$out"
for wav in "$work"/*.wav; do
  name=$(basename "$wav" .wav)
  sox "$wav" -C 4 "$out/$name.ogg"
  printf '%-22s %8s s\n' "$name.ogg" "$(soxi -D "$out/$name.ogg")"
done
