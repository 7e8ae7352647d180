#!/usr/bin/env python3
"""A player's whole visit to the cabinet, in a real window on a virtual X display.

The game runs as it ships (an SDL window, the mouse through the X server), and this script
plays it the way a person would, with xdotool: it waits for the cabinet, inserts credit,
starts automatic play, lets it run, stops, waits for the reels to come to rest, opens the
service menu, pays out, opens the history and closes the window. Then it reads what the game
left on disk and checks that the books agree with what was played, and that the history
panel on the screen shows the same totals as menu.json.

Exit codes: 0 passed, 1 failed, 77 skipped (no Xvfb, xdotool or xwd, or no display could be
started). Standard library only.
"""

import argparse
import ctypes
import ctypes.util
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

SKIP = 77
LAYOUT_W, LAYOUT_H = 768, 1280
BET = 100
INSERTIONS = 2
PLAY_SECONDS = 20.0

# Where things are, in world units (x right, y up; the top of the screen is y = 600).
INSERT, START, STOP, MENU = (-285, -600), (-95, -600), (95, -600), (290, -600)
HISTORY, PAY_OUT = (-125, 170), (125, 170)
PAY_OUT_YES = (-125, -232)  # the confirmation's own pay-out button
MENU_BUTTONS = [(-125, 170), (125, 170), (-125, 75), (125, 75), (-125, -20), (125, -20),
                (-125, -115), (125, -115), (0, -232)]
HISTORY_BUTTONS = [(-125, -232), (125, -232)]
HISTORY_ROWS_Y = [170, 90, 10, -70]  # credit in, winnings, credit paid out, gift paid out
REELS = (-300, -480, 300, -150)      # the reel window: left, bottom, right, top
# Share of white digit pixels that two windows showing the same number have in common: 1.0 when
# the sea behind the panel adds none; one digit of four different brings it to about 0.7.
MATCH = 0.9
MENU_FIELDS = ["m_nVolume", "m_nRotate", "m_nInfo1", "m_nInfo2", "m_nInfo3", "m_nInfo4"]


class Failed(Exception):
    pass


class Skipped(Exception):
    pass


def log(msg):
    print(f"[e2e {time.monotonic() - T0:6.1f}s] {msg}", flush=True)


T0 = time.monotonic()


def expect(cond, msg):
    if not cond:
        raise Failed(msg)


