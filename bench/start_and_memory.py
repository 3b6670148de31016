#!/usr/bin/python3
"""Warm start to the library on screen and memory at rest with 20,000 tracks: Tavrin beside Strawberry (Debian's
package), the same files, in alternating rounds on a virtual X display with a window manager (Xvfb, openbox).

  start_and_memory.py --tavrin BUILD/src/app/tavrin [--fill BUILD/bench/bench_fill_user_library]
                      [--rounds 5] [--cores 12,13] [--files 20000] [--work DIR] [--only tavrin|strawberry]
                      [--tavrin-before OLD/tavrin]

Set-up, once per work folder (default ~/.cache/tavrin-bench/start-20000): the files are made by
tests/libraryupdate/make_add_tree.py (album folders of ten tracks in the eight formats, a cover each, distinct
tags); each program gets a home of its own. Tavrin starts once (it makes its database), then
bench_fill_user_library adds the files through the program's add-files job; Strawberry starts once, its collection
folder is set to the files and it scans them until its database holds every one. Each timed round then starts each
program in turn (the order alternates), warm: both have started before on the same files.

What is timed, from the start of the process, on the whole screen read through XGetImage every few milliseconds
(by this script, on a core of its own) and cut into 16x16 tiles: "mapped" is the first frame that differs from
the empty desktop (a splash counts); "on screen" is the first frame from which every tile shows what it shows at
rest, leaving out the animated ones (changed 8 times or more: Strawberry's level meter fading out, a text cursor
blinking). At rest: no more than a few tiles changed from one frame to the next for 3 s. What is on screen then,
with the main window as the program restores it: Tavrin's music explorer with the library's nodes and the status
bar's track, album and artist counts (its track list is empty until a node is chosen); Strawberry's collection
tree with the artists. Memory at rest, 3 s after that: the sum over the process and every process it started
(Strawberry's four tag reader helpers) of Rss and of Pss from /proc/PID/smaps_rollup (Pss shares the pages of
libraries with every other process that maps them, so it depends on what else runs; Rss does not). The median and
worst of the rounds are printed, and each build's median over Strawberry's. TAVRIN_BENCH_TRACE=1 prints every
frame that changed.

Needs: apt-get install strawberry python3-numpy python3-mutagen xvfb openbox dbus (and the encoders that
make_add_tree.py calls: lame flac vorbis-tools sox wavpack musepack-tools ffmpeg).
"""
import argparse
import ctypes
import os
import signal
import sqlite3
import statistics
import subprocess
import sys
import time

import numpy

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCREEN = (1600, 900)
TILE = 16
QUIET_TILES = 4         # a blinking text cursor changes one or two tiles
ANIMATED_CHANGES = 8
REST_SECONDS = 3.0
TIMEOUT = 60.0


# ---- The screen, read through Xlib.

