#pragma once
// A fresh folder under the system's temporary folder for one test, removed with everything in it
// when the helper goes. Names carry a tag and a random part, so parallel test programs never meet.
#include <filesystem>
#include <string>

namespace TestSupport {

class TempFolder {
public:
    explicit TempFolder(const std::string& p_tag = "test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return _path; }
    std::string string() const { return _path.string(); }
    std::filesystem::path operator/(const std::string& p_name) const { return _path / p_name; }
    operator const std::filesystem::path&() const { return _path; }
    // Writes a file under the folder (its parent folders made as needed); returns its path.
    std::filesystem::path Write(const std::string& p_name, const std::string& p_text) const;

private:
    std::filesystem::path _path;
};

} // namespace TestSupport
