// The texts of the search information line. Built only at the root, into reused buffers.
#include <charconv>
#include <cstdlib>

#include "search/search.h"

namespace zf {

namespace {

// Writes v in decimal with std::to_chars into a stack buffer, with no temporary string. The 24
// characters hold any int64_t, which needs at most 20 with its sign, so the conversion has room
// and result.ptr marks the end of the digits.
void AppendInt(std::string& s, int64_t v) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  s.append(buffer, result.ptr);
}

// v / 10^decimals with that many decimals, the sign in front even when the whole part is 0.
void AppendFixed(std::string& s, int64_t v, int decimals) {
  // scale is 10 to the power decimals: 100 for two decimals, 1000 for three.
  int64_t scale = 1;
  for (int k = 0; k < decimals; ++k) scale *= 10;
  if (v < 0) s += '-';
  const int64_t a = v < 0 ? -v : v;
  AppendInt(s, a / scale);
  s += '.';
  const int64_t fraction = a % scale;
  // Writes the leading zeros of the fraction, which to_chars leaves out. With scale 1000 and
  // fraction 7, two zeros come before the 7, giving ".007". With scale 100 and fraction 0, one
  // zero comes before AppendInt's own 0, giving ".00". For -120 with two decimals, the result is
  // "-1.20".
  for (int64_t d = scale / 10; d > 1 && fraction < d; d /= 10) s += '0';
  AppendInt(s, fraction);
}

void AppendSquare(std::string& s, int square) { s += SquareName(square); }

}  // namespace

std::string PawnsText(int score) {
  std::string s;
  AppendFixed(s, score, 2);
  return s;
}

std::string SecondsText(int ms) {
  std::string s;
  AppendFixed(s, ms, 3);
  return s;
}

// The start both headers share: depth, selective depth, a move and the root move count.
void Search::BeginHeader(int from, int to) {
  // Header_ is cleared, not rebuilt, so its capacity is kept from call to call. Depths are shown
  // one lower than they are counted, the same shift PvBlock's Depth and SelDepth take.
  std::string& h = Header_;
  h.clear();
  h += "Tiefe-> ";
  AppendInt(h, Pos.SearchDepth - 1);
  h += '/';
  AppendInt(h, SelDepth - 1);
  h += "    ###    ";
  AppendSquare(h, from);
  h += '-';
  AppendSquare(h, to);
  h += "  (";
  AppendInt(h, RootMoveCounter);
  h += '/';
  AppendInt(h, Pos.PlyMoveCount[2]);
  h += ")     ###    Kn.-> ";
  AppendInt(h, NodeCount);
}

void Search::ShowProgress() {
  // Shows the root move of ply 2 that is being searched now, while ShowSummary names Pos.MoveFrom
  // and Pos.MoveTo.
  BeginHeader(Pos.PlyFrom[2], Pos.PlyTo[2]);
  Header_ += "    ###";
  Ui->SetSearchHeader(Header_);
}

void Search::ShowSummary() {
  BeginHeader(Pos.MoveFrom, Pos.MoveTo);
  Header_ += "  [ Kn./sec-> ";
  AppendInt(Header_, KnodesPerSecond);
  Header_ += "k ]    ###";
  Ui->SetSearchHeader(Header_);
}

void Search::ShowPv(int score, bool lowerBound) {
  Position& p = Pos;
  const PvRow& row = PvTable[2];
  std::string& line = LineText_;
  line.clear();
  // The number written before each move starts from GameIndex / 2 and grows by one for each move
  // of the line.
  int m = p.Game.GameIndex / 2;
  int k = 2;
  // The text stops at the first move slot with From 0, or after element 20, so it holds at most 19
  // moves.
  for (; k <= 20 && row.From[k] != 0; ++k) {
    ++m;
    AppendInt(line, m);
    line += ".) ";
    AppendSquare(line, row.From[k]);
    line += row.Captured[k] == 0 ? '-' : 'x';
    AppendSquare(line, row.To[k]);
    switch (row.Kind[k]) {
      case KindPromoteQueen: line += "-D"; break;
      case KindPromoteRook: line += "-T"; break;
      case KindPromoteBishop: line += "-L"; break;
      case KindPromoteKnight: line += "-S"; break;
      default: break;
    }
    line += "    ";
  }
  // After the loop, k is one past the last move written. With moves in elements 2 to 5, k ends at
  // 6 and PvLength is 5, the range KeptMove reads.
  p.PvLength = k - 1;
  if (Alpha > MateRange || Beta < -MateRange) line += "++";

  std::string& s = ScoreText_;
  s.clear();
  s += "Tiefe ";
  AppendInt(s, p.SearchDepth - 1);
  s += "       Bewertung-> ";
  // A score of 15995 reads "Matt in 5" (MateScore - score). A score of -15995 also reads "Matt in
  // 5", since score + MateScore is 5.
  if (score > MateRange) {
    s += "Matt in ";
    AppendInt(s, MateScore - score);
  } else if (score < -MateRange) {
    s += "Matt in ";
    AppendInt(s, score + MateScore);
  } else {
    AppendFixed(s, score, 2);
  }
  s += "     Zeit->";
  AppendFixed(s, Elapsed, 3);
  s += " sec.";

  PvBlock block;
  block.Dashes = Dashes_;
  block.LineText = line;
  block.ScoreText = s;
  constexpr int Green = 0x00BB00, Red = 0xCC0000;
  // Scores are white-positive, so gain measures the score against RootEval from the side to move's
  // view. A gain of more than 80 paints the line green, and a loss of more than 80 paints it red;
  // otherwise LineColour stays -1.
  const int gain = p.SideToMove == White ? score - RootEval : RootEval - score;
  if (gain > 80) block.LineColour = Green;
  if (gain < -80) block.LineColour = Red;
  block.ScoreColour = 0x009999;
  block.Depth = p.SearchDepth - 1;
  block.SelDepth = SelDepth - 1;
  block.Nodes = NodeCount;
  block.ElapsedMs = Elapsed;
  block.Score = score;
  block.LowerBound = lowerBound;
  // Copies the PvLength - 1 moves from elements 2 to PvLength, the same moves the text shows.
  for (int k = 0; k < p.PvLength - 1; ++k) block.Line.push_back({row.From[k + 2], row.To[k + 2], row.Kind[k + 2]});
  Ui->AddPvBlock(block);
}

}  // namespace zf
