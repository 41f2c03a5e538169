/*
 * Recycles template copies through two shared tables: idle copies listed by template name, and a
 * record of each copy keyed by its address. Spawn takes the last idle copy or instantiates a new
 * one; Release switches a copy off and puts it back. Records and list entries can outlive their
 * objects, so Find drops a stale record when it meets one, and Idle clears unusable entries before
 * Fill, Spawn and IdleCount look at a list.
 */
#include "platform/data/ObjectPool.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "platform/data/Instantiate.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SessionReset.h"
#include "platform/runtime/Transform.h"

namespace Engine {

namespace {

struct Copy {
    std::weak_ptr<void> life;
    std::string pool;
    bool idle = false;
};

struct Pools {
    std::map<std::string, std::vector<Ref<GameObject>>> idle;
    std::unordered_map<const GameObject*, Copy> copies;
};

Pools& P() {
    static Pools pools;
    return pools;
}

// The pool's record of an object, when the object is still the one the pool made.
Copy* Find(const GameObject* p_object) {
    auto& copies = P().copies;
    auto it = copies.find(p_object);
    if (it == copies.end())
        return nullptr;
    // A new object can take over a dead copy's address, so the tokens are compared as well as
    // tested for expiry.
    if (it->second.life.expired() || it->second.life.lock() != p_object->LifeToken().lock()) {
        copies.erase(it);
        return nullptr;
    }
    return &it->second;
}

bool Usable(const Ref<GameObject>& p_copy) {
    return p_copy && !p_copy->isDestroyQueued();
}

// Drops copies that were destroyed while idle, and forgets dead copies now and then.
std::vector<Ref<GameObject>>& Idle(const std::string& p_name) {
    // A name seen for the first time gets an empty list. References into a std::map stay valid
    // while other names are added.
    auto& list = P().idle[p_name];
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const Ref<GameObject>& r) { return !Usable(r); }),
               list.end());
    auto& copies = P().copies;
    static size_t purgeAt = 512;
    if (copies.size() >= purgeAt) {
        for (auto it = copies.begin(); it != copies.end();)
            it = it->second.life.expired() ? copies.erase(it) : std::next(it);
        purgeAt = std::max<size_t>(512, copies.size() * 2);
    }
    return list;
}

} // namespace

void ObjectPool::Fill(const TemplateRef& p_template, int p_count) {
    if (!p_template) {
        Log::Warning("ObjectPool: Fill without a template");
        return;
    }
    // Counts again on each turn. With 2 idle copies and p_count 5 it makes 3, and with p_count 2
    // or less none.
    while (static_cast<int>(Idle(p_template.name).size()) < p_count) {
        InstantiateOptions options;
        options.active = false;
        GameObject* copy = InstantiateTemplate(p_template.name, options);
        if (!copy)
            break; // destroyed itself while being made
        P().copies[copy] = {copy->LifeToken(), p_template.name, true};
        P().idle[p_template.name].emplace_back(copy);
    }
}

GameObject* ObjectPool::Spawn(const TemplateRef& p_template, Vector3 p_position, float p_rotation,
                              Transform* p_parent) {
    if (!p_template) {
        Log::Warning("ObjectPool: Spawn without a template");
        return nullptr;
    }
    auto& idle = Idle(p_template.name);
    if (idle.empty()) {
        GameObject* copy = Instantiate(p_template.name, p_position, p_rotation, p_parent);
        if (copy)
            P().copies[copy] = {copy->LifeToken(), p_template.name, false};
        return copy;
    }
    GameObject* copy = idle.back().Get();
    // Taken off the list and marked as in use before activation, because OnEnable may call back
    // into the pool.
    idle.pop_back();
    if (Copy* record = Find(copy))
        record->idle = false;
    Transform* t = copy->transform();
    // The parent comes first, so the position and rotation set next hold in the world whatever the
    // parent's own are. Activation is last, so OnEnable sees the final place.
    if (p_parent)
        t->SetParent(p_parent, true);
    t->SetPosition(p_position);
    t->SetRotation(p_rotation);
    copy->SetActive(true);
    return copy->IsAlive() ? copy : nullptr;
}

void ObjectPool::Release(GameObject* p_copy) {
    if (!p_copy || !p_copy->IsAlive() || p_copy->isDestroyQueued())
        return;
    Copy* record = Find(p_copy);
    if (!record) {
        // Not one of ours (a scene object, or a copy from before the last Clear): it goes for good.
        Destroy(p_copy);
        return;
    }
    if (record->idle)
        return;
    // Set before SetActive, so a Release from within OnDisable stops at the check above.
    record->idle = true;
    // Copied now, because OnDisable may change the table and leave the record pointer dangling.
    std::string pool = record->pool;
    Ref<GameObject> keep(p_copy);
    p_copy->SetActive(false);
    // OnDisable may have destroyed it or released it already.
    if (!keep || keep->isDestroyQueued())
        return;
    p_copy->transform()->SetParent(nullptr, true);
    auto& idle = P().idle[pool];
    if (std::find(idle.begin(), idle.end(), keep) == idle.end())
        idle.push_back(keep);
}

void ObjectPool::Clear() {
    Pools& p = P();
    // Both tables are emptied before anything is destroyed, so code that runs during destruction
    // finds no old entries.
    auto idle = std::move(p.idle);
    p.idle.clear();
    p.copies.clear();
    if (!Runtime::Exists())
        return;
    for (auto& [name, list] : idle)
        for (auto& r : list)
            if (Usable(r))
                Destroy(r.Get());
}

int ObjectPool::IdleCount(const std::string& p_template) {
    if (p_template.empty())
        return 0;
    return static_cast<int>(Idle(p_template).size());
}

bool ObjectPool::IsPooled(const GameObject* p_object) {
    return p_object && Find(p_object) != nullptr;
}

// The copies of the last session went with its objects.
ENGINE_SESSION_RESET(ObjectPool) {
    ObjectPool::Clear();
}

} // namespace Engine
