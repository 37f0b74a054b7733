// The game: every way a game begins, the entered move, the computer's turn, the hint, the steps
// back and forward, and its end. Every path that changes the game goes through here.
#pragma once

#include "board/types.h"

namespace zf::ui {

struct Desktop;

// The rights a new game's first position keeps instead of the granted ones: from a FEN.
struct FirstPositionRights {
  int CastleLost[4] = {};      // 1: that castling right is gone
  int DoubleStepFrom = 0;      // the pawn double step that led to it (en passant), 0: none
  int DoubleStepTo = 0;
};

// Clears the game and search state for the position on the board (every castling right granted
// unless `rights` says otherwise), draws it and makes it the game's first position.
void NewGameSetup(Desktop& d, const FirstPositionRights* rights = nullptr);
// "Neue Partie": the initial position, fresh clocks, no headings.
void NewGame(Desktop& d);

// Draws the board as it stands, without sliding the last move.
void DrawStatically(Desktop& d);
// Draws the board with the suggested move from -> to marked by the frame trail, then the game's
// last move is the last move again.
void DrawMarkedMove(Desktop& d, int from, int to);
void Flip(Desktop& d);

// The loop's head: the game ply, and a completed square pair cut to its last square.
void LoopHead(Desktop& d);

// A completed square pair in ClickInput: tried as a move, played when legal.
void MoveAttempt(Desktop& d);
// A legal move of the side to move, entered by the user (clicked or typed; a promotion with its
// piece): played, recorded, shown, the end of the game looked for, then the computer's turn.
void PlayEnteredMove(Desktop& d, const Move& m);
// The computer moves for the side to move (nothing in two-player mode or once the game ended), by
// the chosen engine.
void ComputersTurn(Desktop& d);
// "Hilfe": the suggested move marked on the board, after this long a search by either engine.
constexpr int HintTimeMs = 1000;
void Hint(Desktop& d);
// The endless analysis, when it is due, until an input ends it.
bool AnalysisDue(const Desktop& d);
void RunAnalysis(Desktop& d);
// The same by the program's own engine, whichever is chosen: it takes over from an external
// engine that fails.
void OwnComputersTurn(Desktop& d);
void OwnHint(Desktop& d);

// The drawing's from and to squares are also what the move generation reads for en passant: after
// a drawing of something else they name the game's last move again.
void RestoreLastMove(Desktop& d);
// One half-move back, or with toStart all the way to the record's start ("|<<"): the position
// before it comes back exactly, castling rights and halfmove clock included; an ended game is
// open again.
void TakeBackMove(Desktop& d, bool toStart = false);
// One half-move forward, or with toEnd all the way to the record's end (">>|").
void ForwardMove(Desktop& d, bool toEnd = false);

// "Fehler" beside the board for a clicked pair that is no move, and its removal.
void ShowError(Desktop& d, const char* text);
void ClearError(Desktop& d);

}  // namespace zf::ui
