#pragma once
// Blank-separated words of a text line: UCI move lists, FEN fields, PGN move text.

#include <cctype>
#include <string_view>

namespace zf {

// The word starting at or after `at`, which moves past it; empty when only blanks are left.
inline std::string_view NextWord(std::string_view text, size_t& at) {
  auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (at < text.size() && blank(text[at])) ++at;
  const size_t start = at;
  while (at < text.size() && !blank(text[at])) ++at;
  return text.substr(start, at - start);
}

}  // namespace zf
