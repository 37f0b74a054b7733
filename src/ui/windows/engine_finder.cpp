/*
 * Builds the dialog's list of candidates. The own engine is always first, then the offers come in
 * a fixed order: the UCI front end beside the program or in the build tree, each known engine name
 * in each system folder, every configured program, then every added one. An offer is kept only if
 * it is an executable file whose canonical path was not offered before. A link and its target, or
 * an engine both configured and added, therefore appear once, with the arguments of the first
 * offer.
 */
#include "ui/windows/engine_finder.h"

#include "ui/state/engine_choice.h"

#include <QFileInfo>

#include <algorithm>

namespace zf::ui {
namespace {

// UCI engines Debian packages, and what makes each speak UCI.
struct KnownEngine {
  const char* File;
  std::vector<std::string> Arguments;
};
// The arguments each file is started with; an empty list starts it with none.
const KnownEngine Known[] = {
    {"stockfish", {}}, {"gnuchess", {"--uci"}}, {"glaurung", {}}, {"toga2", {}}, {"fruit", {}},
};
const char* const SystemFolders[] = {"/usr/games", "/usr/local/games", "/usr/bin", "/usr/local/bin"};

bool Executable(const std::string& path) {
  const QFileInfo f(QString::fromStdString(path));
  return f.isFile() && f.isExecutable();
}

std::string Canonical(const std::string& path) {
  const QString c = QFileInfo(QString::fromStdString(path)).canonicalFilePath();
  // canonicalFilePath is empty when the path cannot be resolved; the path then counts as given.
  return c.isEmpty() ? path : c.toStdString();
}

std::string FileName(const std::string& path) { return QFileInfo(QString::fromStdString(path)).fileName().toStdString(); }

}  // namespace

std::vector<EngineCandidate> FindEngines(const EngineState& engines, const std::string& programFolder) {
  // Row 0, on which FillList falls back.
  std::vector<EngineCandidate> found{{"", {}, "Zanderfeld (eigene Engine)"}};
  std::vector<std::string> seen;
  auto offer = [&](const std::string& path, const std::vector<std::string>& arguments) {
    if (!Executable(path)) return;
    const std::string canonical = Canonical(path);
    if (std::find(seen.begin(), seen.end(), canonical) != seen.end()) return;
    seen.push_back(canonical);
    found.push_back({path, arguments, FileName(path) + "  (" + path + ")"});
  };
  // Our own UCI front end: beside the installed program, or in the build tree's engine folder.
  for (const char* relative : {"/zanderfeld-engine", "/../engine/zanderfeld-engine"})
    offer(QFileInfo(QString::fromStdString(programFolder + relative)).absoluteFilePath().toStdString(), {});
  for (const KnownEngine& k : Known)
    for (const char* folder : SystemFolders) offer(std::string(folder) + "/" + k.File, k.Arguments);
  // Configured engines keep their stored arguments.
  for (const EngineChoice& c : engines.Configured) offer(c.Program, c.Arguments);
  for (const std::string& added : engines.Added) offer(added, {});
  return found;
}

}  // namespace zf::ui
