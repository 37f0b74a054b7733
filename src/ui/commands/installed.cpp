/*
 * Finds the installed layout from the program's folder and prepares the user's data folder from
 * it.
 */
#include "ui/commands/installed.h"

#include <filesystem>
#include <system_error>

namespace zf::ui {

namespace fs = std::filesystem;

InstalledPaths FindInstalledPaths(const std::string& programFolder, const std::string& userDataHome) {
  InstalledPaths paths;
  const fs::path bin(programFolder);
  const fs::path book = bin / ZF_INSTALLED_BOOK;
  const fs::path viewer = bin / ZF_INSTALLED_VIEWER;
  std::error_code error;
  // Without a regular book file, the installation counts as absent and every path stays empty. The
  // viewer is not checked, and a failed canonicalisation leaves its path empty.
  if (!fs::is_regular_file(book, error)) return paths;
  paths.Installed = true;
  paths.DefaultBook = fs::weakly_canonical(book, error).string();
  paths.Viewer = fs::weakly_canonical(viewer, error).string();
  paths.UserFolder = (fs::path(userDataHome) / "zanderfeld").string();
  return paths;
}

bool PrepareUserFolder(const InstalledPaths& paths, std::string* error) {
  std::error_code e;
  const fs::path folder(paths.UserFolder);
  // Creates the user folder as well; folders that already exist are no error.
  fs::create_directories(folder / "fertig", e);
  // The book is copied only when no "buch" exists yet, and only if the folders were made. On
  // failure, error must point somewhere, since it is written through.
  if (!e && !fs::exists(folder / "buch", e)) fs::copy_file(paths.DefaultBook, folder / "buch", e);
  if (e) *error = e.message();
  return !e;
}

}  // namespace zf::ui
