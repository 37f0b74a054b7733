/*
 * Carries out the Datei menu's load and save through file requesters. LoadFileCommand checks that
 * the chosen file opens. It sends a path containing ".pgn" to the PGN list and otherwise loads the
 * file into the game position, resetting the clocks and starting a new game only on success.
 * SavePositionCommand asks before overwriting an existing file and reports either success or the
 * reason for failure.
 */
#include "ui/windows/position_files.h"

#include "files/position_file.h"
#include "ui/board/reasons.h"
#include "ui/game/clocks.h"
#include "ui/state/desktop.h"
#include "ui/game/game.h"
#include "ui/windows/pgn_list.h"

#include <fstream>

namespace zf::ui {
namespace {

constexpr const char* InfoTitle = "Information";
constexpr const char* LoadPattern = "Stellungen (*.txt);;PGN-Dateien (*.pgn);;Alle Dateien (*)";
constexpr const char* SavePattern = "Stellungen (*.txt);;Alle Dateien (*)";

// A cancelled requester gives an empty path, which counts as unreadable, so LoadFileCommand shows
// the cannot-open message.
bool Readable(const std::string& path) { return !path.empty() && std::ifstream(path).is_open(); }

void LoadPosition(Desktop& d, const std::string& path) {
  std::string error;
  // A file that holds no playable position (no kings, unknown codes) would derail the search.
  if (!LoadPositionFile(path, *d.Pos, &error)) {
    d.Ui.MessageBox(InfoTitle, std::string("Stellung nicht geladen: ") + GermanReason(error));
    return;
  }
  // The clocks are reset before NewGameSetup; a failed load changes neither.
  ResetClocks(d);
  NewGameSetup(d);
}

}  // namespace

void LoadFileCommand(Desktop& d) {
  const std::string path = d.Ui.FileRequester(FileKind::Open, "Datei Laden", "", LoadPattern);
  d.State.ClickInput.clear();
  if (!Readable(path)) {
    d.Ui.MessageBox(InfoTitle, PositionFileCannotOpen);
    return;
  }
  // The test looks for ".pgn" anywhere in the path, case as written.
  if (path.find(".pgn") != std::string::npos) {
    OpenPgnFile(d, path);
    return;
  }
  LoadPosition(d, path);
}

void SavePositionCommand(Desktop& d) {
  const std::string path = d.Ui.FileRequester(FileKind::Save, "Datei Speichern", "", SavePattern);
  if (path.empty()) return;
  // Whether the file exists is judged by whether it opens for reading; a No to overwriting ends
  // with the not-saved message.
  if (Readable(path) && !d.Ui.MessageBox(InfoTitle, PositionFileExists, MessageKind::YesNo)) {
    d.Ui.MessageBox(InfoTitle, PositionFileNotSaved);
    return;
  }
  std::string error;
  if (!SavePositionFile(path, *d.Pos, &error)) {
    // Saying nothing would let the user believe the position is kept.
    d.Ui.MessageBox(InfoTitle, std::string(PositionFileNotSaved) + "\n" + GermanReason(error));
    return;
  }
  d.Ui.MessageBox(InfoTitle, PositionFileSaved);
}

}  // namespace zf::ui
