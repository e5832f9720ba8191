"""The four screen dumpers: real xterm under Xvfb, libvterm, tmux, and our
tavterm.  Each takes jobs (name, rows, cols, stream file) and gives back, per
name, the final screen in the normal form with attributes (normal.py), or an
error.
"""

import concurrent.futures
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

import normal

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
FEEDER = os.path.join(HERE, "feeder.py")
UTF8_ENV = {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}
PARALLEL = max(1, min(8, os.cpu_count() or 1))


class Job:
    def __init__(self, name, rows, cols, path):
        self.name, self.rows, self.cols, self.path = name, rows, cols, path


class Result:
    def __init__(self, screen=None, error=None):
        self.screen = screen  # normal form with attribute lines
        self.error = error


def _env(extra=None):
    env = dict(os.environ)
    env.update(UTF8_ENV)
    env["TERM"] = "xterm-256color"
    env.pop("TMUX", None)
    if extra:
        env.update(extra)
    return env


def _pool(fn, items, workers=PARALLEL):
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as ex:
        return list(ex.map(fn, items))


# ---------------------------------------------------------------- xterm

XTERM_FONT = "-misc-fixed-medium-r-semicondensed--13-120-75-75-c-60-iso10646-1"
XTERM_WIDE_FONT = "-misc-fixed-medium-r-normal-ja-13-125-75-75-c-120-iso10646-1"
# Per-job allowance, and the time xterm takes to start.
XTERM_JOB_SECONDS = 12
XTERM_START_SECONDS = 30
XTERM_CHUNK = int(os.environ.get("COMPARE_XTERM_CHUNK", "40"))


class Xvfb:
    """An X server of our own for all the xterms of a run, or the display
    named by $COMPARE_DISPLAY."""

    def __enter__(self):
        self.proc = None
        given = os.environ.get("COMPARE_DISPLAY")
        if given:
            self.display = given
            return self
        r, w = os.pipe()
        self.log = tempfile.TemporaryFile()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "4000x3000x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=[w], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=self.log)
        os.close(w)
        num = b""
        deadline = time.monotonic() + 20
        while not num.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(r, 16)
            if not chunk:
                break
            num += chunk
        os.close(r)
        if not num.strip().isdigit():
            self.proc.kill()
            self.log.seek(0)
            raise RuntimeError("Xvfb did not start: " + self.log.read().decode(errors="replace"))
        self.display = ":" + num.strip().decode()
        return self

    def __exit__(self, *exc):
        if self.proc:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()


_DECCIR = re.compile(rb"(?:\x1bP|\xc2?\x90)1\$u(\d+);(\d+);")
_CPR = re.compile(rb"(?:\x1b\[|\xc2?\x9b)(\d+);(\d+)R")


def xterm_cursor(answers):
    """The cursor from the last cursor information report (absolute, unlike
    CPR under origin mode), else from the last CPR."""
    m = list(_DECCIR.finditer(answers)) or list(_CPR.finditer(answers))
    if not m:
        return None
    return int(m[-1].group(1)) - 1, int(m[-1].group(2)) - 1


def xterm_decode(data):
    """Decodes xterm's print-out.  xterm keeps a malformed sequence that has
    the shape of a UTF-8 character (an overlong form, a value past U+10FFFF,
    the old 5- and 6-byte forms) as one cell, shown as a replacement glyph,
    and prints it back in some such shape: one U+FFFD for each, like the
    screen."""
    out = []
    i, n = 0, len(data)
    while i < n:
        b = data[i]
        if b < 0x80:
            out.append(chr(b))
            i += 1
            continue
        need = 1 if 0xc0 <= b < 0xe0 else 2 if b < 0xf0 else 3 if b < 0xf8 else 4 if b < 0xfc else 5 if b < 0xfe else -1
        if b < 0xc0 or need < 0:
            out.append("\ufffd")
            i += 1
            continue
        j = i + 1
        v = b & (0x3f >> need)
        while j < n and j - i <= need and 0x80 <= data[j] < 0xc0:
            v = (v << 6) | (data[j] & 0x3f)
            j += 1
        shortest = (0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000)[need]
        if j - i - 1 < need or v < shortest or v > 0x10ffff or 0xd800 <= v < 0xe000:
            out.append("\ufffd")
        else:
            out.append(chr(v))
        i = j
    return "".join(out)


