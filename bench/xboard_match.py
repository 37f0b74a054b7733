#!/usr/bin/env python3
"""A scored match of our UCI engine against an xboard (CECP, protocol 2) engine such as fairymax.

Every opening line is played twice, once with each colour. Our engine gets "go movetime N"; the
xboard engine gets a clock ("level 40 ..." and "time"/"otim" before each move) that it spends at
about the same rate; the average time each side took per move is printed, so the two can be
compared. The rules are kept here with the help of a second process of our engine, the referee:
its "perft 1" lists the legal moves and its "d" gives the FEN, from which this script decides
mate or stalemate, the 50-move rule, threefold repetition and bare kings. A game still running
after --max-plies is a draw. A move not in the referee's list loses the game.

Our engine's depth per move is the deepest "info depth" it printed for that move; the average of
those over the match is reported beside the score.

Usage: xboard_match.py --ours ENGINE --peer "/usr/games/fairymax" [--referee ENGINE]
                       [--movetime-ms 100] [--peer-clock-cs 200] [--max-plies 160] [--lines N]
"""
import argparse
import os
import re
import sys
import tempfile
import time

from uci_games import Engine

# Short opening lines, each played with both colours.
OPENINGS = [
    "e2e4 e7e5 g1f3 b8c6", "e2e4 c7c5 g1f3 d7d6", "e2e4 e7e6 d2d4 d7d5", "e2e4 c7c6 d2d4 d7d5",
    "d2d4 d7d5 c2c4 e7e6", "d2d4 g8f6 c2c4 g7g6", "d2d4 g8f6 c2c4 e7e6", "c2c4 e7e5 b1c3 g8f6",
    "g1f3 d7d5 g2g3 g8f6", "e2e4 d7d5 e4d5 d8d5", "e2e4 g8f6 e4e5 f6d5", "e2e4 d7d6 d2d4 g8f6",
    "d2d4 d7d5 c2c4 d5c4", "d2d4 f7f5 g2g3 g8f6", "e2e4 e7e5 f2f4 e5f4", "e2e4 e7e5 g1f3 g8f6",
    "e2e4 c7c5 b1c3 b8c6", "c2c4 c7c5 g1f3 g8f6", "d2d4 d7d5 g1f3 g8f6", "e2e4 g7g6 d2d4 f8g7",
    "b2b3 e7e5 c1b2 b8c6", "e2e4 e7e5 f1c4 g8f6", "d2d4 g8f6 c1g5 e7e6", "e2e4 c7c5 c2c3 g8f6",
]

MOVE = re.compile(r"^([a-h][1-8][a-h][1-8][qrbn]?): \d+$")


class Referee(Engine):
    """Our engine asked about positions only: the legal moves and the FEN."""

    def position(self, moves):
        self.send("position startpos" + (" moves " + " ".join(moves) if moves else ""))

    def legal_moves(self, moves):
        self.position(moves)
        self.send("perft 1")
        lines = self.wait_for("info string perft", 30) or []
        return {m.group(1) for m in map(MOVE.match, lines) if m}

    def fen(self, moves):
        self.position(moves)
        self.send("d")
        lines = self.wait_for("Fen:", 30) or ["Fen: "]
        return lines[-1][len("Fen: "):]


def squares(fen):
    """{(file, rank): piece letter} of the FEN's placement field."""
    board = {}
    for r, row in enumerate(fen.split()[0].split("/")):
        f = 0
        for ch in row:
            if ch.isdigit():
                f += int(ch)
            else:
                board[(f, 7 - r)] = ch
                f += 1
    return board


def in_check(fen):
    board = squares(fen)
    white = fen.split()[1] == "w"
    king = next((s for s, p in board.items() if p == ("K" if white else "k")), None)
    if king is None:
        return False
    enemy = str.lower if white else str.upper

    def at(f, r):
        return board.get((f, r)) if 0 <= f < 8 and 0 <= r < 8 else None

    kf, kr = king
    ahead = 1 if white else -1
    if enemy("P") in (at(kf - 1, kr + ahead), at(kf + 1, kr + ahead)):
        return True
    for df, dr in ((1, 2), (2, 1), (-1, 2), (-2, 1), (1, -2), (2, -1), (-1, -2), (-2, -1)):
        if at(kf + df, kr + dr) == enemy("N"):
            return True
    for df in (-1, 0, 1):
        for dr in (-1, 0, 1):
            if (df or dr) and at(kf + df, kr + dr) == enemy("K"):
                return True
    for df, dr in ((1, 0), (-1, 0), (0, 1), (0, -1), (1, 1), (1, -1), (-1, 1), (-1, -1)):
        f, r = kf + df, kr + dr
        while 0 <= f < 8 and 0 <= r < 8 and (f, r) not in board:
            f, r = f + df, r + dr
        slider = enemy("R") if df == 0 or dr == 0 else enemy("B")
        if at(f, r) in (slider, enemy("Q")):
            return True
    return False


def bare(fen):
    """No side can mate: kings, and at most one knight or bishop on the board."""
    rest = [p for p in squares(fen).values() if p not in "Kk"]
    return len(rest) == 0 or (len(rest) == 1 and rest[0] in "NBnb")


