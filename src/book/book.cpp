#include "book/book.h"

namespace zf {

// Placeholder until the book reader lands: no book moves, nothing written.
BookProbeResult BookProbe(const std::string&, uint32_t, uint32_t, int, uint32_t, const std::function<void()>&) {
  return {};
}

std::string EncodeBookRecord(const GameRecord&, std::string_view) { return {}; }

bool AppendToBook(const std::string&, std::string_view, std::string* error) {
  *error = "book writing is not built yet";
  return false;
}

bool ScanBook(const std::string&, long* records, const std::function<void()>&) {
  *records = 0;
  return false;
}

std::vector<std::string> BookLister(const std::string&, bool* opened) {
  *opened = false;
  return {};
}

}  // namespace zf
