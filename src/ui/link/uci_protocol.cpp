/*
 * Reads the lines a UCI engine sends and writes the "setoption" command back. Each line is first
 * split into words at blanks and tabs, and each Parse function returns nullopt when the line is
 * not of its kind. Names and values of several words are joined between known keywords, and
 * numbers must fill their whole word. SetOptionCommand mirrors ParseOptionLine: it sends an empty
 * value as "<empty>", which ParseOptionLine reads back as an empty default.
 */
#include "ui/link/uci_protocol.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace zf::ui {
namespace {

// The line's words, split at blanks and tabs.
std::vector<std::string_view> Words(std::string_view line) {
  // Runs of blanks count as one gap: "  id\tname  X " gives "id", "name", "X". The views point
  // into line, which must outlive them.
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

template <typename T>
bool Number(std::string_view word, T* value) {
  const auto r = std::from_chars(word.data(), word.data() + word.size(), *value);
  // True only when the whole word is a number: "12x" and "" are refused.
  return r.ec == std::errc() && r.ptr == word.data() + word.size();
}

// A spin's bound, held to an int: engines give "max" as 2^32 or more for the hash size, and the
// option must not be lost for it.
int Bounded(std::string_view word, int otherwise) {
  int64_t value = 0;
  // "4294967296" becomes INT_MAX; a word that is no number keeps the bound given as otherwise.
  if (!Number(word, &value)) return otherwise;
  return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// The words from `from` up to the first of `stops` (or the end), joined by one blank.
std::string Join(const std::vector<std::string_view>& words, size_t& from, std::initializer_list<std::string_view> stops) {
  std::string text;
  // from is left on the stop word, so the caller reads its key next: in "Clear Hash type button"
  // with stop "type" the text is "Clear Hash" and from points at "type".
  for (; from < words.size(); ++from) {
    bool stop = false;
    for (std::string_view s : stops) stop = stop || words[from] == s;
    if (stop) break;
    if (!text.empty()) text += ' ';
    text += words[from];
  }
  return text;
}

bool KindNamed(std::string_view word, UciOption::Kind* kind) {
  constexpr std::pair<std::string_view, UciOption::Kind> names[] = {
      {"spin", UciOption::Kind::Spin},     {"check", UciOption::Kind::Check},
      {"combo", UciOption::Kind::Combo},   {"string", UciOption::Kind::String},
      {"button", UciOption::Kind::Button}};
  for (auto [name, k] : names)
    if (word == name) {
      *kind = k;
      return true;
    }
  return false;
}

}  // namespace

// The reverse of KindNamed; a value outside the enum falls back to "string".
const char* KindName(UciOption::Kind kind) {
  switch (kind) {
    case UciOption::Kind::Spin: return "spin";
    case UciOption::Kind::Check: return "check";
    case UciOption::Kind::Combo: return "combo";
    case UciOption::Kind::String: return "string";
    case UciOption::Kind::Button: return "button";
  }
  return "string";
}

std::optional<UciId> ParseIdLine(std::string_view line) {
  const auto w = Words(line);
  // At least one word of text is required; "id name" alone is no id line.
  if (w.size() < 3 || w[0] != "id" || (w[1] != "name" && w[1] != "author")) return std::nullopt;
  size_t from = 2;
  return UciId{w[1] == "name", Join(w, from, {})};
}

std::optional<UciOption> ParseOptionLine(std::string_view line) {
  const auto w = Words(line);
  // Five words is the least an option line can be: "option name X type T".
  if (w.size() < 5 || w[0] != "option" || w[1] != "name") return std::nullopt;
  UciOption o;
  size_t i = 2;
  o.Name = Join(w, i, {"type"});
  // After the name, i stands at "type", so the kind is the next word; no "type" word or an unknown
  // kind drops the line.
  if (o.Name.empty() || i + 1 >= w.size() || !KindNamed(w[i + 1], &o.Type)) return std::nullopt;
  i += 2;
  while (i < w.size()) {
    // Each key takes the words up to the next key: "default 16 min 1 max 1024" sets Default "16",
    // Min 1 and Max 1024, and every "var" adds a choice. Unknown keys are read and ignored.
    const std::string_view key = w[i++];
    const auto value = Join(w, i, {"default", "min", "max", "var"});
    if (key == "default") o.Default = value == "<empty>" ? "" : value;
    else if (key == "min") o.Min = Bounded(value, o.Min);
    else if (key == "max") o.Max = Bounded(value, o.Max);
    else if (key == "var") o.Choices.push_back(value);
  }
  // A spin missing both bounds keeps 0 and 0 and passes; only a max below the min is refused.
  if (o.Type == UciOption::Kind::Spin && o.Max < o.Min) return std::nullopt;
  return o;
}

std::optional<UciInfo> ParseInfoLine(std::string_view line) {
  const auto w = Words(line);
  if (w.empty() || w[0] != "info") return std::nullopt;
  UciInfo info;
  // Words that are no known key are skipped one at a time, so an unknown key's value is read as a
  // key and also skipped.
  for (size_t i = 1; i < w.size(); ++i) {
    const std::string_view key = w[i];
    const bool hasNext = i + 1 < w.size();
    if (key == "depth" && hasNext) Number(w[++i], &info.Depth);
    else if (key == "seldepth" && hasNext) Number(w[++i], &info.SelDepth);
    else if (key == "nodes" && hasNext) Number(w[++i], &info.Nodes);
    else if (key == "nps" && hasNext) Number(w[++i], &info.Nps);
    else if (key == "time" && hasNext) Number(w[++i], &info.TimeMs);
    else if (key == "score" && i + 2 < w.size() && (w[i + 1] == "cp" || w[i + 1] == "mate")) {
      info.Mate = w[i + 1] == "mate";
      info.HasScore = Number(w[i + 2], &info.Score);
      i += 2;
    } else if (key == "lowerbound" || key == "upperbound") info.Bound = true;
    else if (key == "pv") {
      // The line of moves runs to the end of the line.
      for (++i; i < w.size(); ++i) info.Pv.emplace_back(w[i]);
    } else if (key == "string") break;  // free text to the end
  }
  return info;
}

std::optional<std::string> ParseBestMoveLine(std::string_view line) {
  const auto w = Words(line);
  if (w.empty() || w[0] != "bestmove") return std::nullopt;
  // A bare "bestmove" counts as one with no move.
  return w.size() > 1 ? std::string(w[1]) : std::string("(none)");
}

std::string SetOptionCommand(const UciOption& option, const std::string& value) {
  // Every line break becomes a blank, so one command stays one line.
  auto oneLine = [](std::string s) {
    for (char& c : s)
      if (c == '\n' || c == '\r') c = ' ';
    return s;
  };
  std::string command = "setoption name " + oneLine(option.Name);
  if (option.Type != UciOption::Kind::Button) command += " value " + (value.empty() ? "<empty>" : oneLine(value));
  return command;
}

}  // namespace zf::ui
