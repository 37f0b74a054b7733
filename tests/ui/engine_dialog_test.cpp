// "Engine wählen ...": the engines on offer, what an engine says of itself and its options as
// widgets, a choice and its values kept between runs, and an engine that does not answer.
#include "desktop_fixture.h"

#include "ui/game/external_engine.h"
#include "ui/link/uci_engine.h"
#include "ui/windows/engine_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include <filesystem>

namespace zf::ui {
namespace {

// The engine's path: SetUp requires it to exist, the first test selects the list row that contains
// it and expects it back as the chosen program, both in memory and from the settings file.
constexpr const char* Stockfish = "/usr/games/stockfish";

class EngineDialogTest : public DesktopFixture {
 protected:
  void SetUp() override {
    // Checked before the fixture's own set-up, so a machine without the engine fails here, not
    // later on a list with no matching row.
    ASSERT_TRUE(std::filesystem::exists(Stockfish)) << "the project's scripts install stockfish";
    DesktopFixture::SetUp();
    // Keeps the settings in the test's folder; the first test reads this same file back into a
    // fresh EngineState as the next run would.
    d.Engines.SettingsFile = Path("engines.ini");
  }

  template <typename T>
  T* Find(const char* name) {
    // The dialog lives in the second window; with that window closed every lookup gives null.
    QWidget* window = d.Ui.WindowWidget(SecondWindow);
    return window ? window->findChild<T*>(name) : nullptr;
  }
  std::string Label(const char* name) {
    QLabel* l = Find<QLabel>(name);
    // An empty text for a missing label means Asked runs its step at once when there is no status
    // label at all.
    return l ? l->text().toStdString() : "";
  }
  // Selects the list's row whose text contains `text`; -1 when none does.
  int Select(const std::string& text) {
    QListWidget* list = Find<QListWidget>("engineList");
    // With no list, the loop does not run and the result is -1.
    for (int row = 0; list && row < list->count(); ++row)
      if (list->item(row)->text().toStdString().find(text) != std::string::npos) {
        list->setCurrentRow(row);
        return row;
      }
    return -1;
  }
  void Click(const char* name) {
    QPushButton* b = Find<QPushButton>(name);
    ASSERT_NE(b, nullptr) << name;
    b->click();
  }
  // A step that waits, step after step, until the selected engine has been asked.
  std::function<void()> Asked(std::function<void()> step) {
    // The step runs only once the status no longer reads "Engine wird gestartet ..."; until then a
    // fresh wrapper is put back at the front of `pending`, so the same check comes round again
    // before any later step.
    return [this, step] {
      if (Label("engineStatus") == "Engine wird gestartet ...") {
        pending.insert(pending.begin(), Asked(step));
        return;
      }
      step();
    };
  }
  std::string Stored(const EngineChoice& c, const std::string& name) {
    for (const auto& [n, v] : c.Options)
      if (n == name) return v;
    return "<none>";
  }
};

TEST_F(EngineDialogTest, ShowsTheEnginesNameAuthorAndOptionsAndKeepsTheChosenValues) {
  std::vector<std::string> rows;
  std::string name, author;
  std::vector<std::string> kinds;
  WhileOpen({
      [&] {
        QListWidget* list = Find<QListWidget>("engineList");
        ASSERT_NE(list, nullptr);
        for (int row = 0; row < list->count(); ++row) rows.push_back(list->item(row)->text().toStdString());
        // Selecting the row starts asking the engine; the next step waits for that through Asked.
        ASSERT_NE(Select(Stockfish), -1);
      },
      Asked([&] {
        name = Label("engineName");
        author = Label("engineAuthor");
        // One widget of each kind the engine's option lines name.
        if (Find<QSpinBox>("option:Skill Level")) kinds.push_back("spin");
        if (Find<QCheckBox>("option:Ponder")) kinds.push_back("check");
        if (Find<QLineEdit>("option:SyzygyPath")) kinds.push_back("string");
        if (Find<QPushButton>("option:Clear Hash")) kinds.push_back("button");
        // Asserted before the dereference on the next line; the check box for UCI_ShowWDL is used
        // without a check.
        ASSERT_NE(Find<QSpinBox>("option:Skill Level"), nullptr);
        Find<QSpinBox>("option:Skill Level")->setValue(5);
        Find<QCheckBox>("option:UCI_ShowWDL")->setChecked(true);
        d.Ui.WindowWidget(SecondWindow)->grab().save(QStringLiteral(ZF_SCREENSHOT_DIR "/engine_dialog.png"));
        Click("engineOk");
      }),
  });
  // The queued steps act on the dialog this menu item opens; the expectations below read what
  // those steps captured.
  Choose(MenuChooseEngine);
  Settle();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front(), "Zanderfeld (eigene Engine)");
  // rfind with position 0 only matches at the start, so the name must begin with "Stockfish".
  EXPECT_EQ(name.rfind("Stockfish", 0), 0u) << name;
  EXPECT_NE(author.find("Stockfish developers"), std::string::npos) << author;
  EXPECT_EQ(kinds, (std::vector<std::string>{"spin", "check", "string", "button"}));
  EXPECT_EQ(d.Engines.Chosen.Program, Stockfish);
  EXPECT_EQ(Stored(d.Engines.Chosen, "Skill Level"), "5");

