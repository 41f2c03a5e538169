#pragma once
// Pools of template copies, one per template name. Idle copies wait inactive in the scene; a
// spawned copy comes back active at the asked position and rotation. A copy destroyed instead of
// released (a collected coin) drops out of its pool and is never handed out again; copies die with
// their scene like any other object.
#include <string>

#include "platform/data/Data.h"
#include "platform/math/Math.h"
#include "platform/runtime/GameObject.h"

namespace Engine {

class ObjectPool {
public:
    // Makes inactive copies until the pool holds p_count idle ones. Copies are built inactive, so
    // their components wake (Awake, OnEnable) when first spawned.
    static void Fill(const TemplateRef& p_template, int p_count);
    static void Fill(const std::string& p_template, int p_count) {
        Fill(TemplateRef{p_template}, p_count);
    }
    // An idle copy, or a new one when none is left, placed at a world position and z rotation
    // (degrees), made a child of p_parent if given, then activated. nullptr for an empty template.
    static GameObject* Spawn(const TemplateRef& p_template, Vector3 p_position,
                             float p_rotation = 0.f, Transform* p_parent = nullptr);
    static GameObject* Spawn(const std::string& p_template, Vector3 p_position,
                             float p_rotation = 0.f, Transform* p_parent = nullptr) {
        return Spawn(TemplateRef{p_template}, p_position, p_rotation, p_parent);
    }
    // Deactivates a spawned copy and keeps it for the next spawn (it leaves its parent). Releasing
    // it twice does nothing; an object the pool did not make is destroyed instead.
    static void Release(GameObject* p_copy);
    // Destroys the idle copies and forgets every copy (spawned ones stay in the scene; releasing
    // one later destroys it).
    static void Clear();

    static int IdleCount(const std::string& p_template);
    static int IdleCount(const TemplateRef& p_template) { return IdleCount(p_template.name); }
    // True while the pool knows the object as one of its copies (idle or spawned).
    static bool IsPooled(const GameObject* p_object);
};

} // namespace Engine
