#pragma once

#include <stdexcept>

namespace Engine {

// An error that must stop the program rather than be logged and survived: a timer or routine that
// throws one passes it on instead of swallowing it. Broken content is the usual kind.
class FatalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace Engine