def xterm_screen(printout, answers, rows, cols):
    text = xterm_decode(printout)
    lines = [l[:-1] if l.endswith("\r") else l for l in text.split("\n")]
    if lines and lines[-1] == "":
        lines.pop()
    screen = normal.Screen(rows, cols)
    normal.parse_sgr_lines(lines, screen, per_cell=True)
    cursor = xterm_cursor(answers)
    if cursor is None:
        raise ValueError("no cursor report")
    screen.set_cursor(*cursor)
    if len(lines) != rows:
        raise ValueError("print-out has %d lines, not %d" % (len(lines), rows))
    return normal.render(screen)


def _xterm_once(display, rows, cols, jobs, work):
    """One xterm of the given size for the jobs, in order; gives the results
    of the jobs it got to."""
    if os.path.isdir(work):
        shutil.rmtree(work)
    outdir = os.path.join(work, "out")
    os.makedirs(outdir)
    printed = os.path.join(work, "printed")
    jobfile = os.path.join(work, "jobs")
    with open(jobfile, "w", encoding="utf-8") as f:
        for j in jobs:
            f.write("%s\t%s\n" % (j.name, os.path.abspath(j.path)))
    resources = [
        # The feeder opens the printer once and keeps it open.  Printing with
        # the printer closed opens and closes it each time, and on closing
        # xterm reaps children without blocking while its SIGCHLD handler
        # starts with a blocking wait: when the first reaps the printer
        # before the handler runs, the handler waits for the program in the
        # terminal, which never ends, and xterm hangs (printerAutoClose
        # makes that frequent; a sleep in the printer makes it worse).
        "XTerm*printerCommand: cat > " + shlex.quote(printed),
        "XTerm*printAttributes: 2",     # SGR with colours in the print-out
        "XTerm*printerExtent: true",     # the whole screen, not the scrolling region
        "XTerm*printerFormFeed: false",
        "XTerm*saveLines: 64",
    ]
    cmd = ["xterm", "-display", display, "-geometry", "%dx%d+0+0" % (cols, rows), "-u8",
           "-tn", "xterm-256color", "-fn", XTERM_FONT, "-fw", XTERM_WIDE_FONT]
    for r in resources:
        cmd += ["-xrm", r]
    cmd += ["-e", sys.executable, FEEDER, "--jobs", jobfile, "--printed", printed, "--outdir", outdir]
    limit = XTERM_START_SECONDS + XTERM_JOB_SECONDS * len(jobs)
    err = None
    try:
        p = subprocess.run(cmd, env=_env(), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.PIPE, timeout=limit)
        if p.returncode != 0:
            err = "xterm exited %d: %s" % (p.returncode, p.stderr.decode(errors="replace").strip()[:300])
    except subprocess.TimeoutExpired:
        err = "xterm did not finish in %d s" % limit
    results = {}
    size_file = os.path.join(outdir, "size")
    size = open(size_file).read().split() if os.path.exists(size_file) else None
    for j in jobs:
        base = os.path.join(outdir, j.name)
        if size is not None and size != [str(rows), str(cols)]:
            results[j.name] = Result(error="terminal size %s, not %dx%d" % ("x".join(size), rows, cols))
        elif os.path.exists(base + ".error"):
            results[j.name] = Result(error=open(base + ".error").read().strip())
        elif os.path.exists(base + ".print"):
            try:
                results[j.name] = Result(xterm_screen(open(base + ".print", "rb").read(),
                                                      open(base + ".answers", "rb").read(), rows, cols))
            except ValueError as e:
                results[j.name] = Result(error=str(e))
        else:
            break  # not reached
    return results, err


