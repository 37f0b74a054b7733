/*
 * Runs the engine-choice dialog as a modal loop inside ChooseEngineCommand. Build lays out the
 * widgets and FillList fills the list from FindEngines; the dialog's buttons, list selection and
 * Escape only post gadget events to EngineWindow, and the loop acts on them. ShowSelected starts
 * the selected external engine through ProbeEngine and builds one option widget per UCI option,
 * seeded from the values kept for that program. Accept reads the widgets back in the order of
 * Options(), stores them with Configure, makes the choice current, stops the running external
 * engine and saves the settings. EngineDialog holds the state these steps share for one opening of
 * the dialog.
 */
#include "ui/windows/engine_dialog.h"

#include "ui/game/external_engine.h"
#include "ui/link/uci_engine.h"
#include "ui/state/desktop.h"
#include "ui/windows/engine_finder.h"
#include "ui/windows/engine_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace zf::ui {
namespace {

// The loop in ChooseEngineCommand tells the dialog's events from the main window's by this id.
constexpr int EngineWindow = SecondWindow;
// Used both for the window and for the body widget's geometry in Build, so the two stay the same
// size.
constexpr int DialogWidth = 680, DialogHeight = 460;
constexpr const char* OwnEngineText = "Die eigene Engine des Programms. Ihre Einstellungen stehen im Menü "
                                      "\"Einstellungen\".";

// The open dialog: its widgets, the engines it offers and the one it started to ask.
struct EngineDialog {
  QListWidget* List = nullptr;
  QLabel* Name = nullptr;
  QLabel* Author = nullptr;
  QLabel* Program = nullptr;
  QLabel* Status = nullptr;
  QWidget* OptionsPane = nullptr;
  QFormLayout* Options = nullptr;
  std::vector<EngineCandidate> Candidates;
  // Reset on every new selection and when the dialog closes; Accept takes a non-null Probed as
  // proof that the external engine answered.
  std::shared_ptr<UciEngine> Probed;  // the selected external engine, answered "uciok"
  std::string ProbeFailure;           // why the selected one could not be asked
  // Accept reads option i from widget i, so this must stay in step with Probed->Options(), button
  // options included.
  std::vector<QWidget*> OptionWidgets;  // one per option of Probed, in its order
};

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Qt slots only queue an event here; ChooseEngineCommand's loop reads it and does the work.
void Post(Desktop& d, int gadget) { d.Ui.PostEvent({EventKind::Gadget, EngineWindow, gadget}); }

QPushButton* Button(Desktop& d, QWidget* parent, const char* text, int gadget, const char* name) {
  auto* b = new QPushButton(QString::fromUtf8(text), parent);
  b->setObjectName(name);
  QObject::connect(b, &QPushButton::clicked, [&d, gadget] { Post(d, gadget); });
  return b;
}

QLabel* ValueLabel(QWidget* parent, const char* name) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  // Selectable so the program path or a failure message can be copied.
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  l->setWordWrap(true);
  return l;
}

