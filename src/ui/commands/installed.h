// The program as installed (cmake --install, the Debian package): its default book and 3D viewer
// in the installation, the user's own book and "fertig" in the user's data folder.
#pragma once

#include <string>

namespace zf::ui {

struct InstalledPaths {
  bool Installed = false;   // false: started from a build folder, everything in the start folder
  std::string UserFolder;   // "buch", "fertig" and files without a path
  std::string Viewer;       // the 3D viewer program
  std::string DefaultBook;  // copied into the user's folder at the first start
};

// Looks for the installation beside the program's own folder (bin/ → share/zanderfeld, libexec).
InstalledPaths FindInstalledPaths(const std::string& programFolder, const std::string& userDataHome);
// The user's folder made ready: created with "fertig", the default book copied once (a book
// already there is the user's and stays). False with a reason when it cannot be made.
bool PrepareUserFolder(const InstalledPaths& paths, std::string* error);

}  // namespace zf::ui
