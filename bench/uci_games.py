#!/usr/bin/env python3
"""Plays timed games between two UCI engines and reports losses on time.

The runner keeps both clocks itself: the time from "go" to "bestmove" is taken off the mover's
clock, then the increment is added; a clock below zero is a loss on time. No rules are known
here: a game ends on "bestmove (none)" / "0000", on a loss on time, or after --max-plies.

Usage: uci_games.py --ours CMD --peer CMD [--ours-dir DIR] [--peer-option NAME=VALUE]...
                    [--games 4] [--base-ms 1000] [--inc-ms 100] [--max-plies 160]
"""
import argparse
import os
import select
import shlex
import subprocess
import sys
import time


class Engine:
    def __init__(self, cmd, cwd=None, options=()):
        self.name = cmd
        self.p = subprocess.Popen(shlex.split(cmd), cwd=cwd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.pending = b""  # bytes read but not yet split into lines
        self.send("uci")
        self.info = self.wait_for("uciok", 30)[:-1]
        for option in options:
            name, value = option.split("=", 1)
            self.send("setoption name %s value %s" % (name, value))

    def send(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def wait_for(self, word, seconds):
        """Lines up to and including the first that starts with word; None on time-out or exit."""
        lines = []
        deadline = time.monotonic() + seconds
        fd = self.p.stdout.fileno()
        while True:
            while b"\n" in self.pending:
                raw, self.pending = self.pending.split(b"\n", 1)
                line = raw.decode(errors="replace").strip()
                lines.append(line)
                if line.startswith(word):
                    return lines
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                return None
            chunk = os.read(fd, 65536)
            if not chunk:
                return None
            self.pending += chunk

    def ready(self):
        self.send("isready")
        return self.wait_for("readyok", 30) is not None

    def close(self):
        try:
            self.send("quit")
            self.p.wait(timeout=3)
        except (BrokenPipeError, subprocess.TimeoutExpired):
            self.p.kill()


def play(white, black, base_ms, inc_ms, max_plies):
    """One game; returns (result text, list of (side, ply, ms used, ms left before))."""
    engines = [white, black]
    clock = [float(base_ms), float(base_ms)]
    moves = []
    log = []
    for e in engines:
        e.send("ucinewgame")
        e.ready()
    while len(moves) < max_plies:
        side = len(moves) % 2
        e = engines[side]
        e.send("position startpos" + (" moves " + " ".join(moves) if moves else ""))
        e.send("go wtime %d btime %d winc %d binc %d" % (max(clock[0], 1), max(clock[1], 1), inc_ms, inc_ms))
        start = time.monotonic()
        lines = e.wait_for("bestmove", clock[side] / 1000 + 10)
        used = (time.monotonic() - start) * 1000
        log.append((side, len(moves), used, clock[side]))
        clock[side] -= used
        if lines is None:
            return ("0-1" if side == 0 else "1-0") + " (no answer)", log
        if clock[side] < 0:
            return ("0-1" if side == 0 else "1-0") + " (time)", log
        clock[side] += inc_ms
        move = lines[-1].split()[1] if len(lines[-1].split()) > 1 else "(none)"
        if move in ("(none)", "0000"):
            return "game over at ply %d (mate or stalemate)" % len(moves), log
        moves.append(move)
    return "unfinished after %d plies" % max_plies, log


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--ours", required=True)
    ap.add_argument("--ours-dir")
    ap.add_argument("--peer", required=True)
    ap.add_argument("--peer-option", action="append", default=[])
    ap.add_argument("--games", type=int, default=4)
    ap.add_argument("--base-ms", type=int, default=1000)
    ap.add_argument("--inc-ms", type=int, default=100)
    ap.add_argument("--max-plies", type=int, default=160)
    ap.add_argument("--movetime", type=int, default=10,
                    help="first time 'go movetime N' from the start and after 1.e4, before the games")
    args = ap.parse_args()

    started = time.monotonic()
    ours = Engine(args.ours, cwd=args.ours_dir)
    ours.ready()
    print("ours: %s (uci and isready took %.0f ms)" % (" / ".join(l for l in ours.info if l.startswith("info string")),
                                                       (time.monotonic() - started) * 1000))
    for position in ("position startpos", "position startpos moves e2e4", "position startpos moves e2e4 e7e5"):
        ours.send(position)
        ours.send("go movetime %d" % args.movetime)
        t0 = time.monotonic()
        ours.wait_for("bestmove", 60)
        print("ours: %s, go movetime %d: %.0f ms" % (position, args.movetime, (time.monotonic() - t0) * 1000))
    peer = Engine(args.peer, options=args.peer_option)
    ours_losses_on_time = 0
    for g in range(args.games):
        ours_white = g % 2 == 0
        white, black = (ours, peer) if ours_white else (peer, ours)
        result, log = play(white, black, args.base_ms, args.inc_ms, args.max_plies)
        our_side = 0 if ours_white else 1
        mine = [(ply, used, left) for side, ply, used, left in log if side == our_side]
        book = [used for ply, used, left in mine if ply < 20]
        later = [used for ply, used, left in mine if ply >= 20]
        lost_on_time = "(time)" in result or "(no answer)" in result
        loser_is_ours = lost_on_time and ((result.startswith("0-1")) == ours_white)
        ours_losses_on_time += loser_is_ours
        print("game %d, ours %s: %s%s" % (g + 1, "white" if ours_white else "black", result,
                                         " -- OURS LOST ON TIME" if loser_is_ours else ""))
        print("  our moves %d; first move %.0f ms; book phase (half-move < 20) max %.0f ms; later max %.0f ms"
              % (len(mine), mine[0][1] if mine else 0, max(book, default=0), max(later, default=0)))
        if loser_is_ours:
            ply, used, left = mine[-1]
            print("  the losing move: half-move %d, %.0f ms used with %.0f ms on the clock" % (ply, used, left))
    ours.close()
    peer.close()
    print("losses on time of ours: %d of %d games" % (ours_losses_on_time, args.games))
    return 0


if __name__ == "__main__":
    sys.exit(main())
