/*
 * Opens the file at its end to learn its size, then reads everything into one buffer with a single
 * call.
 */
#include "platform/runtime/FileBytes.h"

#include <fstream>

namespace Engine {

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& p_path,
                                                       bool* p_opened) {
    std::ifstream in(p_path, std::ios::binary | std::ios::ate);
    if (p_opened)
        *p_opened = bool(in);
    if (!in)
        return std::nullopt;
    const std::streamoff size = in.tellg();
    std::vector<std::uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    in.seekg(0);
    // An empty file skips the read and returns an empty vector, not nullopt. A file that yields
    // fewer bytes than its size counts as failed.
    if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), size))
        return std::nullopt;
    return bytes;
}

} // namespace Engine
