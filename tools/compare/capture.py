#!/usr/bin/env python3
"""Records what real programs send to a terminal, for replaying through the
engines: each runs in a pseudo-terminal of 24x80 with TERM=xterm-256color and
a UTF-8 locale, gets scripted keys with pauses, and everything it writes is
saved as captures/NAME.bin; captures/index.tsv lists name, size and what it
shows.  Nothing answers the programs' queries (they go on without).

usage: capture.py [NAME...]     (default: all; see --list)
"""

import argparse
import fcntl
import os
import pty
import select
import shutil
import signal
import struct
import subprocess
import sys
import termios
import time

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "captures")
ROWS, COLS = 24, 80
LIMIT = 200 * 1024
HOME = "/tmp/compare-capture-home"

ESC = b"\x1b"
# A step marked CUT ends the capture: what the program writes from then on
# (it is quitting, usually leaving the alternate screen) is not kept, so the
# final screen is the program's own.
CUT = "cut"

TEXT = """UTF-8 sample — Übergrößenträger, naïve café
中文字符和全角：ＡＢＣ，日本語のかな、한국어
Greek: αβγδ, Cyrillic: привет, emoji: 😀 👍 ✓
Box: ┌──┬──┐ │ab│cd│ └──┴──┘
Combining: e\u0301 a\u0308 n\u0303
""" + "".join("line %02d: the quick brown fox jumps over the lazy dog 狐狸\n" % i for i in range(3, 60))


def make_files(home):
    """The files the programs open: a UTF-8 text, a throwaway git repository
    with branches, a folder of files with Unicode names."""
    text = os.path.join(home, "sample.txt")
    with open(text, "w", encoding="utf-8") as f:
        f.write(TEXT)
    names = os.path.join(home, "names")
    os.makedirs(names)
    for n in ["中文目录", "données", "emoji-😀", "Ωmega", "ｆｕｌｌ"]:
        os.makedirs(os.path.join(names, n))
    for n in ["café.txt", "naïve résumé.pdf", "日本語.md", "κείμενο.sh", "plain.c", "archive.tar.gz", "image.png"]:
        with open(os.path.join(names, n), "w") as f:
            f.write("x\n")
    os.chmod(os.path.join(names, "κείμενο.sh"), 0o755)
    os.symlink("café.txt", os.path.join(names, "link→café"))
    os.symlink("missing", os.path.join(names, "broken-link"))
    repo = os.path.join(home, "repo")
    os.makedirs(repo)
    env = dict(os.environ, GIT_AUTHOR_NAME="Ann Example", GIT_AUTHOR_EMAIL="ann@example.org",
               GIT_COMMITTER_NAME="Ann Example", GIT_COMMITTER_EMAIL="ann@example.org", HOME=home)

    def git(*args, date="2024-01-01T12:00:00"):
        e = dict(env, GIT_AUTHOR_DATE=date, GIT_COMMITTER_DATE=date)
        subprocess.run(["git", "-C", repo] + list(args), env=e, check=True, capture_output=True)

    git("init", "-q", "-b", "main")
    for i, msg in enumerate(["Initial commit", "Add the parser", "Fix a typo in the README — ünïcode",
                             "Wide: 中文提交说明"]):
        with open(os.path.join(repo, "f%d.txt" % i), "w") as f:
            f.write(msg + "\n")
        git("add", ".")
        git("commit", "-q", "-m", msg, date="2024-01-0%dT12:00:00" % (i + 1))
    git("checkout", "-q", "-b", "feature", "HEAD~2")
    for i, msg in enumerate(["Feature: first step", "Feature: second step"]):
        with open(os.path.join(repo, "g%d.txt" % i), "w") as f:
            f.write(msg + "\n")
        git("add", ".")
        git("commit", "-q", "-m", msg, date="2024-02-0%dT12:00:00" % (i + 1))
    git("checkout", "-q", "main")
    git("merge", "-q", "--no-ff", "-m", "Merge branch 'feature'", "feature", date="2024-03-01T12:00:00")
    git("tag", "v1.0")
    return text, names, repo


