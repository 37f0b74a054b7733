/*
 * Keeps EngineState in an INI file through QSettings: a "chosen" program path, the "added" list
 * and an "engines" array whose entries hold program, arguments, name and an "options" array of
 * name and value pairs. Saving clears the file and writes everything again; loading replaces Added
 * and Configured and rebuilds Chosen from the configured entry with the chosen path.
 * ConfiguredEngine and Configure take Program as the key, one entry per program.
 */
#include "ui/windows/engine_settings.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace zf::ui {
namespace {

QStringList ToList(const std::vector<std::string>& v) {
  QStringList list;
  for (const std::string& s : v) list << QString::fromStdString(s);
  return list;
}

std::vector<std::string> FromList(const QStringList& list) {
  std::vector<std::string> v;
  for (const QString& s : list) v.push_back(s.toStdString());
  return v;
}

void WriteEngine(QSettings& s, const EngineChoice& c) {
  s.setValue("program", QString::fromStdString(c.Program));
  s.setValue("arguments", ToList(c.Arguments));
  s.setValue("name", QString::fromStdString(c.Name));
  s.beginWriteArray("options", static_cast<int>(c.Options.size()));
  for (size_t i = 0; i < c.Options.size(); ++i) {
    s.setArrayIndex(static_cast<int>(i));
    s.setValue("name", QString::fromStdString(c.Options[i].first));
    s.setValue("value", QString::fromStdString(c.Options[i].second));
  }
  s.endArray();
}

EngineChoice ReadEngine(QSettings& s) {
  EngineChoice c;
  c.Program = s.value("program").toString().toStdString();
  c.Arguments = FromList(s.value("arguments").toStringList());
  c.Name = s.value("name").toString().toStdString();
  const int n = s.beginReadArray("options");
  for (int i = 0; i < n; ++i) {
    s.setArrayIndex(i);
    c.Options.emplace_back(s.value("name").toString().toStdString(), s.value("value").toString().toStdString());
  }
  s.endArray();
  return c;
}

}  // namespace

std::string DefaultEngineSettingsFile() {
  return (QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/zanderfeld/engines.ini")
      .toStdString();
}

void LoadEngineSettings(EngineState& engines) {
  // Without a file the state keeps the values it already had.
  if (engines.SettingsFile.empty() || !QFileInfo::exists(QString::fromStdString(engines.SettingsFile))) return;
  QSettings s(QString::fromStdString(engines.SettingsFile), QSettings::IniFormat);
  engines.Added = FromList(s.value("added").toStringList());
  engines.Configured.clear();
  const int n = s.beginReadArray("engines");
  for (int i = 0; i < n; ++i) {
    s.setArrayIndex(i);
    EngineChoice c = ReadEngine(s);
    // Entries without a program are dropped.
    if (!c.Program.empty()) engines.Configured.push_back(std::move(c));
  }
  s.endArray();
  const std::string chosen = s.value("chosen").toString().toStdString();
  // The own engine plays unless the chosen program is still executable and has a configured entry,
  // e.g. an engine removed from its folder falls back to the own engine.
  engines.Chosen = {};
  if (chosen.empty() || !QFileInfo(QString::fromStdString(chosen)).isExecutable()) return;
  if (const EngineChoice* c = ConfiguredEngine(engines, chosen)) engines.Chosen = *c;
}

bool SaveEngineSettings(const EngineState& engines) {
  if (engines.SettingsFile.empty()) return true;
  QSettings s(QString::fromStdString(engines.SettingsFile), QSettings::IniFormat);
  // Cleared so that entries no longer in memory do not stay in the file.
  s.clear();
  s.setValue("chosen", QString::fromStdString(engines.Chosen.Program));
  s.setValue("added", ToList(engines.Added));
  s.beginWriteArray("engines", static_cast<int>(engines.Configured.size()));
  for (size_t i = 0; i < engines.Configured.size(); ++i) {
    s.setArrayIndex(static_cast<int>(i));
    WriteEngine(s, engines.Configured[i]);
  }
  s.endArray();
  // Written now, so that status() reports a failed write.
  s.sync();
  return s.status() == QSettings::NoError;
}

// The pointer points into Configured; a later Configure that appends may move the entries, so it
// must not be kept across one.
const EngineChoice* ConfiguredEngine(const EngineState& engines, const std::string& program) {
  for (const EngineChoice& c : engines.Configured)
    if (c.Program == program) return &c;
  return nullptr;
}

void Configure(EngineState& engines, const EngineChoice& c) {
  for (EngineChoice& known : engines.Configured)
    if (known.Program == c.Program) {
      // The whole entry is replaced, arguments and name included.
      known = c;
      return;
    }
  engines.Configured.push_back(c);
}

}  // namespace zf::ui
