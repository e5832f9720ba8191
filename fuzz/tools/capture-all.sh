#!/usr/bin/env bash
# Records the real sessions behind the receive seeds into fuzz/captures/.
# Needs bash, vi, nano, less and ls; run by hand when the seeds are renewed
# (the captures are committed, so CI never runs this).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=$here/captures
cap=$here/tools/capture.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
printf 'first line\nsecond line\n\tindented third\nlast\n' > "$work/notes.txt"
seq 1 200 | sed 's/^/line number /' > "$work/long.txt"

# An interactive shell: prompt, a listing, coloured printf, a failed command,
# line editing with the arrow keys and a history recall.
python3 "$cap" "$out/shell.bin" 24 80 \
  'echo hello world\r;;ls -la /etc/hostname /etc/passwd\r;;printf "\\e[1;31mred\\e[0m \\e[4munder\\e[0m\\n"\r;;no-such-command\r;;echo abc\e[D\e[Dxy\r;;\e[A\r;;exit\r' \
  -- bash --norc --noprofile -i

# Full-screen editors: insert text, move about, search, write and quit.
python3 "$cap" "$out/vi.bin" 24 80 \
  'i;;Hello from vi\rsecond\e;;gg;;dd;;p;;/line\r;;G;;:set number\r;;:wq\r' \
  -- vi -N -u NONE "$work/notes.txt"
python3 "$cap" "$out/nano.bin" 24 80 \
  'typed in nano;;\e[A\e[A;;\x0b;;\x15;;\x17second\r;;\x18;;n' \
  -- nano --ignorercfiles "$work/notes.txt"
python3 "$cap" "$out/less.bin" 24 80 \
  ' ;; ;;b;;/number 150\r;;G;;g;;q' \
  -- less "$work/long.txt"

# A colour listing.
python3 "$cap" "$out/ls-color.bin" 24 80 '' \
  -- ls --color=always -lR /usr/share/doc/bash /usr/share/doc/less /usr/share/doc/nano