def _xterm_chunk(display, rows, cols, jobs, work, attempts=3):
    """Runs the jobs in xterms until each has a screen: when one stops
    answering, a new xterm takes the rest (the failed job included, up to
    `attempts` times)."""
    results = {}
    tries = {}
    left = list(jobs)
    stalls = 0
    run = 0
    while left:
        got, err = _xterm_once(display, rows, cols, left, os.path.join(work, "run%d" % run))
        run += 1
        n = 0
        while n < len(left) and left[n].name in got and not got[left[n].name].error:
            results[left[n].name] = got[left[n].name]
            n += 1
        left = left[n:]
        if not left:
            break
        head = left[0]
        r = got.get(head.name) or Result(error=err or "no result")
        stalls = 0 if n else stalls + 1
        if r.error.startswith("terminal size") or stalls >= 2 * attempts:
            results.update({j.name: r for j in left})  # this xterm cannot work here
            break
        tries[head.name] = tries.get(head.name, 0) + 1
        if tries[head.name] >= attempts:
            results[head.name] = r
            left = left[1:]
    return results


def run_xterm(jobs, work):
    """Groups the jobs by size, runs each group in xterms of that size (a
    few jobs to an xterm, several xterms at once) and reads the screens."""
    groups = {}
    for j in jobs:
        groups.setdefault((j.rows, j.cols), []).append(j)
    chunks = []
    for (rows, cols), js in sorted(groups.items()):
        for i in range(0, len(js), XTERM_CHUNK):
            chunks.append((rows, cols, js[i:i + XTERM_CHUNK]))
    results = {}
    with Xvfb() as x:
        done = _pool(lambda ch: _xterm_chunk(x.display, ch[0], ch[1], ch[2],
                                             os.path.join(work, "xterm-%dx%d-%s" % (ch[0], ch[1], ch[2][0].name))),
                     chunks)
    for d in done:
        results.update(d)
    return results


# ---------------------------------------------------------------- libvterm

def vterm_binary(build):
    """Builds the libvterm dumper when it is missing or older than its source."""
    src = os.path.join(HERE, "vterm_dump.c")
    exe = os.path.join(build, "vterm_dump")
    if not os.path.exists(exe) or os.path.getmtime(exe) < os.path.getmtime(src):
        os.makedirs(build, exist_ok=True)
        subprocess.run(["cc", "-O2", "-Wall", "-o", exe, src, "-lvterm"], check=True)
    return exe


def run_vterm(jobs, build):
    exe = vterm_binary(build)

    def one(j):
        p = subprocess.run([exe, "--attrs", str(j.rows), str(j.cols), j.path], capture_output=True, timeout=60)
        if p.returncode != 0:
            return j.name, Result(error="vterm_dump exited %d: %s" % (p.returncode, p.stderr.decode(errors="replace")))
        return j.name, Result(p.stdout.decode("utf-8", errors="replace"))

    return dict(_pool(one, jobs))


# ---------------------------------------------------------------- tmux