// A two-column grid: the list spans rows 0 and 1 on the left, the name, author, program and status
// form sits top right, the scrollable option form below it takes the spare space (column 1 and row
// 1 stretch), and the button row spans both columns at the bottom.
void Build(Desktop& d, EngineDialog& g) {
  Platform& ui = d.Ui;
  ui.OpenWindow(EngineWindow, "Engine wählen", 0, 0, DialogWidth, DialogHeight, Centred | StayOnTop);
  QWidget* client = ui.ClientArea(EngineWindow);
  auto* body = new QWidget(client);
  body->setObjectName("engineDialog");
  body->setGeometry(0, 0, DialogWidth, DialogHeight);
  auto* grid = new QGridLayout(body);

  g.List = new QListWidget(body);
  g.List->setObjectName("engineList");
  g.List->setAccessibleName("Engines");
  g.List->setMinimumWidth(250);
  // FillList blocks this signal while it rebuilds the list, so its callers run ShowSelected
  // themselves afterwards.
  QObject::connect(g.List, &QListWidget::currentRowChanged, [&d](int) { Post(d, EngineListGadget); });
  grid->addWidget(g.List, 0, 0, 2, 1);

  auto* about = new QFormLayout;
  g.Name = ValueLabel(body, "engineName");
  g.Author = ValueLabel(body, "engineAuthor");
  g.Program = ValueLabel(body, "engineProgram");
  about->addRow("Name:", g.Name);
  about->addRow("Autor:", g.Author);
  about->addRow("Programm:", g.Program);
  g.Status = ValueLabel(body, "engineStatus");
  about->addRow(g.Status);
  grid->addLayout(about, 0, 1);

  auto* scroll = new QScrollArea(body);
  scroll->setObjectName("engineOptions");
  scroll->setWidgetResizable(true);
  // Created without a parent; setWidget hands it to the scroll area.
  g.OptionsPane = new QWidget;
  g.Options = new QFormLayout(g.OptionsPane);
  scroll->setWidget(g.OptionsPane);
  grid->addWidget(scroll, 1, 1);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(1, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button(d, body, "Engine hinzufügen ...", EngineAddButton, "engineAdd"));
  buttons->addStretch();
  QPushButton* ok = Button(d, body, "OK", EngineOkButton, "engineOk");
  // Enter presses OK.
  ok->setDefault(true);
  buttons->addWidget(ok);
  buttons->addWidget(Button(d, body, "Abbrechen", EngineCancelButton, "engineCancel"));
  grid->addLayout(buttons, 2, 0, 1, 2);
  // Escape posts the same event as "Abbrechen".
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), body);
  QObject::connect(escape, &QShortcut::activated, [&d] { Post(d, EngineCancelButton); });
  body->show();
}

// Falls back to the engine's own default when the program was never configured or this option was
// never stored: an engine kept with Hash at 64 shows 64, an option it did not have before shows
// o.Default.
std::string StoredValue(const Desktop& d, const std::string& program, const UciOption& o) {
  const EngineChoice* c = ConfiguredEngine(d.Engines, program);
  return c ? OptionValue(*c, o.Name, o.Default) : o.Default;
}

QWidget* OptionWidget(EngineDialog& g, const UciOption& o, const std::string& value) {
  QWidget* w = nullptr;
  switch (o.Type) {
    case UciOption::Kind::Spin: {
      auto* spin = new QSpinBox(g.OptionsPane);
      spin->setRange(o.Min, o.Max);
      // atoi gives 0 for text that is no number; the clamp keeps the shown value in the engine's
      // range, e.g. a stored 4096 with Max 1024 shows 1024.
      spin->setValue(std::clamp(std::atoi(value.c_str()), o.Min, o.Max));
      w = spin;
      break;
    }
    case UciOption::Kind::Check: {
      auto* check = new QCheckBox(g.OptionsPane);
      // Only the exact text "true" checks the box, the same text ValueOf writes.
      check->setChecked(value == "true");
      w = check;
      break;
    }
    case UciOption::Kind::Combo: {
      auto* combo = new QComboBox(g.OptionsPane);
      for (const std::string& choice : o.Choices) combo->addItem(Q(choice));
      // A stored value that is not among the choices leaves the first choice selected.
      combo->setCurrentText(Q(value));
      w = combo;
      break;
    }
    case UciOption::Kind::String:
      w = new QLineEdit(Q(value), g.OptionsPane);
      break;
    case UciOption::Kind::Button: {
      auto* button = new QPushButton(Q(o.Name), g.OptionsPane);
      // A button acts at once on the engine being asked.
      QObject::connect(button, &QPushButton::clicked, [&g, o] {
        // Sent with an empty value and not kept: Accept skips button options. Probed is checked
        // because a new selection resets it.
        if (g.Probed) g.Probed->Send(SetOptionCommand(o, ""));
      });
      w = button;
      break;
    }
  }
  w->setObjectName(Q("option:" + o.Name));
  w->setAccessibleName(Q(o.Name));
  return w;
}