def programs(home, text, names, repo):
    """NAME -> (argv, what it shows, [(pause in seconds, keys[, CUT])])."""
    k = lambda *parts: b"".join(p if isinstance(p, bytes) else p.encode() for p in parts)  # noqa: E731
    sock = "capture-%d" % os.getpid()
    return {
        "vim": (["vim", "-u", "DEFAULTS", "-i", "NONE", "-N", text],
                "vim with defaults.vim: UTF-8 file, moves, an insert, a delete, :set number, a search",
                [(1.0, k("jjj")), (0.3, k("wwll")), (0.3, k("iINSERTED 中文 ", ESC)), (0.3, k("jdd")),
                 (0.3, k(":set number\r")), (0.3, k("G")), (0.3, k("gg")), (0.3, k("/fox\r")), (0.5, k(":q!\r"), CUT)]),
        "less": (["less", text], "less: a UTF-8 file, page down, back, a search",
                 [(0.8, k(" ")), (0.4, k("b")), (0.4, k("/狐狸\r")), (0.4, k("n")), (0.5, k("q"), CUT)]),
        "man": (["man", "ls"], "man ls through its pager, two pages down",
                [(1.5, k(" ")), (0.4, k(" ")), (0.5, k("q"), CUT)]),
        # Only its own process in the list: the machine's others are no one's business.
        "htop": (["sh", "-c", "exec htop -d 10 -p $$"], "htop for three seconds, showing only itself",
                 [(3.0, k("q"), CUT)]),
        "mc": (["mc", "-u", "-X", names], "Midnight Commander in a folder of Unicode names, moves, then its quit question (F10)",
               # mc sets application cursor keys, so its arrows are ESC O B.
               [(2.0, k(ESC, "OB")), (0.5, k(ESC, "OB")), (0.5, k("\t")), (0.5, k(ESC, "OB")), (0.5, k(ESC, "[21~"), CUT),
                (1.0, k("\r"))]),
        "dialog-msgbox": (["dialog", "--title", "Größe", "--msgbox", "A message box — with ünïcode and 中文.", "10", "50"],
                          "dialog --msgbox", [(1.0, k("\r"), CUT)]),
        "dialog-menu": (["dialog", "--menu", "Pick one", "15", "50", "4", "1", "First", "2", "Zweite", "3", "第三",
                         "4", "Fourth"], "dialog --menu, two downs",
                        [(1.0, k(ESC, "[B")), (0.4, k(ESC, "[B")), (0.4, k("\r"), CUT)]),
        "whiptail": (["whiptail", "--title", "whiptail", "--yesno", "Continue? — ünïcode 中文", "10", "50"],
                     "whiptail --yesno, Tab", [(1.0, k("\t")), (0.4, k("\r"), CUT)]),
        "nano": (["nano", "--ignorercfiles", text], "nano: move, type, cut a line, the save question of ^X",
                 [(1.0, k(ESC, "[B", ESC, "[B")), (0.3, k("typed — 中文 ")), (0.3, k("\x0b")),
                  (0.3, k("\x18")), (0.5, k("n"), CUT)]),
        "tmux": (["tmux", "-f", "/dev/null", "-L", sock, "new-session",
                  "printf 'inside tmux — 中文\\n'; ls --color=always -C %s; sleep 30" % names],
                 "tmux inside the terminal: a window with coloured ls, a split, a command prompt",
                 [(1.5, k("\x02%")), (1.0, k("echo right pane\r")), (1.0, k("\x02:"), CUT), (0.5, k("kill-server\r"))]),
        "git-log": (["git", "-C", repo, "--no-pager", "log", "--graph", "--all", "--decorate", "--color=always",
                     "--date=short", "--format=%C(auto)%h %ad %d %s"],
                    "git log --graph in a throwaway repository with a merge", []),
        "ls-color": (["sh", "-c", 'cd "$0" && ls --color=always -la --time-style=+%Y && ls --color=always -C', names],
                     "ls --color -la and -C on Unicode file names", []),
    }


