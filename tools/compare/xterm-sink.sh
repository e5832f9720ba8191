#!/bin/sh
# xterm's printerCommand for the comparison: one file per print-out, renamed
# only when complete so the reader never sees half of one.
dir=$1
cat > "$dir/.part.$$" && mv "$dir/.part.$$" "$dir/done.$$"
