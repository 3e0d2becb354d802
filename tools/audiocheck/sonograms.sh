#!/bin/sh
# Draws a contact sheet of sonograms (sox, ImageMagick's montage): for each
# family of sounds its variants one after another, as the BEFORE audio folder
# had them and as the AFTER one has them, side by side; loops by their first
# 8 s. Frequency runs up to 24 kHz, so a hiss over 12 kHz shows in the top
# half.
#
#   tools/audiocheck/sonograms.sh BEFORE_AUDIO AFTER_AUDIO OUT.png
set -eu
before="$1"
after="$2"
sheet="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# draw AUDIO_FOLDER FAMILY OUT.png: FAMILY is a path under audio/ without
# the variant number (sfx/robot/jump) or a loop's path (layers/music_calm).
draw() {
    case "$2" in
    layers/*) sox "$1/$2.ogg" -c 1 "$work/in.wav" trim 0 8 ;;
    *)
        # Each variant padded with a little silence, so their edges show.
        set -- "$1" "$2" "$3" "$(ls "$1/$2"_[0-9]*.ogg | sort -V)"
        # shellcheck disable=SC2086
        sox --combine sequence $4 -c 1 "$work/in.wav" pad 0 0.15
        ;;
    esac
    # Each picture normalised to its own peak: the shapes compare, not the levels.
    sox "$work/in.wav" -n gain -n -1 rate 48k spectrogram -z 100 -x 200 -y 96 -r -o "$3"
}

tiles=""
for dir in sfx/robot sfx/time sfx/box sfx/eco sfx/ui; do
    for family in $(ls "$after/$dir" | sed 's/_[0-9]*\.ogg$//' | sort -u); do
        tiles="$tiles $dir/$family"
    done
done
for loop in music_calm future_dark swamp_forest industrial_machines low_charge_drone soft_air; do
    tiles="$tiles layers/$loop"
done

args=""
i=0
for family in $tiles; do
    i=$((i + 1))
    name="$(basename "$family")"
    draw "$before" "$family" "$work/$i-a.png"
    draw "$after" "$family" "$work/$i-b.png"
    args="$args -label $name:before $work/$i-a.png -label $name:after $work/$i-b.png"
done
# shellcheck disable=SC2086
/usr/bin/montage $args -tile 4x -geometry +4+4 -font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
    -pointsize 11 -background white -depth 8 -colors 64 "PNG8:$sheet"
