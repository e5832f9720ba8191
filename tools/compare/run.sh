#!/usr/bin/env bash
# Differential check of terminal screens: feeds the same byte streams to real
# xterm (under Xvfb), libvterm, tmux and our tavterm and compares the final
# screens with xterm's.  Installs the Debian packages it needs first.
#
#   tools/compare/run.sh [--engines xterm,vterm,tmux,ours] [--cases FILE]
#                        [--captures] [--attrs] [--only REGEX] [--out DIR]
#                        [--tavterm PATH] [--type TYPE] [--quiet]
#   tools/compare/run.sh capture [NAME...]    # record the programs again
#
# See tools/compare/README.md.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
# shellcheck source=../deps.sh
. "$root/tools/deps.sh"

if [ "${1:-}" = capture ]; then
    shift
    tav_need_packages python3 git tmux vim less man-db htop mc dialog whiptail nano >&2
    exec python3 "$here/capture.py" "$@"
fi

tav_need_packages python3 gcc libc6-dev libvterm-dev tmux xterm xvfb xfonts-base >&2
exec python3 "$here/compare.py" "$@"
