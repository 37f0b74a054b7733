#!/usr/bin/env python3
"""The 3D viewer under xvfb-run (Mesa's software renderer), at each window size: the time from a
board update arriving to its first frame on the screen and to the frame where the move has
settled after its slide, and the frames per second while the move slides.
Usage: bench/viewer.py [VIEWER] [MOVES] [--size WxH ...]
  (VIEWER defaults to build/play/3d-gfx/divuvu-3d-i; sizes default to 900x780, the viewer's
  own, and 1600x1000)"""
import os, re, statistics, subprocess, sys, tempfile, threading, time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
args = sys.argv[1:]
sizes = []
while "--size" in args:
    i = args.index("--size")
    sizes.append(args[i + 1])
    del args[i:i + 2]
sizes = sizes or ["900x780", "1600x1000"]
viewer = args[0] if args else os.path.join(root, "build/play/3d-gfx/divuvu-3d-i")
moves = int(args[1]) if len(args) > 1 else 20

def start_cells():
    cells = [1] * 144
    back = [12, 15, 16, 13, 14, 16, 15, 12]
    for f in range(8):
        cells[26 + f], cells[38 + f] = back[f], 11
        for r in range(2, 6):
            cells[26 + r * 12 + f] = 0
        cells[98 + f], cells[110 + f] = -11, -back[f]
    return cells

def run(size):
    # Its own settings folder: the remembered place of a user's viewer plays no part.
    config = tempfile.mkdtemp(prefix="viewer-bench-")
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", ZF_VIEWER_FPS="1", XDG_CONFIG_HOME=config)
    p = subprocess.Popen(["xvfb-run", "-a", "-s", "-screen 0 1920x1200x24", viewer, "--size", size], env=env,
                         stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, bufsize=1)
    shown, settled, fps, quality = [], [], [], []
    def read_errors():
        for line in p.stderr:
            if m := re.search(r"board on screen ([\d.]+) ms", line):
                shown.append(float(m.group(1)))
            if m := re.search(r"board settled on screen ([\d.]+) ms", line):
                settled.append(float(m.group(1)))
            if m := re.search(r"(\d+) frames in (\d+) ms", line):
                fps.append(int(m.group(1)) * 1000.0 / int(m.group(2)))
            if m := re.search(r"quality (\S+)", line):
                quality.append(m.group(1))
    reader = threading.Thread(target=read_errors, daemon=True)
    reader.start()

    def send(line):
        p.stdin.write(line + "\n")
        p.stdin.flush()

    def wait_ok():
        while (line := p.stdout.readline()) and line.strip() != "ok":
            pass
        if not line:
            sys.exit("the viewer ended")

    cells = start_cells()
    for c in cells:
        send(str(c))
    # The white knight jumps g1-f3 and back, each time as a board update to animate. Each move's
    # figures are the lines that came after it was sent, so a lost line cannot shift the rest.
    move_shown, move_settled, move_fps = [], [], []
    deadline = time.time() + 20
    while not settled and p.poll() is None and time.time() < deadline:  # the start position first
        time.sleep(0.05)
    for i in range(moves):
        frm, to = (32, 55) if i % 2 == 0 else (55, 32)
        cells[to], cells[frm] = cells[frm], 0
        data = [" ".join(str(c) for c in cells[26:118]) + " ", str(frm), str(to), "0", "0"]
        wait_ok()
        counts = len(shown), len(settled), len(fps)
        send("brett_neu")
        for d in data:
            p.stdout.readline()
            send(d)
        deadline = time.time() + 20
        while (len(fps) <= counts[2] or len(settled) <= counts[1]) and p.poll() is None and time.time() < deadline:
            time.sleep(0.05)
        for figures, seen, count in ((move_shown, shown, counts[0]), (move_settled, settled, counts[1]), (move_fps, fps, counts[2])):
            if len(seen) > count:
                figures.append(seen[count])
    p.stdin.close()
    p.wait(timeout=30)
    reader.join(timeout=5)
    shown, settled, fps = move_shown, move_settled, move_fps
    if not shown or not settled or not fps:
        sys.exit("no measurements: is xvfb-run installed and the viewer built?")
    print(f"window {size}: board update to its first frame on screen: median {statistics.median(shown):.1f} ms, "
          f"max {max(shown):.1f} ms ({len(shown)} boards)")
    print(f"window {size}: board update to the move settled on screen: median {statistics.median(settled):.1f} ms, "
          f"max {max(settled):.1f} ms ({len(settled)} boards)")
    print(f"window {size}: frames per second while a move slides: median {statistics.median(fps):.0f}, "
          f"min {min(fps):.0f} ({len(fps)} moves)")
    if quality:
        print(f"window {size}: quality steps: {' '.join(quality)}")

for size in sizes:
    run(size)
