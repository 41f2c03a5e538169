#include "core/NotificationSystem.h"

namespace Tavvik {

std::recursive_mutex& NotificationSystem::Lock() {
    static std::recursive_mutex lock;
    return lock;
}

std::unordered_map<std::type_index, std::unique_ptr<NotificationSystem::ListBase>>&
NotificationSystem::Handlers() {
    // Never destroyed: subscribers that outlive static destruction may still publish.
    static auto* handlers = new std::unordered_map<std::type_index, std::unique_ptr<ListBase>>();
    return *handlers;
}

} // namespace Tavvik
