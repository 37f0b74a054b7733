#!/usr/bin/env python3
"""Generate data/openings.pgn from the opening lines in tools/opening_lines.txt.

Each non-comment line of the input has the form

    Event name | 1. e4 e5 2. Nf3 Nc6 ...

The moves are written in SAN.  Every move is checked against the legal
moves reported by an external UCI engine (default /usr/games/stockfish,
"go perft 1"), and the SAN written to the PGN is regenerated from the
engine's FEN and check information, so the output is canonical
(disambiguation, capture marks, + and #).  Any illegal or ambiguous
token, a line outside 10..16 half-moves, a repeated line or a non-ASCII
event name aborts the run with a message; nothing is written then.

Every game gets the result 1/2-1/2: the book lets a side choose a move
when some game through it is a win or a draw for that side, so drawn
games keep every move of every line choosable for both colours.

Usage: tools/make_openings.py [--engine PATH] [--in FILE] [--out FILE]
"""
import argparse
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


class Engine:
    def __init__(self, path):
        self.p = subprocess.Popen([path], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, text=True, bufsize=1)
        self.send("uci")
        self.read_until("uciok")

    def send(self, s):
        self.p.stdin.write(s + "\n")
        self.p.stdin.flush()

    def read_until(self, token):
        out = []
        while True:
            line = self.p.stdout.readline()
            if not line:
                raise RuntimeError("engine exited")
            line = line.rstrip("\n")
            if line.strip() == token:
                return out
            out.append(line)

    def query(self, moves):
        """Return (fen, in_check, legal_moves) for startpos + moves."""
        pos = "position startpos" + (" moves " + " ".join(moves) if moves else "")
        self.send(pos)
        # perft runs in the engine's search thread: wait for its summary
        # before asking for the board, so the outputs do not interleave.
        self.send("go perft 1")
        lines = []
        while True:
            line = self.p.stdout.readline()
            if not line:
                raise RuntimeError("engine exited")
            lines.append(line.rstrip("\n"))
            if line.startswith("Nodes searched"):
                break
        self.send("d")
        self.send("isready")
        lines += self.read_until("readyok")
        legal, fen, checkers = [], None, ""
        for l in lines:
            m = re.match(r"^([a-h][1-8][a-h][1-8][qrbn]?): \d+$", l)
            if m:
                legal.append(m.group(1))
            elif l.startswith("Fen: "):
                fen = l[5:].strip()
            elif l.startswith("Checkers:"):
                checkers = l[len("Checkers:"):].strip()
        return fen, bool(checkers), legal

    def close(self):
        self.send("quit")
        self.p.wait()


def board_from_fen(fen):
    placement = fen.split()[0]
    board = {}
    for r, row in enumerate(placement.split("/")):
        rank = 8 - r
        f = 0
        for ch in row:
            if ch.isdigit():
                f += int(ch)
            else:
                board["abcdefgh"[f] + str(rank)] = ch
                f += 1
    return board


def base_san(board, uci, legal):
    frm, to, promo = uci[0:2], uci[2:4], uci[4:]
    piece = board[frm]
    kind = piece.upper()
    capture = to in board
    if kind == "K" and frm[0] == "e" and to[0] in "gc" and frm[1] == to[1]:
        return "O-O" if to[0] == "g" else "O-O-O"
    if kind == "P":
        s = ""
        if frm[0] != to[0]:
            s = frm[0] + "x"  # includes en passant
        s += to
        if promo:
            s += "=" + promo.upper()
        return s
    others = [m[0:2] for m in legal
              if m[2:4] == to and m[0:2] != frm and board[m[0:2]] == piece]
    dis = ""
    if others:
        if all(o[0] != frm[0] for o in others):
            dis = frm[0]
        elif all(o[1] != frm[1] for o in others):
            dis = frm[1]
        else:
            dis = frm
    return kind + dis + ("x" if capture else "") + to


def tokens(movetext):
    out = []
    for t in movetext.split():
        t = re.sub(r"^\d+\.(\.\.)?", "", t)
        if t:
            out.append(t)
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--engine", default="/usr/games/stockfish")
    ap.add_argument("--in", dest="inp", default=os.path.join(HERE, "opening_lines.txt"))
    ap.add_argument("--out", default=os.path.join(ROOT, "data", "openings.pgn"))
    ap.add_argument("--min", type=int, default=10)
    ap.add_argument("--max", type=int, default=16)
    args = ap.parse_args()

    entries = []
    with open(args.inp) as f:
        for n, raw in enumerate(f, 1):
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            if "|" not in line:
                sys.exit(f"{args.inp}:{n}: missing '|'")
            event, moves = (x.strip() for x in line.split("|", 1))
            if not event.isascii() or '"' in event or "\\" in event:
                sys.exit(f"{args.inp}:{n}: event name must be plain ASCII without quotes")
            entries.append((n, event, tokens(moves)))

    eng = Engine(args.engine)
    games = []
    seen = {}
    errors = 0
    for n, event, toks in entries:
        played, sans = [], []
        fen, _, legal = eng.query(played)
        ok = True
        for i, tok in enumerate(toks):
            want = tok.rstrip("+#")
            board = board_from_fen(fen)
            matches = [m for m in legal if base_san(board, m, legal) == want]
            if len(matches) != 1:
                print(f"line {n} ({event}): ply {i + 1} '{tok}' "
                      f"{'illegal' if not matches else 'ambiguous'}; legal: "
                      + " ".join(sorted(base_san(board, m, legal) for m in legal)),
                      file=sys.stderr)
                ok = False
                break
            played.append(matches[0])
            fen, check, legal = eng.query(played)
            san = want + (("#" if not legal else "+") if check else "")
            if san != tok:
                print(f"line {n}: ply {i + 1} written '{tok}', canonical '{san}'",
                      file=sys.stderr)
            sans.append(san)
        if not ok:
            errors += 1
            continue
        if not (args.min <= len(sans) <= args.max):
            print(f"line {n} ({event}): {len(sans)} half-moves", file=sys.stderr)
            errors += 1
            continue
        key = " ".join(played)
        if key in seen:
            print(f"line {n} ({event}): duplicate of line {seen[key]}", file=sys.stderr)
            errors += 1
            continue
        seen[key] = n
        games.append((event, sans))
    eng.close()
    if errors:
        sys.exit(f"{errors} bad line(s); nothing written")

    result = "1/2-1/2"
    with open(args.out, "w") as f:
        for event, sans in games:
            f.write(f'[Event "{event}"]\n[Site "?"]\n[Date "????.??.??"]\n'
                    f'[Round "?"]\n[White "?"]\n[Black "?"]\n[Result "{result}"]\n\n')
            parts = []
            for i, s in enumerate(sans):
                if i % 2 == 0:
                    parts.append(f"{i // 2 + 1}. {s}")
                else:
                    parts.append(s)
            parts.append(result)
            # wrap movetext at 79 columns
            line, out = "", []
            for p in parts:
                if line and len(line) + 1 + len(p) > 79:
                    out.append(line)
                    line = p
                else:
                    line = p if not line else line + " " + p
            out.append(line)
            f.write("\n".join(out) + "\n\n")
    plies = [len(s) for _, s in games]
    print(f"{len(games)} games, half-moves {min(plies)}..{max(plies)}, written to {args.out}")


if __name__ == "__main__":
    main()