// The casts hold because widget i was made by OptionWidget from option i, which has the same type.
std::string ValueOf(const UciOption& o, QWidget* w) {
  switch (o.Type) {
    case UciOption::Kind::Spin: return std::to_string(static_cast<QSpinBox*>(w)->value());
    case UciOption::Kind::Check: return static_cast<QCheckBox*>(w)->isChecked() ? "true" : "false";
    case UciOption::Kind::Combo: return static_cast<QComboBox*>(w)->currentText().toStdString();
    case UciOption::Kind::String: return static_cast<QLineEdit*>(w)->text().toStdString();
    case UciOption::Kind::Button: return "";
  }
  return "";
}

// removeRow deletes the row's label and widget, so the pointers left in OptionWidgets are dropped
// as well.
void ClearOptions(EngineDialog& g) {
  while (g.Options->rowCount() > 0) g.Options->removeRow(0);
  g.OptionWidgets.clear();
}

// The selected engine asked for its name, author and options (the program's own needs no asking).
void ShowSelected(Desktop& d, EngineDialog& g) {
  // Cleared first, so that the own engine, a failed start or an empty list leaves no earlier
  // engine for Accept to take.
  ClearOptions(g);
  g.Probed.reset();
  g.ProbeFailure.clear();
  const int row = g.List->currentRow();
  if (row < 0) return;
  const EngineCandidate& c = g.Candidates[row];
  // An empty program is the program's own engine: fixed texts, no options.
  if (c.Program.empty()) {
    g.Name->setText("Zanderfeld");
    g.Author->setText("Zanderfeld-Team");
    g.Program->setText("eingebaut");
    g.Status->setText(QString::fromUtf8(OwnEngineText));
    g.Status->setStyleSheet("");
    return;
  }
  g.Name->clear();
  g.Author->clear();
  g.Program->setText(Q(c.Program));
  g.Status->setStyleSheet("");
  g.Status->setText("Engine wird gestartet ...");
  g.Probed = ProbeEngine(d, c.Program, c.Arguments, &g.ProbeFailure);
  // The list may have moved on while the engine was asked: its own selection counts.
  if (g.List->currentRow() != row) return;
  // The reason ProbeEngine gave is shown in red; Accept will refuse this row.
  if (!g.Probed) {
    g.Status->setStyleSheet("color: #b00000");
    g.Status->setText(Q(g.ProbeFailure));
    return;
  }
  const UciEngine& e = *g.Probed;
  g.Name->setText(Q(e.Name()));
  g.Author->setText(Q(e.Author()));
  g.Status->setText(Q(std::to_string(e.Options().size()) + " Optionen"));
  // The list entry gets the name the engine gave, with its path: name X and path /usr/games/x
  // become "X  (/usr/games/x)"; an engine without an id name keeps its label.
  g.List->item(row)->setText(Q((e.Name().empty() ? c.Label : e.Name()) + "  (" + c.Program + ")"));
  for (const UciOption& o : e.Options()) {
    QWidget* w = OptionWidget(g, o, StoredValue(d, c.Program, o));
    g.OptionWidgets.push_back(w);
    // A button option gets no label, as the button itself shows the name.
    g.Options->addRow(o.Type == UciOption::Kind::Button ? QString() : Q(o.Name), w);
  }
}

void FillList(Desktop& d, EngineDialog& g, const std::string& select) {
  // FindEngines puts the program's own engine first, so when no candidate has the program
  // `select`, row 0 selects the own engine.
  g.Candidates = FindEngines(d.Engines, QCoreApplication::applicationDirPath().toStdString());
  const QSignalBlocker quiet(g.List);
  g.List->clear();
  int row = 0;
  for (size_t i = 0; i < g.Candidates.size(); ++i) {
    const EngineCandidate& c = g.Candidates[i];
    const EngineChoice* known = ConfiguredEngine(d.Engines, c.Program);
    // A configured engine is listed under the name it gave when it was last chosen.
    g.List->addItem(Q(known && !known->Name.empty() ? known->Name + "  (" + c.Program + ")" : c.Label));
    if (c.Program == select) row = static_cast<int>(i);
  }
  g.List->setCurrentRow(row);
}