class Xboard(Engine):
    """An engine spoken to in protocol 2. Moves are sent in force mode; "go" makes it move."""

    def __init__(self, cmd):  # pylint: disable=super-init-not-called
        import shlex
        import subprocess
        self.name = cmd
        self.p = subprocess.Popen(shlex.split(cmd), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.pending = b""
        self.send("xboard")
        self.send("protover 2")
        features = self.wait_for("feature done=1", 10) or []
        self.usermove = any("usermove=1" in line for line in features)
        self.send("post")

    def new_game(self, clock_cs):
        self.send("new")
        self.send("easy")
        self.send("force")
        self.send("level 40 0:%02d 0" % max(1, clock_cs // 100))
        self.clock_cs = clock_cs
        self.sent = 0

    def play(self, moves, seconds):
        """Its move after `moves`; 'resign' or None (no answer) otherwise."""
        self.send("force")
        for m in moves[self.sent:]:
            self.send(("usermove " if self.usermove else "") + m)
        self.sent = len(moves)
        self.send("time %d" % self.clock_cs)
        self.send("otim %d" % self.clock_cs)
        self.send("go")
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            lines = self.wait_for("", deadline - time.monotonic())
            if not lines:
                return None
            words = lines[-1].split()
            if words[:1] == ["move"] and len(words) > 1:
                self.send("force")
                return words[1]
            if words[:1] == ["resign"]:
                return "resign"
        return None


def our_move(engine, moves, movetime):
    """(move, deepest depth printed) of our engine."""
    engine.send("position startpos" + (" moves " + " ".join(moves) if moves else ""))
    engine.send("go movetime %d" % movetime)
    lines = engine.wait_for("bestmove", movetime / 1000 + 10)
    if lines is None:
        return None, 0
    depths = [int(l.split()[2]) for l in lines if l.startswith("info depth ")]
    words = lines[-1].split()
    return (words[1] if len(words) > 1 else "(none)"), max(depths, default=0)


def play_game(opening, ours_white, ours, peer, referee, args, stats):
    """Result from our side: 1, 0.5 or 0, and the reason."""
    moves = opening.split()
    seen = {}
    ours.send("ucinewgame")
    ours.ready()
    peer.new_game(args.peer_clock_cs)
    while True:
        legal = referee.legal_moves(moves)
        fen = referee.fen(moves)
        white_to_move = fen.split()[1] == "w"
        ours_to_move = white_to_move == ours_white
        if not legal:
            if in_check(fen):
                return (0.0 if ours_to_move else 1.0), "mate"
            return 0.5, "stalemate"
        if int(fen.split()[4]) >= 100:
            return 0.5, "50 moves"
        key = " ".join(fen.split()[:4])
        seen[key] = seen.get(key, 0) + 1
        if seen[key] >= 3:
            return 0.5, "repetition"
        if bare(fen):
            return 0.5, "bare kings"
        if len(moves) >= args.max_plies:
            return 0.5, "max plies"
        start = time.monotonic()
        if ours_to_move:
            move, depth = our_move(ours, moves, args.movetime_ms)
            stats["our_ms"].append((time.monotonic() - start) * 1000)
            stats["depths"].append(depth)
        else:
            move = peer.play(moves, 30)
            stats["peer_ms"].append((time.monotonic() - start) * 1000)
            if move == "resign":
                return 1.0, "resigns"
        if move not in legal:
            return (0.0 if ours_to_move else 1.0), "illegal move %s" % move
        moves.append(move)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--ours", required=True)
    ap.add_argument("--peer", default="/usr/games/fairymax")
    ap.add_argument("--referee", help="the engine that knows the rules (default: --ours)")
    ap.add_argument("--movetime-ms", type=int, default=100)
    ap.add_argument("--peer-clock-cs", type=int, default=200, help="its clock before each move, 40 moves")
    ap.add_argument("--max-plies", type=int, default=160)
    ap.add_argument("--lines", type=int, default=len(OPENINGS), help="opening lines used, each twice")
    args = ap.parse_args()
    args.ours = os.path.abspath(args.ours)
    args.referee = os.path.abspath(args.referee or args.ours)

    workdir = tempfile.mkdtemp()  # no opening book of ours there
    ours = Engine(args.ours, cwd=workdir, options=["OwnBook=false"])
    ours.ready()
    referee = Referee(args.referee, cwd=workdir)
    peer = Xboard(args.peer)
    for opening in OPENINGS:
        for n in range(1, len(opening.split()) + 1):
            assert opening.split()[n - 1] in referee.legal_moves(opening.split()[:n - 1]), opening
    stats = {"our_ms": [], "peer_ms": [], "depths": []}
    score = 0.0
    games = 0
    for opening in OPENINGS[:args.lines]:
        for ours_white in (True, False):
            result, why = play_game(opening, ours_white, ours, peer, referee, args, stats)
            score += result
            games += 1
            print("game %2d  %-22s ours %s: %s (%s)" % (games, opening, "white" if ours_white else "black",
                                                      {1.0: "won", 0.5: "draw", 0.0: "lost"}[result], why))
            sys.stdout.flush()
    for e in (ours, referee, peer):
        e.close()
    avg = lambda xs: sum(xs) / len(xs) if xs else 0
    print("score of ours: %.1f / %d (%.1f%%)" % (score, games, 100 * score / games))
    print("our average depth: %.2f over %d moves" % (avg(stats["depths"]), len(stats["depths"])))
    print("average time per move: ours %.0f ms, peer %.0f ms" % (avg(stats["our_ms"]), avg(stats["peer_ms"])))
    os.rmdir(workdir) if not os.listdir(workdir) else None
    return 0


if __name__ == "__main__":
    sys.exit(main())