  // The next run finds the choice and the values in the settings file, and the dialog shows them.
  EngineState kept;
  kept.SettingsFile = d.Engines.SettingsFile;
  // A fresh EngineState with only the file path set stands for the next start of the program.
  LoadEngineSettings(kept);
  EXPECT_EQ(kept.Chosen.Program, Stockfish);
  EXPECT_EQ(Stored(kept.Chosen, "Skill Level"), "5");
  EXPECT_EQ(Stored(kept.Chosen, "UCI_ShowWDL"), "true");
  // Stays -1 when the spin box is missing, so the expectation then fails rather than passing on a
  // leftover value.
  int shownSkill = -1;
  WhileOpen({
      Asked([&] {
        QSpinBox* skill = Find<QSpinBox>("option:Skill Level");
        shownSkill = skill ? skill->value() : -1;
        // Cancel leaves the stored choice as the first dialog wrote it.
        Click("engineCancel");
      }),
  });
  Choose(MenuChooseEngine);
  Settle();
  EXPECT_EQ(shownSkill, 5);
}

TEST_F(EngineDialogTest, AnEngineThatDoesNotAnswerLeavesThePreviousChoice) {
  // A program that starts but never says "uciok".
  const std::string silent = Path("silent-engine");
  {
    std::ofstream script(silent);
    // The process stays alive for 30 seconds and writes nothing, so the 300 ms answer time runs
    // out first.
    script << "#!/bin/sh\nexec sleep 30\n";
  }
  // owner_all includes the execute bit, without which the script could not be started.
  std::filesystem::permissions(silent, std::filesystem::perms::owner_all);
  d.Engines.AnswerMs = 300;
  // The file the "engineAdd" button is handed, so the script becomes the added engine.
  chosenFile = silent;
  std::string status;
  WhileOpen({
      [&] { Click("engineAdd"); },
      Asked([&] {
        status = Label("engineStatus");
        Click("engineOk");
      }),
      [&] { Click("engineCancel"); },
  });
  Choose(MenuChooseEngine);
  Settle();
  EXPECT_EQ(status, "Die Engine hat nicht rechtzeitig mit „uciok“ geantwortet.");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Die Engine lässt sich nicht verwenden"), std::string::npos) << messages[0];
  // No engine was chosen before, so a failed choice leaves the program empty.
  EXPECT_TRUE(d.Engines.Chosen.Program.empty());
  // The added program stays on offer.
  EXPECT_EQ(d.Engines.Added, std::vector<std::string>{silent});
}

TEST_F(EngineDialogTest, AnAddedEnginesChoiceIsWhatItHearsWhenItStarts) {
  const std::string log = Path("engine.log");
  // The scripted engine writes each line it reads into this file; it is unset again once the
  // engine has started.
  qputenv("ZF_SCRIPTED_LOG", QByteArray::fromStdString(log));
  chosenFile = ZF_SCRIPTED_ENGINE;
  std::vector<std::string> styles;
  WhileOpen({
      [&] { Click("engineAdd"); },
      Asked([&] {
        auto* style = Find<QComboBox>("option:Style");
        ASSERT_NE(style, nullptr);
        for (int i = 0; i < style->count(); ++i) styles.push_back(style->itemText(i).toStdString());
        style->setCurrentText("Risky");
        Click("engineOk");
      }),
  });
  Choose(MenuChooseEngine);
  Settle();
  EXPECT_EQ(styles, (std::vector<std::string>{"Solid", "Normal", "Risky"}));
  EXPECT_EQ(d.Engines.Chosen.Name, "Scripted");
  EXPECT_EQ(Stored(d.Engines.Chosen, "Style"), "Risky");
  std::string why;
  ASSERT_TRUE(StartChosenEngine(d, &why)) << why;
  qunsetenv("ZF_SCRIPTED_LOG");
  std::ifstream in(log);
  std::vector<std::string> heard;
  for (std::string line; std::getline(in, line);) heard.push_back(line);
  EXPECT_NE(std::find(heard.begin(), heard.end(), "setoption name Style value Risky"), heard.end());
  // Set before the engine is asked whether it is ready, so before any search.
  EXPECT_EQ(heard.back(), "isready");
}

}  // namespace
}  // namespace zf::ui
