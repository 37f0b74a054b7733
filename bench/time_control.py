#!/usr/bin/env python3
"""Games at a fast time control against a peer engine, clocks kept as a chess GUI keeps them: the
time from sending "go" to reading "bestmove" is taken off the mover's clock, then the increment is
added. Reports losses on time and the least time any of our moves left on the clock.

Usage: time_control.py ENGINE [GAMES] [BASE_MS] [INC_MS] [OPPONENT]
  ENGINE runs in its own folder, so it finds the "buch" beside it. Defaults: 10 games, 1000 + 100 ms,
  stockfish at skill level 0.
"""
import os
import shutil
import subprocess
import sys
import time


class Uci:
    def __init__(self, cmd, cwd=None):
        self.p = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                  text=True, bufsize=1, cwd=cwd)

    def send(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def wait_for(self, prefix):
        while True:
            line = self.p.stdout.readline()
            if not line:
                raise RuntimeError("engine ended")
            if line.startswith(prefix):
                return line.split()

    def quit(self):
        try:
            self.send("quit")
            self.p.wait(timeout=3)
        except Exception:
            self.p.kill()


def main():
    engine = os.path.abspath(sys.argv[1])
    games = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    base = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
    inc = int(sys.argv[4]) if len(sys.argv) > 4 else 100
    opponent = sys.argv[5] if len(sys.argv) > 5 else (shutil.which("stockfish") or "/usr/games/stockfish")
    ours = Uci([engine], cwd=os.path.dirname(engine) + "/../..")
    theirs = Uci([opponent])
    for e in (ours, theirs):
        e.send("uci")
        e.wait_for("uciok")
    theirs.send("setoption name Skill Level value 0")
    losses, moves_made, least_left, results = 0, 0, base, {}
    for game in range(games):
        ours_white = game % 2 == 0
        clocks = [base, base]
        moves = []
        for e in (ours, theirs):
            e.send("ucinewgame")
        outcome = "200 half-moves"
        for ply in range(200):
            side = ply % 2
            mover = ours if (side == 0) == ours_white else theirs
            mover.send("position startpos" + (" moves " + " ".join(moves) if moves else ""))
            mover.send("isready")
            mover.wait_for("readyok")
            start = time.monotonic()
            mover.send("go wtime %d btime %d winc %d binc %d" % (clocks[0], clocks[1], inc, inc))
            best = mover.wait_for("bestmove")
            clocks[side] -= int((time.monotonic() - start) * 1000)
            if clocks[side] < 0:
                outcome = ("zanderfeld" if mover is ours else "opponent") + " lost on time"
                losses += mover is ours
                break
            if mover is ours:
                moves_made += 1
                least_left = min(least_left, clocks[side])
            clocks[side] += inc
            if len(best) < 2 or best[1] in ("0000", "(none)"):
                outcome = "game over"
                break
            moves.append(best[1])
        results[outcome] = results.get(outcome, 0) + 1
        print("game %d (%s white): %s after %d half-moves" % (game + 1, "zanderfeld" if ours_white else "opponent",
                                                              outcome, len(moves)), flush=True)
    ours.quit()
    theirs.quit()
    print("%d games at %d+%d ms: %d lost on time by zanderfeld in %d of its moves; least clock left after a move: %d ms"
          % (games, base, inc, losses, moves_made, least_left))
    print(results)


if __name__ == "__main__":
    main()
