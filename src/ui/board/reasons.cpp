/*
 * Translates an English error reason into German by matching the whole text against an ordered
 * list of regular expressions, each paired with a German format whose $1, $2 … take the captured
 * parts. The text is first reduced to printable characters. Captured parts are translated again on
 * their own. A text that no rule matches whole has its part after the last ": " tried alone, and
 * anything still unmatched comes back in its printable form.
 */
#include "ui/board/reasons.h"

#include <regex>
#include <utility>
#include <vector>

namespace zf::ui {
namespace {

// One rule: a pattern that must match the whole text, and the German format filled from its
// groups.
struct Rule {
  std::regex English;
  const char* German;  // $1, $2 ... take the English parts
};

// Compiled once, on the first call; the order counts, because GermanReason takes the first rule
// that matches.
const std::vector<Rule>& Rules() {
  static const std::vector<Rule> rules = [] {
    const std::pair<const char*, const char*> table[] = {
        // Positions as FEN.
        {R"(rank (\d+) does not have 8 squares)", "Reihe $1 hat nicht 8 Felder"},
        {R"(rank (\d+) has more than 8 squares)", "Reihe $1 hat mehr als 8 Felder"},
        {R"(unknown piece letter '(.*)')", "unbekannter Figurenbuchstabe '$1'"},
        {R"(the board does not have 8 ranks of 8 squares)", "das Brett hat nicht 8 Reihen zu 8 Feldern"},
        {R"(FEN needs at least the placement and the side to move)",
         "die FEN braucht mindestens die Stellung und die Seite am Zug"},
        {R"(side to move must be 'w' or 'b', not '(.*)')", "die Seite am Zug muss 'w' oder 'b' sein, nicht '$1'"},
        {R"(castling field '(.*)' is not '-' or letters of KQkq)",
         "das Rochadefeld '$1' ist weder '-' noch aus den Buchstaben KQkq"},
        {R"(en-passant square '(.*)' is not on the right rank)",
         "das En-passant-Feld '$1' liegt nicht auf der richtigen Reihe"},
        {R"(halfmove clock '(.*)' is not a number)", "der Halbzugzähler '$1' ist keine Zahl"},
        {R"(move number '(.*)' is not a number)", "die Zugnummer '$1' ist keine Zahl"},
        {R"(move number '(.*)' is out of range \(at most (\d+)\))", "die Zugnummer '$1' ist zu groß (höchstens $2)"},
        // What a position may not hold.
        {R"(white pawn on (\w+))", "weißer Bauer auf $1"},
        {R"(black pawn on (\w+))", "schwarzer Bauer auf $1"},
        {R"(white must have exactly one king)", "Weiß muss genau einen König haben"},
        {R"(black must have exactly one king)", "Schwarz muss genau einen König haben"},
        {R"(white has more than 16 pieces)", "Weiß hat mehr als 16 Figuren"},
        {R"(black has more than 16 pieces)", "Schwarz hat mehr als 16 Figuren"},
        {R"(white has more than 8 pawns)", "Weiß hat mehr als 8 Bauern"},
        {R"(black has more than 8 pawns)", "Schwarz hat mehr als 8 Bauern"},
        {R"(white has more promoted pieces than missing pawns)", "Weiß hat mehr umgewandelte Figuren als fehlende Bauern"},
        {R"(black has more promoted pieces than missing pawns)", "Schwarz hat mehr umgewandelte Figuren als fehlende Bauern"},
        {R"(white is in check but not to move)", "Weiß steht im Schach, ist aber nicht am Zug"},
        {R"(black is in check but not to move)", "Schwarz steht im Schach, ist aber nicht am Zug"},
        {R"(FEN tag: (.*))", "FEN-Tag: $1"},
        // Position files.
        {R"(cannot write (.*): (.*))", "$1 kann nicht geschrieben werden: $2"},
        {R"(cannot open (.*): (.*))", "$1 kann nicht geöffnet werden: $2"},
        {R"((.*): only (\d+) of 65 lines)", "$1: nur $2 von 65 Zeilen"},
        {R"x((.*), line (\d+): not a number: "(.*)")x", "$1, Zeile $2: keine Zahl: \"$3\""},
        {R"((.*), line (\d+): (-?\d+) is no piece code)", "$1, Zeile $2: $3 ist kein Figurencode"},
        {R"((.*), line 65: side to move must be 0 or 1, not (-?\d+))",
         "$1, Zeile 65: die Seite am Zug muss 0 oder 1 sein, nicht $2"},
        {R"(cannot move (.*) to (.*): (.*))", "$1 kann nicht nach $2 verschoben werden: $3"},
        {R"(move (\d+) \((\w+)\) is not legal)", "Zug $1 ($2) ist nicht erlaubt"},
        {R"(move (\d+) \((\w+)\) could not be played)", "Zug $1 ($2) konnte nicht gespielt werden"},
        // The system's own words.
        {R"(Permission denied)", "Zugriff verweigert"},
        {R"(No such file or directory)", "Datei oder Ordner nicht gefunden"},
        {R"(No space left on device)", "kein Platz mehr auf dem Datenträger"},
        {R"(Read-only file system)", "Dateisystem nur lesbar"},
        {R"(Is a directory)", "ist ein Ordner"},
        {R"(Not a directory)", "ist kein Ordner"},
    };
    std::vector<Rule> built;
    for (auto [english, german] : table) built.push_back({std::regex(english), german});
    return built;
  }();
  return rules;
}

// Printable text only: bytes of a binary file become "?", a long excerpt is cut.
std::string Printable(const std::string& text) {
  std::string out;
  // The 200-byte limit is checked before each character, so a multi-byte character can overrun it:
  // at 199 bytes a 4-byte character gives 203.
  for (size_t i = 0; i < text.size() && out.size() < 200; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Only ASCII 0x20..0x7e is kept as is; tab, newline and DEL become "?".
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else if (c >= 0xc2 && c <= 0xf4 && i + 1 < text.size() && (text[i + 1] & 0xc0) == 0x80) {
      // A whole UTF-8 character (umlauts in file names) stays.
      size_t length = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : 2;
      // The lead byte gives the length: 0xc2..0xdf two bytes, 0xe0..0xef three, 0xf0..0xf4 four;
      // every following byte must be a 10xxxxxx continuation byte.
      bool whole = i + length <= text.size();
      for (size_t k = 1; whole && k < length; ++k) whole = (text[i + k] & 0xc0) == 0x80;
      // For a cut-off character only the lead byte is replaced here; its continuation bytes fall
      // to the last branch on the next rounds and each becomes "?".
      if (!whole) {
        out += '?';
        continue;
      }
      out += text.substr(i, length);
      // Skips the continuation bytes; the loop's ++i steps past the last one.
      i += length - 1;
    } else {
      out += '?';
    }
  }
  return out;
}

}  // namespace

std::string GermanReason(const std::string& english) {
  const std::string text = Printable(english);
  for (const Rule& rule : Rules()) {
    std::smatch parts;
    if (!std::regex_match(text, parts, rule.English)) continue;
    // std::match_results::format puts group n where the format has $n.
    std::string german = parts.format(rule.German);
    // The parts may hold reasons of their own ("cannot open x: Permission denied").
    for (size_t k = 1; k < parts.size(); ++k) {
      // Each group is shorter than the text, since every pattern holds literal characters, so the
      // recursion ends.
      const std::string part = parts[k].str();
      const std::string translated = GermanReason(part);
      if (translated != part) {
        // The last occurrence is replaced. For example, "cannot open x: Permission denied" gives
        // "x kann nicht geöffnet werden: Permission denied". The reason at its end then becomes
        // "Zugriff verweigert".
        const size_t at = german.rfind(part);
        if (at != std::string::npos) german.replace(at, part.size(), translated);
      }
    }
    return german;
  }
  // "path: a problem of the position" as the position file reader says it.
  if (const size_t colon = text.rfind(": "); colon != std::string::npos) {
    // Example: "game.pos: white pawn on a8" matches no rule whole. Its tail "white pawn on a8"
    // becomes "weißer Bauer auf a8", and the path is kept before it.
    const std::string tail = text.substr(colon + 2), translated = GermanReason(tail);
    if (translated != tail) return text.substr(0, colon + 2) + translated;
  }
  // Unmatched input returns the printable form. A short printable part therefore compares equal to
  // itself, which the "translated != part" checks rely on.
  return text;
}

}  // namespace zf::ui