def capture(argv, script, home, timeout=20.0):
    env = {"HOME": home, "PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": "xterm-256color",
           "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "LESSHISTFILE": "-", "SHELL": "/bin/sh",
           "MANPAGER": "less", "PAGER": "less", "EDITOR": "vi"}
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
        os.chdir(home)
        try:
            os.execvpe(argv[0], argv, env)
        finally:
            os._exit(127)
    out = bytearray()
    cut = None
    start = time.monotonic()
    steps = list(script)
    due = start + (steps[0][0] if steps else 0)
    while time.monotonic() - start < timeout:
        wait = max(0.0, due - time.monotonic()) if steps else 0.2
        r, _, _ = select.select([fd], [], [], min(wait, 0.2))
        if r:
            try:
                chunk = os.read(fd, 65536)
            except OSError:  # EIO: the program ended and the terminal closed
                chunk = b""
            if not chunk:
                break
            out += chunk
        if steps and time.monotonic() >= due:
            step = steps.pop(0)
            if CUT in step[2:] and cut is None:
                cut = len(out)
            os.write(fd, step[1])
            if steps:
                due = time.monotonic() + steps[0][0]
    done = False
    deadline = time.monotonic() + 2
    while time.monotonic() < deadline:
        if os.waitpid(pid, os.WNOHANG)[0] == pid:
            done = True
            break
        time.sleep(0.05)
    if not done:
        for sig in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.kill(pid, sig)
            except ProcessLookupError:
                break
            time.sleep(0.5)
        try:
            os.waitpid(pid, 0)
        except ChildProcessError:
            pass
    os.close(fd)
    return bytes(out if cut is None else out[:cut]), done


def main():
    p = argparse.ArgumentParser(description="record real programs for the comparison")
    p.add_argument("names", nargs="*")
    p.add_argument("--list", action="store_true")
    a = p.parse_args()
    # A fixed home, since programs show its path and the captures are
    # committed: the same bytes on every machine.
    home = HOME
    shutil.rmtree(home, ignore_errors=True)
    os.makedirs(home)
    try:
        text, names, repo = make_files(home)
        progs = programs(home, text, names, repo)
        if a.list:
            for n, (_, what, _) in progs.items():
                print("%-14s %s" % (n, what))
            return 0
        chosen = a.names or list(progs)
        os.makedirs(OUT, exist_ok=True)
        index = {}
        index_file = os.path.join(OUT, "index.tsv")
        if os.path.exists(index_file):
            for line in open(index_file, encoding="utf-8"):
                if line.strip() and not line.startswith("#"):
                    index[line.split("\t")[0]] = line.rstrip("\n")
        status = 0
        for n in chosen:
            if n not in progs:
                print("unknown capture %s (see --list)" % n, file=sys.stderr)
                status = 1
                continue
            argv, what, script = progs[n]
            tool = n.split("-")[0] if argv[0] == "sh" else argv[0]
            if shutil.which(tool) is None:
                print("%s: %s is not installed, skipped" % (n, tool), file=sys.stderr)
                status = 1
                continue
            data, ended = capture(argv, script, home)
            if len(data) > LIMIT:
                print("%s: %d bytes, more than %d; kept anyway" % (n, len(data), LIMIT), file=sys.stderr)
            with open(os.path.join(OUT, n + ".bin"), "wb") as f:
                f.write(data)
            index[n] = "%s\t%d\t%d\t%s" % (n, ROWS, COLS, what)
            print("%-14s %7d bytes%s" % (n, len(data), "" if ended else "  (stopped after the time limit)"))
        with open(index_file, "w", encoding="utf-8") as f:
            f.write("# name\trows\tcols\twhat it shows (replay at this size)\n")
            for n in sorted(index):
                f.write(index[n] + "\n")
        return status
    finally:
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