def wait_for(what, predicate, timeout, step=0.2):
    end = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > end:
            raise Failed(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(step)


# ---- the screen ---------------------------------------------------------------------------

class Picture:
    """A capture of the window (xwd's format, as the X server hands it over)."""

    def __init__(self, data):
        h = struct.unpack(">25I", data[:100])
        header, self.width, self.height = h[0], h[4], h[5]
        self.order, bpp, self.stride, colours = h[7], h[11], h[12], h[19]
        self.red, self.green, self.blue = h[14], h[15], h[16]
        if bpp not in (24, 32):
            raise Failed(f"window capture has {bpp} bits per pixel; expected 24 or 32")
        self.step = bpp // 8
        self.pixels = data[header + colours * 12:]

    def rgb(self, x, y):
        x = min(max(int(x), 0), self.width - 1)
        y = min(max(int(y), 0), self.height - 1)
        i = y * self.stride + x * self.step
        raw = self.pixels[i:i + self.step]
        v = int.from_bytes(raw, "big" if self.order == 1 else "little")

        def channel(mask):
            shift = (mask & -mask).bit_length() - 1
            return (v & mask) >> shift
        return channel(self.red), channel(self.green), channel(self.blue)

    def save_png(self, path):
        rows = bytearray()
        for y in range(self.height):
            rows.append(0)
            for x in range(self.width):
                rows.extend(self.rgb(x, y))
        write_png(path, self.width, self.height, bytes(rows))


def write_png(path, w, h, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


class Letterbox:
    """The layout fitted whole and centred in the window, the way the game maps taps."""

    def __init__(self, w, h):
        self.scale = min(w / LAYOUT_W, h / LAYOUT_H)
        self.ox = (w - LAYOUT_W * self.scale) / 2
        self.oy = (h - LAYOUT_H * self.scale) / 2

    def window(self, world):
        x, y = world
        return (x + 384) * self.scale + self.ox, (600 - y) * self.scale + self.oy


# ---- X ---------------------------------------------------------------------------------------

class Display:
    def __init__(self, work):
        for tool in ("Xvfb", "xdotool", "xwd"):
            if shutil.which(tool) is None:
                raise Skipped(f"{tool} is not installed (scripts/setup.sh --tests installs it)")
        read, write = os.pipe()
        # A small screen gives a small window: the game fits its window to the desktop.
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "640x800x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write,), stdout=open(os.path.join(work, "xvfb.log"), "wb"), stderr=subprocess.STDOUT)
        os.close(write)
        number = b""
        end = time.monotonic() + 15
        os.set_blocking(read, False)
        while not number.endswith(b"\n") and time.monotonic() < end and self.proc.poll() is None:
            try:
                number += os.read(read, 16)
            except BlockingIOError:
                time.sleep(0.05)
        os.close(read)
        if not number.strip().isdigit():
            self.close()
            raise Skipped("Xvfb could not start a display (see xvfb.log in the test's folder)")
        self.name = ":" + number.strip().decode()
        self.env = dict(os.environ, DISPLAY=self.name)
        self.env.pop("WAYLAND_DISPLAY", None)
        log(f"Xvfb on display {self.name}")

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()

    def run(self, *args, check=True):
        r = subprocess.run(list(args), env=self.env, capture_output=True, timeout=30)
        if check and r.returncode != 0:
            raise Failed(f"{' '.join(args)} failed: {r.stderr.decode(errors='replace').strip()}")
        return r.stdout.decode(errors="replace")

    def find_window(self, title):
        r = subprocess.run(["xdotool", "search", "--name", f"^{title}$"], env=self.env, capture_output=True, timeout=30)
        ids = r.stdout.split()
        return int(ids[0]) if ids else None

    def geometry(self, win):
        out = self.run("xdotool", "getwindowgeometry", "--shell", str(win))
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(values["WIDTH"]), int(values["HEIGHT"])

    def click(self, win, point):
        x, y = point
        self.run("xdotool", "mousemove", "--window", str(win), str(round(x)), str(round(y)), "click", "1")

    def capture(self, win):
        r = subprocess.run(["xwd", "-silent", "-id", str(win)], env=self.env, capture_output=True, timeout=30)
        if r.returncode != 0:
            raise Failed(f"xwd could not capture the window: {r.stderr.decode(errors='replace').strip()}")
        return Picture(r.stdout)

    def close_window(self, win):
        """What a window manager sends when the player clicks the close box."""
        lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        lib.XOpenDisplay.restype = ctypes.c_void_p
        lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        lib.XInternAtom.restype = ctypes.c_ulong
        lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        lib.XFlush.argtypes = [ctypes.c_void_p]
        lib.XCloseDisplay.argtypes = [ctypes.c_void_p]

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                        ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                        ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

        class Event(ctypes.Union):
            _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

        dpy = lib.XOpenDisplay(self.name.encode())
        if not dpy:
            raise Failed(f"cannot open display {self.name} to close the window")
        ev = Event()
        ev.xclient.type = 33  # ClientMessage
        ev.xclient.window = win
        ev.xclient.message_type = lib.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
        ev.xclient.format = 32
        ev.xclient.data[0] = lib.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
        lib.XSendEvent(dpy, win, 0, 0, ctypes.byref(ev))
        lib.XFlush(dpy)
        lib.XCloseDisplay(dpy)


# ---- what the screen shows ------------------------------------------------------------------

def samples(box, pic, centres):
    """Four points on each button, clear of its label."""
    out = []
    for cx, cy in centres:
        for dx in (-95, -80, 80, 95):
            out.append(pic.rgb(*box.window((cx + dx, cy))))
    return out


def uniform(colours, tolerance=30):
    """The colour that nearly all of `colours` share, or None."""
    median = tuple(sorted(c[k] for c in colours)[len(colours) // 2] for k in range(3))
    close = sum(1 for c in colours if max(abs(c[k] - median[k]) for k in range(3)) <= tolerance)
    return median if close >= 0.9 * len(colours) else None


def near(a, b, tolerance=30):
    return a is not None and b is not None and max(abs(a[k] - b[k]) for k in range(3)) <= tolerance


def reels_moving(display, win, box, seconds=0.3):
    def grid(pic):
        l, b, r, t = REELS
        return [pic.rgb(*box.window((l + (r - l) * i / 24, b + (t - b) * j / 12))) for i in range(25) for j in range(13)]
    a = grid(display.capture(win))
    time.sleep(seconds)
    b = grid(display.capture(win))
    changed = sum(1 for p, q in zip(a, b) if max(abs(p[k] - q[k]) for k in range(3)) > 40)
    return changed > len(a) // 10


def value_ink(pic, box, y):
    """Window pixels of the white digits in the history row at world height y."""
    x0, top = box.window((40, y + 18))
    x1, bottom = box.window((245, y - 18))
    return {(x, yy) for yy in range(int(top), int(bottom) + 1) for x in range(int(x0), int(x1) + 1)
            if min(pic.rgb(x, yy)) >= 200}


# ---- the files ------------------------------------------------------------------------------

def read_menu(data):
    path = os.path.join(data, "menu.json")
    try:
        text = open(path, "rb").read()
    except FileNotFoundError:
        return None
    try:
        doc = json.loads(text.decode("ascii"))
    except (UnicodeDecodeError, json.JSONDecodeError) as e:
        raise Failed(f"menu.json is not plain ASCII JSON ({e}): {text!r}")
    expect(list(doc) == MENU_FIELDS, f"menu.json members {list(doc)}; expected {MENU_FIELDS} in that order")
    expect(text == json.dumps(doc, separators=(",", ":")).encode(), f"menu.json is not compact: {text!r}")
    return doc


def read_info(data):
    path = os.path.join(data, "info.dat")
    try:
        text = open(path, "rb").read().decode("ascii")
    except FileNotFoundError:
        return None
    lines = text.split("\n")
    expect(len(lines) == 7 and lines[-1] == "", f"info.dat should be six lines, each ending in a newline: {text!r}")
    try:
        values = [int(v) for v in lines[:6]]
    except ValueError:
        raise Failed(f"info.dat holds something other than whole numbers: {text!r}")
    return dict(zip(["version", "bet", "bingo", "table", "gift", "next"], values))


# ---- the visit ------------------------------------------------------------------------------

def reference_history(display, coral, work, data, env, button, books=None):
    """The history panel with the same books, drawn by a second game in a window of the same size:
    the same font at the same scale, so its digits are the pixels the first window should show."""
    ref = os.path.join(work, "reference")
    os.makedirs(ref)
    shutil.copy(os.path.join(data, "info.dat"), ref)
    if books is None:
        shutil.copy(os.path.join(data, "menu.json"), ref)
    else:
        open(os.path.join(ref, "menu.json"), "w").write(json.dumps(books, separators=(",", ":")))
    layout = Letterbox(LAYOUT_W, LAYOUT_H)
    tap = lambda world: [round(v) for v in layout.window(world)]
    script = os.path.join(work, "history.json")
    json.dump([{"t": 1.0, "tap": tap(MENU)}, {"t": 1.5, "tap": tap(HISTORY)}], open(script, "w"))
    with open(os.path.join(work, "reference.log"), "wb") as out:
        game = subprocess.Popen([coral, "--scene", "Main", "--data-dir", ref, "--seed", "1", "--silent", "--input", script],
                                env=env, stdout=out, stderr=subprocess.STDOUT)
        try:
            win = wait_for("the reference window", lambda: game.poll() is None and display.find_window("Coral Reels"), 60)
            box = Letterbox(*display.geometry(win))
            wait_for("the reference history panel",
                     lambda: near(uniform(samples(box, display.capture(win), HISTORY_BUTTONS)), button), 60, step=0.3)
            time.sleep(0.5)
            pic = display.capture(win)
            pic.save_png(os.path.join(work, "history_reference.png"))
            display.close_window(win)
            game.wait(30)
        finally:
            if game.poll() is None:
                game.kill()
                game.wait()
    return pic


def visit(coral, work, seed):
    data = os.path.join(work, "data")
    os.makedirs(data)
    display = Display(work)
    game = None
    game_log = open(os.path.join(work, "coral.log"), "wb")
    try:
        env = dict(display.env, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy")
        # A fresh machine on the demo table, whose wins come often enough to count some in the run.
        game = subprocess.Popen([coral, "--data-dir", data, "--seed", str(seed), "--silent", "--table", "4"],
                                env=env, stdout=game_log, stderr=subprocess.STDOUT)
        win = wait_for("the game's window", lambda: game.poll() is None and display.find_window("Coral Reels"), 60)
        expect(game.poll() is None, "the game ended before its window came")
        w, h = display.geometry(win)
        box = Letterbox(w, h)
        log(f"window {win:#x}, {w}x{h}, layout scale {box.scale:.3f}")

        # The cabinet is up once its saves are on disk (a fresh machine writes both as it starts).
        wait_for("the cabinet (info.dat and menu.json)", lambda: read_info(data) and read_menu(data), 90)
        first = read_info(data)
        expect(first["gift"] == 0 and first["bet"] == BET, f"a new machine starts empty at bet {BET}: {first}")
        time.sleep(1.0)

        # Insert credit: each press adds one bet to the books at once.
        for n in range(1, INSERTIONS + 1):
            for attempt in range(3):
                display.click(win, box.window(INSERT))
                try:
                    wait_for(f"credit in = {n * BET}", lambda: read_menu(data)["m_nInfo1"] >= n * BET, 10)
                    break
                except Failed:
                    # Only the first press may have come before the cabinet took input.
                    expect(n == 1 and read_menu(data)["m_nInfo1"] == 0, "an insertion press was lost")
            expect(read_menu(data)["m_nInfo1"] == n * BET, f"credit in {read_menu(data)['m_nInfo1']} after {n} presses")
            time.sleep(0.3)
        log(f"inserted {INSERTIONS * BET}")

        display.click(win, box.window(START))
        wait_for("the reels to spin after start", lambda: reels_moving(display, win, box), 15, step=0.1)
        started = time.monotonic()
        log("automatic play is on")
        time.sleep(PLAY_SECONDS)
        display.click(win, box.window(STOP))
        log("stop pressed")

        # The menu opens only on a machine at rest: pressing it until it opens is waiting for idle.
        button = None
        end = time.monotonic() + 120
        while button is None:
            expect(time.monotonic() < end, "the service menu did not open within 120 s of stop")
            expect(game.poll() is None, "the game ended while waiting for the machine to come to rest")
            display.click(win, box.window(MENU))
            # A slow frame must not pass for a refused press: pressing again would close the menu.
            seen = time.monotonic() + 3.0
            while button is None and time.monotonic() < seen:
                time.sleep(0.3)
                button = uniform(samples(box, display.capture(win), MENU_BUTTONS))
        played = time.monotonic() - started
        log(f"the machine is at rest and the menu is open, {played:.1f} s after start")
        expect(not reels_moving(display, win, box), "the reels move behind an open menu")

        before = read_menu(data)
        expect(before["m_nInfo3"] == 0 and before["m_nInfo4"] == 0, f"nothing is paid out yet: {before}")
        display.click(win, box.window(PAY_OUT))
        time.sleep(0.5)
        expect(read_menu(data)["m_nInfo3"] == 0, "the pay-out waits for its confirmation")
        display.click(win, box.window(PAY_OUT_YES))
        paid = wait_for("the pay-out in menu.json",
                        lambda: (lambda m: m if m["m_nInfo3"] > 0 else None)(read_menu(data)), 10)
        info = read_info(data)
        credit_in, winnings, credit_out, gift_out = paid["m_nInfo1"], paid["m_nInfo2"], paid["m_nInfo3"], paid["m_nInfo4"]
        log(f"paid out: credit in {credit_in}, winnings {winnings}, credit out {credit_out}, gift out {gift_out}")
        expect(credit_in == INSERTIONS * BET, f"credit in {credit_in}; {INSERTIONS * BET} were inserted")
        # At bet 100 a spin takes one unit of credit; a spin takes well over a second.
        spins = credit_in - credit_out
        expect(1 <= spins <= played, f"{spins} spins in {played:.0f} s of play (credit out {credit_out})")
        expect(winnings == before["m_nInfo2"], f"winnings moved during the pay-out: {before} -> {paid}")
        expect(gift_out == winnings, f"gift paid out {gift_out}; the machine started empty and won {winnings}")
        expect(info["gift"] == 0, f"the gift is 0 on disk after the pay-out: {info}")

        # The history panel shows the books.
        display.click(win, box.window(HISTORY))
        wait_for("the history panel", lambda: near(uniform(samples(box, display.capture(win), HISTORY_BUTTONS)), button), 15)
        time.sleep(0.3)
        pic = display.capture(win)
        pic.save_png(os.path.join(work, "history_window.png"))
        expect(all(near(c, button) for c in samples(box, pic, HISTORY_BUTTONS)),
               "the history panel's buttons are not on the screen")
        expect(not near(uniform(samples(box, pic, MENU_BUTTONS[2:8])), button), "the menu's buttons are still on the screen")
        shown = [value_ink(pic, box, y) for y in HISTORY_ROWS_Y]
        expect(read_menu(data) == paid, "opening the history changed the books")

        # Quit as a player does: close the window. The game saves and ends by itself.
        display.close_window(win)
        try:
            code = game.wait(30)
        except subprocess.TimeoutExpired:
            raise Failed("the game did not end within 30 s of its window being closed")
        expect(code == 0, f"the game ended with exit code {code} after its window was closed")
        log("the window is closed and the game has ended")

        last_menu, last_info = read_menu(data), read_info(data)
        expect(last_menu == paid, f"menu.json changed at quit: {paid} -> {last_menu}")
        expect(last_menu["m_nVolume"] == 100 and last_menu["m_nRotate"] == 0, f"settings changed: {last_menu}")
        expect(last_info["gift"] == 0, f"the gift is 0 at quit: {last_info}")
        for key, want in (("version", first["version"]), ("bet", BET), ("table", 3), ("next", -1)):
            expect(last_info[key] == want, f"info.dat {key} is {last_info[key]}; expected {want}: {last_info}")
        expect(last_info["bingo"] >= 0, f"info.dat bingo is negative: {last_info}")
        log(f"info.dat {last_info}; menu.json {last_menu}")

        # The same books drawn by the game in a second window: the digits must be the same pixels.
        reference = reference_history(display, coral, work, data, env, button)
        expected = [value_ink(reference, box, y) for y in HISTORY_ROWS_Y]
        names = ["credit in", "winnings", "credit paid out", "gift paid out"]
        overlaps = []
        for name, value, got, want in zip(names, [credit_in, winnings, credit_out, gift_out], shown, expected):
            expect(want, f"the reference window shows no {name}")
            overlap = len(got & want) / len(got | want)
            overlaps.append(f"{overlap:.2f}")
            expect(overlap >= MATCH, f"the window's {name} is not the game's own picture of {value} "
                                     f"(overlap {overlap:.2f} of the white pixels; history_window.png, history_reference.png)")
        log(f"the history panel showed the totals of menu.json (digit pixels in common: {', '.join(overlaps)})")
    finally:
        if game is not None and game.poll() is None:
            game.kill()
            game.wait()
        game_log.close()
        display.close()
    for name in ("coral.log", "reference.log"):
        path = os.path.join(work, name)
        report = open(path, "rb").read().decode(errors="replace") if os.path.exists(path) else ""
        expect("ERROR: AddressSanitizer" not in report and "runtime error:" not in report,
               f"the game reported a fault in {name}:\n{report[-3000:]}")
    return credit_in, winnings, credit_out, gift_out, spins


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--coral", required=True, help="the game program")
    parser.add_argument("--work", help="folder for the run's files (default: a new temporary folder, removed on success)")
    parser.add_argument("--seed", type=int, default=11)
    args = parser.parse_args()
    work = args.work or tempfile.mkdtemp(prefix="coral-e2e-")
    if args.work:
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
    try:
        figures = visit(os.path.abspath(args.coral), work, args.seed)
    except Skipped as e:
        print(f"SKIPPED: {e}")
        return SKIP
    except Failed as e:
        print(f"FAILED: {e}\n(the run's files are in {work})")
        return 1
    print("credit in %d, winnings %d, credit out %d, gift out %d, %d spins" % figures)
    print(f"passed in {time.monotonic() - T0:.0f} s")
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
