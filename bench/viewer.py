#!/usr/bin/env python3
"""The 3D viewer under xvfb-run (Mesa's software renderer): the time from a board update arriving
to its first drawn frame, and the frames per second while the last move slides.
Usage: bench/viewer.py [VIEWER] [MOVES]  (VIEWER defaults to build/play/3d-gfx/divuvu-3d-i)"""
import os, re, statistics, subprocess, sys, threading

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
viewer = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build/play/3d-gfx/divuvu-3d-i")
moves = int(sys.argv[2]) if len(sys.argv) > 2 else 20

def start_cells():
    cells = [1] * 144
    back = [12, 15, 16, 13, 14, 16, 15, 12]
    for f in range(8):
        cells[26 + f], cells[38 + f] = back[f], 11
        for r in range(2, 6):
            cells[26 + r * 12 + f] = 0
        cells[98 + f], cells[110 + f] = -11, -back[f]
    return cells

env = dict(os.environ, QT_QPA_PLATFORM="xcb", ZF_VIEWER_FPS="1")
p = subprocess.Popen(["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", viewer], env=env,
                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, bufsize=1)
drawn, fps = [], []
def read_errors():
    for line in p.stderr:
        if m := re.search(r"board drawn ([\d.]+) ms", line):
            drawn.append(float(m.group(1)))
        if m := re.search(r"(\d+) frames in (\d+) ms", line):
            fps.append(int(m.group(1)) * 1000.0 / int(m.group(2)))
reader = threading.Thread(target=read_errors, daemon=True)
reader.start()

def send(line):
    p.stdin.write(line + "\n")
    p.stdin.flush()

def wait_ok():
    while (line := p.stdout.readline()) and line.strip() != "ok":
        if not line:
            sys.exit("the viewer ended")

cells = start_cells()
for c in cells:
    send(str(c))
# The white knight jumps g1-f3 and back, each time as a board update to animate.
for i in range(moves):
    frm, to = (32, 55) if i % 2 == 0 else (55, 32)
    cells[to], cells[frm] = cells[frm], 0
    data = [" ".join(str(c) for c in cells[26:118]) + " ", str(frm), str(to), "0", "0"]
    wait_ok()
    send("brett_neu")
    for d in data:
        p.stdout.readline()
        send(d)
    while len(fps) <= i and p.poll() is None:
        threading.Event().wait(0.05)
p.stdin.close()
p.wait(timeout=30)
reader.join(timeout=5)
if not drawn or not fps:
    sys.exit("no measurements: is xvfb-run installed and the viewer built?")
print(f"board update to drawn frame: median {statistics.median(drawn):.1f} ms, max {max(drawn):.1f} ms ({len(drawn)} boards)")
print(f"frames per second while a move slides: median {statistics.median(fps):.0f}, min {min(fps):.0f} ({len(fps)} moves)")