class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class Screen:
    def __init__(self, display):
        self.x = ctypes.CDLL("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.POINTER(XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                     ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XFree.argtypes = [ctypes.c_void_p]
        self.dpy = self.x.XOpenDisplay(display.encode())
        if not self.dpy:
            raise SystemExit("cannot open display " + display)
        self.root = self.x.XDefaultRootWindow(self.dpy)
        rnd = numpy.random.default_rng(20261229)
        self.weights = rnd.integers(1, 2 ** 62, size=(TILE, TILE), dtype=numpy.uint64)

    def pixels(self):
        w, h = SCREEN
        img = self.x.XGetImage(self.dpy, self.root, 0, 0, w, h, 0xFFFFFFFF, 2)  # ZPixmap
        im = img.contents
        data = ctypes.string_at(im.data, im.bytes_per_line * h)
        self.x.XFree(im.data)
        self.x.XFree(img)
        return numpy.frombuffer(data, dtype=numpy.uint32).reshape(h, im.bytes_per_line // 4)[:, :w] & 0xFFFFFF

    def tiles(self, pixels=None):
        """One number per 16x16 tile: its pixels weighed by a fixed random table."""
        p = (self.pixels() if pixels is None else pixels).astype(numpy.uint64)
        h, w = (n // TILE * TILE for n in p.shape)
        t = p[:h, :w].reshape(h // TILE, TILE, w // TILE, TILE)
        return numpy.einsum("aibj,ij->ab", t, self.weights)

    def save_png(self, path):
        # Through ImageMagick's import, for a look at what was taken as at rest.
        subprocess.run(["import", "-display", self.display_name, "-window", "root", path], check=False)


def differing(a, b):
    return int(numpy.count_nonzero(a != b))


# ---- Processes.

def tree_of(pid):
    """The process and all its descendants, from /proc."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                children.setdefault(int(fields[1]), []).append(int(entry))
            except OSError:
                pass
    found, todo = [], [pid]
    while todo:
        p = todo.pop()
        found.append(p)
        todo.extend(children.get(p, []))
    return found


def memory_of(pid):
    """(Rss MiB, Pss MiB, process count) summed over the process tree."""
    rss = pss = 0
    pids = tree_of(pid)
    for p in pids:
        try:
            with open("/proc/%d/smaps_rollup" % p) as f:
                for line in f:
                    if line.startswith("Rss:"):
                        rss += int(line.split()[1])
                    elif line.startswith("Pss:"):
                        pss += int(line.split()[1])
        except OSError:
            pass
    return rss / 1024.0, pss / 1024.0, len(pids)


def wait_gone(proc, seconds):
    try:
        proc.wait(seconds)
        return True
    except subprocess.TimeoutExpired:
        return False


# ---- The programs.

class Program:
    def __init__(self, name, work, env):
        self.name = name
        self.home = os.path.join(work, "home-" + name)
        self.env = dict(env)
        for var, sub in (("HOME", "home"), ("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data"),
                         ("XDG_CACHE_HOME", "cache"), ("XDG_RUNTIME_DIR", "runtime")):
            path = os.path.join(self.home, sub)
            os.makedirs(path, exist_ok=True)
            os.chmod(path, 0o700)
            self.env[var] = path
        self.env.pop("TAVRIN_MACHINE_DIR", None)
        self.env.pop("QT_QPA_PLATFORM", None)

    def start(self, cores):
        return subprocess.Popen(["taskset", "-c", cores] + self.command(), env=self.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)

    def stop(self, proc):
        proc.send_signal(signal.SIGTERM)
        if not wait_gone(proc, 30):
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()
        # Helpers that outlived it (none should).
        time.sleep(0.5)


class Tavrin(Program):
    def __init__(self, work, env, exe, label="tavrin"):
        super().__init__("tavrin", work, env)
        self.exe = exe
        self.label = label

    def command(self):
        return [self.exe]


class Strawberry(Program):
    label = "strawberry"

    def __init__(self, work, env):
        super().__init__("strawberry", work, env)

    def command(self):
        return ["strawberry"]

    def database(self):
        return os.path.join(self.env["XDG_DATA_HOME"], "strawberry", "strawberry", "strawberry.db")


def songs_in(db):
    try:
        con = sqlite3.connect("file:%s?mode=ro" % db, uri=True, timeout=1)
        try:
            return con.execute("SELECT count(*) FROM songs").fetchone()[0]
        finally:
            con.close()
    except sqlite3.Error:
        return -1


# ---- One start, watched.

def watch_start(screen, program, cores, background):
    frames = []
    t0 = time.monotonic()
    proc = program.start(cores)
    mapped = None
    last_change = None
    prev = None
    while True:
        now = time.monotonic() - t0
        sig = screen.tiles()
        frames.append((now, sig))
        if mapped is None and differing(sig, background) > QUIET_TILES:
            mapped = now
        if mapped is not None:
            if prev is None or differing(sig, prev) > QUIET_TILES:
                last_change = now
                if os.environ.get("TAVRIN_BENCH_TRACE"):
                    changed = numpy.argwhere(sig != prev) * TILE if prev is not None else numpy.zeros((1, 2))
                    print("  %7.0f ms: %d tiles changed, rows %d-%d, columns %d-%d" % (
                        now * 1000, len(changed), changed[:, 0].min(), changed[:, 0].max(), changed[:, 1].min(),
                        changed[:, 1].max()), flush=True)
            elif now - last_change >= REST_SECONDS:
                break
        prev = sig
        if now > TIMEOUT or proc.poll() is not None:
            program.stop(proc)
            raise SystemExit("%s: no window at rest within %d s (exit %s)" % (program.label, TIMEOUT, proc.poll()))
    on_screen = settled_at([(t, sig) for t, sig in frames if t >= mapped])
    time.sleep(3.0)
    rss, pss, count = memory_of(proc.pid)
    return proc, {"mapped": mapped * 1000, "on screen": on_screen * 1000, "rss": rss, "pss": pss,
                  "processes": count}


def settled_at(frames):
    """The time from which every tile but the animated ones (a level meter, a blinking cursor: changed
    ANIMATED_CHANGES times or more) shows what it shows at rest."""
    stack = numpy.stack([sig for _, sig in frames])
    changes = numpy.count_nonzero(stack[1:] != stack[:-1], axis=0)
    still = changes < ANIMATED_CHANGES
    final = stack[-1]
    for i in range(len(frames) - 1, -1, -1):
        if numpy.any((stack[i] != final) & still):
            return frames[min(i + 1, len(frames) - 1)][0]
    return frames[0][0]


def settle(screen, program, cores, background, until=None, seconds=600):
    """An untimed start for the set-up; until, when given, is waited for before the program is stopped."""
    proc = program.start(cores)
    deadline = time.monotonic() + seconds
    while until is not None and not until() and time.monotonic() < deadline:
        time.sleep(2)
    time.sleep(8)
    program.stop(proc)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tavrin", required=True)
    parser.add_argument("--tavrin-before", help="an earlier build of the program, run in the same rounds")
    parser.add_argument("--fill")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--cores", default="12,13")
    parser.add_argument("--watch-core", default="14")
    parser.add_argument("--files", type=int, default=20000)
    parser.add_argument("--work")
    parser.add_argument("--only", choices=["tavrin", "strawberry"])
    parser.add_argument("--shots", help="folder for a picture of each program's window at rest")
    a = parser.parse_args()
    os.sched_setaffinity(0, {int(c) for c in a.watch_core.split(",")})
    work = a.work or os.path.expanduser("~/.cache/tavrin-bench/start-%d" % a.files)
    os.makedirs(work, exist_ok=True)
    tree = os.path.join(work, "music")
    if not os.path.isdir(tree):
        subprocess.run(["/usr/bin/python3", os.path.join(ROOT, "tests/libraryupdate/make_add_tree.py"),
                        tree + ".tmp", "--bench", str(a.files)], check=True)
        os.rename(tree + ".tmp", tree)

    # The display as a desktop has it: an X server, a window manager, a session bus.
    xvfb = subprocess.Popen(["taskset", "-c", a.watch_core, "Xvfb", "-displayfd", "1", "-nolisten", "tcp",
                             "-screen", "0", "%dx%dx24" % SCREEN], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL)
    display = ":" + xvfb.stdout.readline().decode().strip()
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"], stdout=subprocess.PIPE)
    address = bus.stdout.readline().decode().strip()
    env = dict(os.environ, DISPLAY=display, DBUS_SESSION_BUS_ADDRESS=address)
    wm = subprocess.Popen(["taskset", "-c", a.watch_core, "openbox", "--sm-disable"], env=env,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        screen = Screen(display)
        screen.display_name = display
        time.sleep(1.5)
        background = screen.tiles()

        programs = []
        if a.only != "strawberry":
            tavrin = Tavrin(work, env, os.path.abspath(a.tavrin))
            if a.tavrin_before:
                programs.append(Tavrin(work, env, os.path.abspath(a.tavrin_before), "tavrin before"))
            programs.append(tavrin)
            marker = os.path.join(tavrin.home, "filled")
            if not os.path.exists(marker):
                if not a.fill:
                    raise SystemExit("the Tavrin library is not filled yet: give --fill")
                settle(screen, tavrin, a.cores, background)
                subprocess.run([a.fill, tree], env=tavrin.env, check=True)
                open(marker, "w").close()
        if a.only != "tavrin":
            straw = Strawberry(work, env)
            programs.append(straw)
            marker = os.path.join(straw.home, "filled")
            if not os.path.exists(marker):
                settle(screen, straw, a.cores, background)
                con = sqlite3.connect(straw.database())
                con.execute("DELETE FROM directories")
                con.execute("INSERT INTO directories (path, subdirs) VALUES (?, 0)", (tree,))
                con.commit()
                con.close()
                settle(screen, straw, a.cores, background, lambda: songs_in(straw.database()) >= a.files)
                if songs_in(straw.database()) < a.files:
                    raise SystemExit("Strawberry's scan found %d songs" % songs_in(straw.database()))
                open(marker, "w").close()
        # Warm: each has started since the files were last read by anything else.
        for p in programs:
            settle(screen, p, a.cores, background)

        results = {}
        for r in range(a.rounds):
            for p in (programs if r % 2 == 0 else programs[::-1]):
                proc, m = watch_start(screen, p, a.cores, background)
                if a.shots and r == 0:
                    screen.save_png(os.path.join(a.shots, p.label.replace(" ", "-") + ".png"))
                p.stop(proc)
                for k, v in m.items():
                    results.setdefault((p.label, k), []).append(v)
                print("round %d %-14s mapped %6.0f ms  on screen %6.0f ms  rss %6.1f MiB  pss %6.1f MiB  (%d processes)"
                      % (r + 1, p.label, m["mapped"], m["on screen"], m["rss"], m["pss"], m["processes"]),
                      flush=True)
        print()
        for (label, k), vs in sorted(results.items()):
            if k == "processes":
                continue
            unit = "ms" if k in ("mapped", "on screen") else "MiB"
            worst = max(vs)
            print("%-14s %-10s median %8.1f %s  worst %8.1f %s  (%d rounds)"
                  % (label, k, statistics.median(vs), unit, worst, unit, len(vs)))
        if a.only is None:
            for label in [p.label for p in programs if p.label != "strawberry"]:
                for k in ("on screen", "rss", "pss"):
                    t = statistics.median(results[(label, k)])
                    s = statistics.median(results[("strawberry", k)])
                    # Round by round: each round's start of ours over Strawberry's in the same round.
                    w = max(x / y for x, y in zip(results[(label, k)], results[("strawberry", k)]))
                    print("%s / strawberry, %-10s median %.2f  worst %.2f" % (label, k, t / s, w))
    finally:
        wm.terminate()
        wm.wait()
        bus.terminate()
        bus.wait()
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    sys.exit(main())
