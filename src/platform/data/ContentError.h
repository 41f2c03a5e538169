#pragma once
// Broken content: what every loader throws when a file is not as it should be.
#include <string>

#include "platform/runtime/FatalError.h"

namespace Engine {

// Broken content: names the file, the JSON path and what was expected. The app exits with code 2.
class ContentError : public FatalError {
public:
    ContentError(const std::string& p_file, const std::string& p_jsonPath,
                 const std::string& p_expected)
        : FatalError(p_file + ": at " + (p_jsonPath.empty() ? "/" : p_jsonPath) + ": " +
                     p_expected),
          file(p_file), jsonPath(p_jsonPath.empty() ? "/" : p_jsonPath), expected(p_expected) {}
    std::string file, jsonPath, expected;
};

} // namespace Engine
