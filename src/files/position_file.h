#pragma once
// Position files: 64 square codes (a1, b1, ..., h8) and the side to move, one decimal number a
// line, each line ended by CR LF.

#include <string>

#include "board/position.h"

namespace zf {

// Texts of the save and load commands' message boxes (title "Information").
inline constexpr const char* PositionFileCannotOpen = "Konnte Datei nicht Öffnen !";
inline constexpr const char* PositionFileExists = "Datei existiert bereits, überschreiben ?";
inline constexpr const char* PositionFileNotSaved = "Stellung wurde nicht gespeichert !!";
inline constexpr const char* PositionFileSaved = "Stellung wurde erfolgreich gespeichert !!";

// The file text of the position on the board.
std::string PositionFileText(const Position& pos);

// Writes the file, replacing an existing one only once the new text is completely on disk.
bool SavePositionFile(const std::string& path, const Position& pos, std::string* error);

// The code stored for a value read from a file: older codes (101, 502, 903, 16004, 325, 326 and
// their negatives) become today's; other values stay as they are.
int TranslatePositionCode(int value);

struct PositionFileData {
  int Squares[64] = {};  // a1, b1, ..., h8
  int SideToMove = 0;
  // The squares on a board of 144 cells.
  void ToBoard(int* board) const;
};

// Reads and checks the file: every square a known piece code, the side 0 or 1, a position that
// can be played (one king each, ...). A missing last line means white to move.
bool ReadPositionFile(const std::string& path, PositionFileData* data, std::string* error);

// Loads the file as a new game. Castling rights are granted where king and rook stand at home;
// there is no en passant square. On error the position stays as it was.
bool LoadPositionFile(const std::string& path, Position& pos, std::string* error);

}  // namespace zf
