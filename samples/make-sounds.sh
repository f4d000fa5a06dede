#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the sample's short chimes with sox (Debian package sox). The WAV
# files are committed; run this only to change them.
set -euo pipefail
cd "$(dirname "$0")/sounds"
tone() { sox -n -r 11025 -c 1 -b 16 "$1" synth "$2" pluck "$3" fade 0 "$2" "$4" vol 0.6; }
# 1: the everyday two-tone chime
tone a.wav 0.45 E5 0.4; tone b.wav 0.7 C5 0.65; sox a.wav b.wav step1.wav
# 2: three tones for a transfer stop
tone a.wav 0.3 G5 0.28; tone b.wav 0.3 E5 0.28; tone c.wav 0.7 C5 0.65; sox a.wav b.wav c.wav step2.wav
# 3: a rising phrase at the terminus
tone a.wav 0.25 C5 0.22; tone b.wav 0.25 E5 0.22; tone c.wav 0.25 G5 0.22; tone d.wav 0.8 C6 0.75
sox a.wav b.wav c.wav d.wav step3.wav
# a short click for the entry lists and keypad
tone key.wav 0.08 A5 0.07
rm -f a.wav b.wav c.wav d.wav
