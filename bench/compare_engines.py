#!/usr/bin/env python3
"""Nodes per second of zanderfeld-engine, fairymax and phalanx on the bench positions.

Each engine thinks the same fixed time on every position; the figure is all nodes over all
time. Usage: compare_engines.py ENGINE [SECONDS_PER_POSITION]
"""
import re
import shutil
import subprocess
import sys
import time


def run(cmd, lines, wait, end_pattern):
    """Feeds lines to a program and returns its output once end_pattern shows (or on time-out)."""
    p = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, bufsize=1)
    for line in lines:
        p.stdin.write(line + "\n")
    p.stdin.flush()
    out = []
    deadline = time.time() + wait
    while time.time() < deadline:
        line = p.stdout.readline()
        if not line:
            break
        out.append(line.rstrip("\n"))
        if re.match(end_pattern, line):
            break
    try:
        p.stdin.write("quit\n")
        p.stdin.flush()
    except BrokenPipeError:
        pass
    try:
        p.wait(timeout=2)
    except subprocess.TimeoutExpired:
        p.kill()
    return out


def ours(engine, fen, seconds):
    out = run([engine], ["setoption name OwnBook value false", "position fen " + fen, "go movetime %d" % (seconds * 1000)],
              seconds + 10, r"bestmove")
    for line in reversed(out):
        m = re.match(r"info nodes (\d+) time (\d+)", line)
        if m:
            return int(m.group(1)), int(m.group(2)) / 1000.0
    return 0, 0.0


def xboard_post(out):
    """Nodes and seconds of the last thinking line: ply score centiseconds nodes pv."""
    for line in reversed(out):
        m = re.match(r"\s*(\d+)\s+(-?\d+)\s+(\d+)\s+(\d+)\s", line + " ")
        if m:
            return int(m.group(4)), int(m.group(3)) / 100.0
    return 0, 0.0


def fen_to_edit(fen):
    """Fairymax takes positions only through the old edit mode."""
    board, side = fen.split()[0], fen.split()[1]
    white, black = [], []
    for r, row in enumerate(board.split("/")):
        f = 0
        for ch in row:
            if ch.isdigit():
                f += int(ch)
                continue
            square = "abcdefgh"[f] + str(8 - r)
            (white if ch.isupper() else black).append(ch.upper() + square)
            f += 1
    cmds = ["new", "force"]
    if side == "b":
        cmds.append("a2a3")  # the edit keeps the side to move
    return cmds + ["edit", "#"] + white + ["c"] + black + ["."]


def fairymax(fen, seconds):
    lines = ["xboard", "protover 2"] + fen_to_edit(fen) + ["post", "st %d" % seconds, "go"]
    return xboard_post(run(["/usr/games/fairymax"], lines, seconds + 10, r"move "))


def phalanx(fen, seconds):
    lines = ["xboard", "protover 2", "new", "force", "setboard " + fen, "post", "st %d" % seconds, "go"]
    return xboard_post(run(["/usr/games/phalanx", "-b-", "-l-"], lines, seconds + 10, r"move "))


def main():
    engine = sys.argv[1]
    seconds = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    fens = [l for l in subprocess.run([engine], input="bench positions\nquit\n", capture_output=True,
                                      text=True).stdout.splitlines() if "/" in l]
    players = [("zanderfeld-engine", lambda fen: ours(engine, fen, seconds))]
    for name, path, fn in (("fairymax", "/usr/games/fairymax", fairymax), ("phalanx", "/usr/games/phalanx", phalanx)):
        if shutil.which(path):
            players.append((name, lambda fen, fn=fn: fn(fen, seconds)))
        else:
            print("%s not installed (apt-get install %s)" % (name, name))
    print("%d positions, %d s each" % (len(fens), seconds))
    for name, play in players:
        nodes = secs = 0
        for fen in fens:
            n, t = play(fen)
            nodes += n
            secs += t
        print("%-18s nodes %10d  seconds %6.2f  nodes/second %9d" % (name, nodes, secs, nodes / secs if secs else 0))


if __name__ == "__main__":
    main()
