#pragma once
// A live runtime with a clean physics world, and small builders for bodies and colliders.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/EdgeCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/runtime/Runtime.h"
#include "support/EngineFixture.h"

namespace PhysicsTest {

using namespace Engine;

struct Hit {
    std::string self, other;
    long frame;
    bool inFixedStep;
    bool operator==(const Hit&) const = default;
};

// Records every OnTriggerEnter2D of its object; onTrigger runs inside the callback.
class TriggerProbe : public Component {
public:
    std::vector<Hit>* log = nullptr;
    std::function<void(TriggerProbe&, Collider2D&)> onTrigger;
    void OnTriggerEnter2D(Collider2D& p_other) override {
        if (log)
            log->push_back({gameObject()->name, p_other.gameObject()->name, Time::frameCount,
                            Time::inFixedTimeStep});
        if (onTrigger)
            onTrigger(*this, p_other);
    }
};

class PhysicsFixture : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
    }
    void TearDown() override {
        runtime.Clear();
        // Every body left with its object: nothing stays behind in the world.
        EXPECT_EQ(Physics2D::bodyCount(), 0);
        EngineFixture::TearDown();
    }

    // An object with a probe, optionally a body, and a circle collider.
    GameObject* Circle(const std::string& p_name, Vector2 p_position, float p_radius,
                       bool p_trigger, std::optional<RigidbodyType2D> p_body = std::nullopt,
                       Transform* p_parent = nullptr) {
        GameObject* go = GameObject::Create(p_name, p_parent);
        go->transform()->SetPosition(p_position);
        go->AddComponent<TriggerProbe>()->log = &hits;
        if (p_body) {
            auto* rb = go->AddComponent<Rigidbody2D>();
            rb->SetBodyType(*p_body);
            rb->SetGravityScale(0);
        }
        auto* c = go->AddComponent<CircleCollider2D>();
        c->SetRadius(p_radius);
        c->SetIsTrigger(p_trigger);
        return go;
    }

    std::vector<Hit> HitsOf(const std::string& p_self) const {
        std::vector<Hit> out;
        for (const Hit& h : hits)
            if (h.self == p_self)
                out.push_back(h);
        return out;
    }

    void Step(int p_frames = 1) { runtime.Frames(p_frames, 0.02f); }

    std::vector<Hit> hits;
};

} // namespace PhysicsTest