void AddEngine(Desktop& d, EngineDialog& g) {
  // An empty result means the request was cancelled.
  const std::string file = d.Ui.FileRequester(FileKind::Open, "Engine hinzufügen", "", "Programme (*)");
  if (file.empty()) return;
  // The added path is written to the file only when OK saves the settings.
  if (std::find(d.Engines.Added.begin(), d.Engines.Added.end(), file) == d.Engines.Added.end())
    d.Engines.Added.push_back(file);
  FillList(d, g, file);
  ShowSelected(d, g);
}

// OK: the selected engine with the values shown becomes the choice; an engine that did not answer
// leaves the previous choice in place. False when the dialog stays open.
bool Accept(Desktop& d, EngineDialog& g) {
  const int row = g.List->currentRow();
  // No row is selected: the dialog closes and the choice stays as it was.
  if (row < 0) return true;
  const EngineCandidate& c = g.Candidates[row];
  // An external engine that did not answer keeps the dialog open.
  if (!c.Program.empty() && !g.Probed) {
    d.Ui.MessageBox("Engine wählen", "Die Engine lässt sich nicht verwenden: " + g.ProbeFailure +
                                         " Die bisherige Engine bleibt.");
    return false;
  }
  // For the own engine the name and options stay empty, and it is not stored among the configured
  // engines.
  EngineChoice choice{c.Program, c.Arguments, g.Probed ? g.Probed->Name() : std::string(), {}};
  if (g.Probed) {
    const auto& options = g.Probed->Options();
    for (size_t i = 0; i < options.size(); ++i)
      if (options[i].Type != UciOption::Kind::Button)
        choice.Options.emplace_back(options[i].Name, ValueOf(options[i], g.OptionWidgets[i]));
    Configure(d.Engines, choice);
  }
  // The failure count and the ended analysis concern the engine chosen before, so they start
  // afresh.
  d.Engines.Chosen = choice;
  d.Engines.Failures = 0;
  d.Engines.AnalysisEnded.clear();
  // The next search starts the engine afresh, with these values.
  StopExternalEngine(d);
  // A failed save still closes the dialog, with the new choice kept in memory.
  if (!SaveEngineSettings(d.Engines))
    d.Ui.MessageBox("Engine wählen", "Die Einstellungen konnten nicht gespeichert werden: " + d.Engines.SettingsFile);
  return true;
}

}  // namespace

void ChooseEngineCommand(Desktop& d) {
  EngineDialog g;
  Build(d, g);
  // The current choice is selected when the dialog opens.
  FillList(d, g, d.Engines.Chosen.Program);
  d.Ui.WindowWidget(EngineWindow)->activateWindow();
  g.List->setFocus();
  // Needed because FillList blocked the list's selection signal.
  ShowSelected(d, g);
  for (bool open = true; open;) {
    const Event e = d.Ui.WaitEvent(-1);
    // Closing the main window ends the dialog and leaves CloseRequested set for the program to
    // shut down.
    if (e.Window == MainWindow && e.Kind == EventKind::Close) {
      d.State.CloseRequested = true;
      break;
    }
    if (e.Window != EngineWindow) continue;
    if (e.Kind == EventKind::Close) break;
    if (e.Kind != EventKind::Gadget) continue;
    switch (e.Gadget) {
      case EngineListGadget: ShowSelected(d, g); break;
      case EngineAddButton: AddEngine(d, g); break;
      // The dialog stays open while Accept refuses the selection.
      case EngineOkButton: open = !Accept(d, g); break;
      case EngineCancelButton: open = false; break;
      default: break;
    }
  }
  // The dialog's hold on the engine it asked is released before the window closes.
  g.Probed.reset();
  d.Ui.CloseWindow(EngineWindow);
}

}  // namespace zf::ui
