#pragma once
// Files written so that a full disk or a crash never leaves half of them: the new contents go to a
// temporary file beside the target, reach the disk, and only then take the target's name.

#include <cstdint>
#include <string>
#include <string_view>

namespace zf {

// The file at path holds exactly text afterwards, or is as it was (false with a reason).
bool ReplaceFileSafely(const std::string& path, std::string_view text, std::string* error);

// The file's present contents followed by text, the same way. A missing file is created.
bool AppendFileSafely(const std::string& path, std::string_view text, std::string* error);

// The whole file's contents; false with a reason when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string* text, std::string* error);

// A fingerprint of the bytes (64-bit FNV-1a) to tell files of the same contents.
uint64_t ContentHash(std::string_view bytes);

}  // namespace zf
