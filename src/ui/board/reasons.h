// The core and the files say why something failed in English (the command-line tools show that);
// the desktop program says it in German, and never echoes raw bytes of a file into a message.
#pragma once

#include <string>

namespace zf::ui {

// The reason in German; a text the table does not know is kept, cut to what is printable.
std::string GermanReason(const std::string& english);

}  // namespace zf::ui
