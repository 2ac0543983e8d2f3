#!/usr/bin/env bash
# The Debian packages that tools/audio/make_audio.sh needs to make the sounds
# again. Building and running the app never needs them: the sounds are
# committed in assets/audio/.
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
  fluidsynth fluid-soundfont-gm python3 python3-mido python3-numpy sox libsox-fmt-base
