#!/bin/sh
# Writes session.cast, an asciicast of a short shell session typed by the
# key script session.keys, and session.txt, its last screen as
#     ./tavterm replay examples/session.cast
# prints it. Run from anywhere; TAVTERM names another tavterm than the
# one that ../tavterm builds.
cd "$(dirname "$0")"
tavterm=${TAVTERM:-../tavterm}
"$tavterm" run -s 16x80 --timeout 20 --keys session.keys --record session.cast -- env PS1='$ ' sh >/dev/null
"$tavterm" replay session.cast > session.txt
