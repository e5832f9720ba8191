#!/bin/sh
# Writes demo.vt, a short stream for a 24x80 xterm that shows colours,
# renditions, a scrolling region and line editing, and demo.html and
# demo.svg, its screen as tavterm draws it:
#     ./tavterm replay -t xterm --format html examples/demo.vt
#     ./tavterm replay -t xterm --format svg examples/demo.vt
# (at the 8-bit XTERM type, for which the stream was written)
cd "$(dirname "$0")"
e=$(printf '\033')
{
    printf '%s]2;tavterm demo\007' "$e"
    printf '%s[H%s[2J%s[1mtavterm%s[0m: colours, regions and line editing\r\n\n' "$e" "$e" "$e" "$e"
    # The eight colours as foreground and as background.
    printf 'fg:'
    for c in 0 1 2 3 4 5 6 7; do printf ' %s[3%dmcolour%d%s[0m' "$e" $c $c "$e"; done
    printf '\r\nbg:'
    for c in 0 1 2 3 4 5 6 7; do printf ' %s[4%d;3%dm  %d  %s[0m' "$e" $c $(( (c + 4) % 8 )) $c "$e"; done
    printf '\r\n\n%s[1mbold%s[0m %s[4munderline%s[0m %s[5mblink%s[0m %s[7minverse%s[0m %s[1;4;33;44mall at once%s[0m\r\n' \
        "$e" "$e" "$e" "$e" "$e" "$e" "$e" "$e" "$e" "$e"
    # A scrolling region of rows 9 to 13: twelve lines go in, the last
    # five stay, and the rows around it do not move.
    printf '%s[8;1H-- a scrolling region, rows 9 to 13, below this line ---------' "$e"
    printf '%s[14;1H-- and below it ---------------------------------------------' "$e"
    printf '%s[9;13r%s[9;1H' "$e" "$e"
    for n in 1 2 3 4 5 6 7 8 9 10 11 12; do printf 'scrolled line %d\r\n' $n; done
    printf 'last line in the region'
    printf '%s[r' "$e"
    # Line editing: insert, delete and erase characters, insert a line.
    printf '%s[16;1HThe quick fox jumps over the the lazy dog.' "$e"
    printf '%s[16;11H%s[6@brown ' "$e" "$e"
    printf '%s[16;33H%s[4P' "$e" "$e"
    printf '%s[17;1HThis line loses its end: XXXXXXXXXX%s[17;26H%s[K' "$e" "$e" "$e"
    printf '%s[18;1HThese words are erased: %s[31m[gone]%s[0m and kept.' "$e" "$e" "$e"
    printf '%s[18;25H%s[6X' "$e" "$e"
    printf '%s[17;1H%s[Linserted line (CSI L)' "$e" "$e"
    printf '%s[22;1H%s[7m wrapped at the last column: %s[0m' "$e" "$e" "$e"
    printf '0123456789012345678901234567890123456789012345678901234567890123456789'
    printf '%s[24;1H%s[32m$%s[0m ' "$e" "$e" "$e"
} > demo.vt
if [ -x ../tavterm ]; then
    ../tavterm replay -t xterm --format html demo.vt > demo.html
    ../tavterm replay -t xterm --format svg demo.vt > demo.svg
fi
