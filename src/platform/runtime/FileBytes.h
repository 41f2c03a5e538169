#pragma once
// A whole file read in one piece: reading it a byte or a block at a time through a stream costs
// more than the rest of what loads it (a sound, a font).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace Engine {

// The file's bytes; nullopt when it cannot be opened or read. p_opened (when given) tells the
// two apart.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& p_path,
                                                       bool* p_opened = nullptr);

} // namespace Engine
