#pragma once
// The device's secure key-value store, where the save is mirrored. The desktop has none: nothing is
// stored and nothing is found.
#include <optional>
#include <string>

namespace Tavvik {

class KeychainWrapper {
public:
    static std::optional<std::string> GetValue(const std::string& p_key);
    // Whether the value was stored.
    static bool SetValue(const std::string& p_value, const std::string& p_key);
};

} // namespace Tavvik