def run_tmux(jobs, work):
    """One tmux server for the run, one detached session of the job's size
    per job; the pane's program writes the stream raw and waits, then
    capture-pane reads tmux's own grid."""
    sock = "compare-%d" % os.getpid()
    base = ["tmux", "-u", "-f", "/dev/null", "-L", sock]
    env = _env()
    os.makedirs(work, exist_ok=True)
    subprocess.run(base + ["new-session", "-d", "-s", "keep", "-x", "20", "-y", "5", "sleep 1000000", ";",
                           "set", "-g", "status", "off", ";",
                           "set", "-g", "default-terminal", "xterm-256color", ";",
                           "set", "-g", "history-limit", "100"],
                   env=env, check=True)

    def one(args):
        i, j = args
        done = os.path.join(work, "done-%d" % i)
        sess = "j%d" % i
        p = subprocess.run(base + ["new-session", "-d", "-s", sess, "-x", str(j.cols), "-y", str(j.rows),
                                   sys.executable, FEEDER, "--once", os.path.abspath(j.path), "--done", done],
                           env=env, capture_output=True)
        if p.returncode != 0:
            return j.name, Result(error="tmux new-session: " + p.stderr.decode(errors="replace"))
        deadline = time.monotonic() + 20 + os.path.getsize(j.path) / 1e6
        while not os.path.exists(done) and time.monotonic() < deadline:
            time.sleep(0.005)
        state = open(done).read().strip() if os.path.exists(done) else "no answer"
        p = subprocess.run(base + ["capture-pane", "-p", "-e", "-t", sess, ";",
                                   "display", "-p", "-t", sess,
                                   "#{cursor_y} #{cursor_x} #{pane_height} #{pane_width}", ";",
                                   "kill-session", "-t", sess],
                           env=env, capture_output=True)
        if state != "ok":
            return j.name, Result(error="tmux pane: " + state)
        out = p.stdout.decode("utf-8", errors="replace").split("\n")
        if out and out[-1] == "":
            out.pop()
        if not out:
            return j.name, Result(error="tmux capture failed: " + p.stderr.decode(errors="replace"))
        cy, cx, h, w = (int(v) for v in out[-1].split())
        if (h, w) != (j.rows, j.cols):
            return j.name, Result(error="tmux pane is %dx%d, not %dx%d" % (h, w, j.rows, j.cols))
        screen = normal.Screen(j.rows, j.cols)
        normal.parse_sgr_lines(out[:-1], screen, dec_graphics_shift=True)
        screen.set_cursor(cy, cx)
        return j.name, Result(normal.render(screen))

    try:
        return dict(_pool(one, list(enumerate(jobs))))
    finally:
        subprocess.run(base + ["kill-server"], env=env, capture_output=True)


# ---------------------------------------------------------------- ours

def ours_command():
    """The tavterm command and emulation type: $COMPARE_TAVTERM (default
    the worktree's ./tavterm, which builds first) and $COMPARE_TYPE
    (default XTERM-256COLOR)."""
    return (os.environ.get("COMPARE_TAVTERM") or os.path.join(ROOT, "tavterm"),
            os.environ.get("COMPARE_TYPE") or "XTERM-256COLOR")


_TAV_RUN = re.compile(r"(\d+)\+(\d+):(\S+)")

# tavterm's words for what the normal form shows; faint, invisible,
# overline, protected, the underline colour and links are left out, as
# for the other engines.
_TAV_WORDS = {"italic": "i", "strike": "s", "u:double": "u2", "u:curly": "u3",
              "u:dotted": "u4", "u:dashed": "u5"}
_TAV_DROPPED = ("faint", "invisible", "overline", "protected", "uc", "link:", "u:")
_TAV_ORDER = ["b", "i", "u", "u2", "u3", "u4", "u5", "k", "r", "s"]


def tavterm_codes(code):
    """One run's CODE as normal-form codes: letters (i inverse, b bold, k
    blink, u underline), words, and colours fgN/bgN with N 1 black to 8
    white, fg:N for the other palette entries and fg#rrggbb."""
    codes = []
    for part in code.split(","):
        if part in _TAV_WORDS:
            codes.append(_TAV_WORDS[part])
        elif part.startswith(_TAV_DROPPED):
            continue
        elif part.startswith(("fg", "bg")):
            v = part[2:]
            if v.isdigit():
                v = str(int(v) - 1)
            elif v.startswith(":"):
                v = v[1:]
            codes.append(part[:2] + v)
        else:
            codes += [{"i": "r"}.get(ch, ch) for ch in part]
    # A double underline or another style replaces the plain one.
    if "u" in codes and any(c in codes for c in ("u2", "u3", "u4", "u5")):
        codes.remove("u")
    codes.sort(key=lambda c: (_TAV_ORDER.index(c) if c in _TAV_ORDER else 10 + ("bg" in c)))
    return tuple(codes)


