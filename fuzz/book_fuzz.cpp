// The book file "buch": the start-up scan, the lister and the probe.
#include <cstdint>
#include <cstring>

#include "book/book.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = zf::fuzz::WriteInput(data, size);
  long records = 0;
  if (!zf::ScanBook(path, &records)) __builtin_trap();
  bool opened = false;
  zf::BookLister(path, &opened);
  if (!opened) __builtin_trap();
  // Probe for the start position and for the key of the file's first entry, so that both the
  // first-move and the later-move paths see candidates.
  uint32_t key = 12345;
  if (size >= 11) std::memcpy(&key, data + 7, 4);
  for (const uint32_t k : {1u, key}) {
    for (int side = 0; side < 2; ++side) {
      const zf::BookProbeResult r = zf::BookProbe(path, k, 1, side, static_cast<uint32_t>(size));
      if (!r.Opened) __builtin_trap();
      for (const zf::BookCandidate& c : r.Candidates)
        if (c.From < 0 || c.From > 255 || c.To < 0 || c.To > 255) __builtin_trap();
    }
  }
  return 0;
}
