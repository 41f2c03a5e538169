/*
 * Stubs with no storage behind them: lookups return nullopt and writes return false.
 */
#include "core/KeychainWrapper.h"

namespace Tavvik {

std::optional<std::string> KeychainWrapper::GetValue(const std::string&) {
    return std::nullopt;
}

bool KeychainWrapper::SetValue(const std::string&, const std::string&) {
    return false;
}

} // namespace Tavvik