def tavterm_screen(output, rows, cols):
    """tavterm's attrs format: a row, then for a row with renditions a line
    of a tab, "~" and runs COL+COUNT:CODE (see tavterm_codes), then the
    cursor."""
    lines = output.split("\n")
    screen = normal.Screen(rows, cols)
    r = 0
    cursor = None
    i = 0
    while i < len(lines):
        line = lines[i]
        i += 1
        if line.startswith("cursor ") and r >= rows:
            cursor = tuple(int(v) for v in line.split()[1:3])
            break
        runs = {}
        hidden = set()
        if i < len(lines) and lines[i].startswith("\t~"):
            for m in _TAV_RUN.finditer(lines[i]):
                codes = tavterm_codes(m.group(3))
                cells = range(int(m.group(1)), int(m.group(1)) + int(m.group(2)))
                for c in cells:
                    runs[c] = codes
                if "invisible" in m.group(3).split(","):
                    hidden.update(cells)
            i += 1
        items = []
        c = 0
        for ch in line:
            codes = runs.get(c, ())
            if c in hidden and normal.wcwidth(ch) > 0:
                # Hidden text, blank as xterm prints it (a wide character
                # is two blanks).
                items += [(" ", codes)] * normal.wcwidth(ch)
            elif c in hidden:
                pass
            else:
                items.append((ch, codes))
            c += max(normal.wcwidth(ch), 0)
        screen.put_row(r, items)
        r += 1
    if cursor is None:
        raise ValueError("no cursor line in tavterm's output")
    screen.set_cursor(*cursor)
    return normal.render(screen)


def run_ours(jobs, work):
    tavterm, kind = ours_command()
    os.makedirs(work, exist_ok=True)
    # The first call builds tavterm when needed; the rest run in parallel.
    p = subprocess.run([tavterm, "types"], capture_output=True)
    if p.returncode != 0:
        err = "tavterm failed: " + p.stderr.decode(errors="replace")[-500:]
        return {j.name: Result(error=err) for j in jobs}
    types = re.findall(r"^  (\S+) ", p.stdout.decode(errors="replace"), re.M)
    if kind not in types:
        err = "tavterm has no type %s (it has %s)" % (kind, ", ".join(types))
        return {j.name: Result(error=err) for j in jobs}

    def one(j):
        # Followed by the CAN that xterm and tmux get before the queries, so
        # that a sequence or a character the stream leaves open ends alike.
        path = os.path.join(work, j.name + ".bin")
        with open(j.path, "rb") as f, open(path, "wb") as g:
            g.write(f.read() + b"\x18")
        p = subprocess.run([tavterm, "replay", "-t", kind, "-s", "%dx%d" % (j.rows, j.cols), "--format", "attrs", path],
                           capture_output=True, timeout=60)
        if p.returncode != 0:
            return j.name, Result(error="tavterm exited %d: %s" % (p.returncode, p.stderr.decode(errors="replace").strip()))
        try:
            return j.name, Result(tavterm_screen(p.stdout.decode("utf-8", errors="replace"), j.rows, j.cols))
        except ValueError as e:
            return j.name, Result(error=str(e))

    return dict(_pool(one, jobs))


ENGINES = ["xterm", "vterm", "tmux", "ours"]


def run_engine(engine, jobs, work, build=os.path.join(HERE, "build")):
    if engine == "xterm":
        return run_xterm(jobs, os.path.join(work, "xterm"))
    if engine == "vterm":
        return run_vterm(jobs, build)
    if engine == "tmux":
        return run_tmux(jobs, os.path.join(work, "tmux"))
    if engine == "ours":
        return run_ours(jobs, os.path.join(work, "ours"))
    raise ValueError("unknown engine " + engine)
