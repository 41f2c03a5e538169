/*
 * Creates the folder with mkdtemp in the constructor, writes files beneath it on request and
 * deletes the whole tree in the destructor.
 */
#include "support/TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace TestSupport {

TempFolder::TempFolder(const std::string& p_tag) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("tavvik-" + p_tag + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder from " + pattern);
    // mkdtemp has replaced the six X characters in place, so pattern now holds the real path.
    _path = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

std::filesystem::path TempFolder::Write(const std::string& p_name, const std::string& p_text) const {
    std::filesystem::path p = _path / p_name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << p_text;
    return p;
}

} // namespace TestSupport
