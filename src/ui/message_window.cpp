#include "ui/message_window.h"

#include "ui/desktop.h"

#include <string>

namespace zf::ui {

void ShowMessage(Desktop& d, std::string_view text) { d.Ui.MessageBox("Info", std::string(text)); }

}  // namespace zf::ui
