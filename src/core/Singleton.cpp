/*
 * Names a type by its registered name, else by its demangled C++ name after the last "::", so
 * "Tavvik::CryptoSystem" gives "CryptoSystem".
 */
#include "core/Singleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Tavvik {

std::string Detail::SingletonTypeName(const std::type_info& p_type) {
    if (const Engine::TypeInfo* info = Engine::Registry::Find(std::type_index(p_type)))
        return info->name;
    int status = 0;
    // The demangler allocates with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(p_type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : p_type.name();
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

} // namespace Tavvik
