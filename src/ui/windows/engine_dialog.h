// "Engine wählen ...": the program's own engine or a UCI engine of the machine, with the engine's
// name, author and options; the choice and the values are kept between runs.
#pragma once

namespace zf::ui {

struct Desktop;

void ChooseEngineCommand(Desktop& d);

}  // namespace zf::ui
