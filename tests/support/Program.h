#pragma once
// Runs the built game as a player or a script would start it, and gives scratch folders and
// content copies to break.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace TestSupport {

struct ProgramResult {
    int code = -1;      // exit code, or -1 when the program died of a signal
    std::string output; // stdout and stderr together
};

// Runs tavvik with p_args (a shell word list) and waits for it.
inline ProgramResult RunProgram(const std::string& p_args) {
    std::string command = std::string(TAVVIK_BINARY) + " " + p_args + " 2>&1";
    ProgramResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    std::array<char, 4096> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe))
        result.output += buffer.data();
    int status = pclose(pipe);
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The output without the sound library's complaints about a machine with no sound card.
inline std::string GameLines(const std::string& p_output) {
    std::istringstream in(p_output);
    std::string out, line;
    while (std::getline(in, line))
        if (line.rfind("ALSA lib", 0) != 0 && line.rfind("AL lib", 0) != 0 &&
            line.find("no sound device") == std::string::npos)
            out += line + "\n";
    return out;
}

// A fresh folder under the system's temporary folder, removed with the object.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& p_name)
        : _path(std::filesystem::temp_directory_path() /
                ("tavvik-" + p_name + "-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return _path; }
    std::string operator/(const std::string& p_name) const { return (_path / p_name).string(); }

    void Write(const std::string& p_name, const std::string& p_text) const {
        std::filesystem::create_directories((_path / p_name).parent_path());
        std::ofstream(_path / p_name, std::ios::binary) << p_text;
    }
    std::string Read(const std::string& p_name) const {
        std::ifstream in(_path / p_name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::filesystem::path _path;
};

// A copy of the shipped content folder in a scratch folder, to break one file of.
class ContentCopy : public ScratchFolder {
public:
    explicit ContentCopy(const std::string& p_name) : ScratchFolder(p_name) {
        std::filesystem::copy(TAVVIK_CONTENT_DIR, path() / "content",
                              std::filesystem::copy_options::recursive);
    }
    std::string root() const { return (path() / "content").string(); }
    // Replaces the first p_from in a content file with p_to; false when p_from is not there.
    bool Replace(const std::string& p_file, const std::string& p_from, const std::string& p_to) {
        std::string text = Read("content/" + p_file);
        auto at = text.find(p_from);
        if (at == std::string::npos)
            return false;
        Write("content/" + p_file, text.replace(at, p_from.size(), p_to));
        return true;
    }
};

} // namespace TestSupport
