/*
 * Gives the data tests types whose fields cover many kinds of value that content can hold, and a
 * fixture that runs over the fixture content. The components keep counters and copies of what
 * their callbacks saw, and tests compare these after loading, spawning or releasing. ContentTest
 * points the resources at the fixture folder before the test and at the game's own content
 * afterwards. A test that needs altered files builds a TempContent and sets its root as the
 * content root itself.
 */
#pragma once
// Component, record and asset types that the fixture content (tests/fixtures/content) is made of.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/data/CurveData.h"
#include "platform/data/Data.h"
#include "platform/data/ObjectPool.h"
#include "platform/math/Random.h"
#include "platform/data/Resources.h"
#include "platform/runtime/Runtime.h"
#include "platform/data/SceneLoader.h"
#include "support/TempFolder.h"
#include "support/EngineFixture.h"

namespace DataTest {

enum class Mode { Calm, Stormy };

struct Record {
    int m_id = 0;
    std::string m_label;
    std::vector<float> m_weights;
    static void Reflect(Engine::TypeBuilder<Record>& t);
};

class TestConfig : public Engine::Asset {
public:
    int m_count = 0;
    float m_speed = 0;
    std::string m_name;
    // The default is not the zero value, so a config that reads Calm must have had it set.
    Mode m_mode = Mode::Stormy;
    bool m_flag = false;
    Engine::Vector2 m_offset;
    Engine::Color m_color;
    Engine::Rect m_area;
    Engine::TemplateRef m_prefab;
    std::vector<Record> m_records;
    std::map<std::string, int> m_table;
    Engine::AnimationCurve m_speedCurve;
    // Refers to another config without owning it: this class never deletes it.
    TestConfig* m_next = nullptr;
    static void Reflect(Engine::TypeBuilder<TestConfig>& t);
};

class TestOtherAsset : public Engine::Asset {
public:
    int m_value = 0;
    static void Reflect(Engine::TypeBuilder<TestOtherAsset>& t);
};

class TestRigid : public Engine::Component {
public:
    float m_gravity = 1;
    Mode m_mode = Mode::Calm;
    static void Reflect(Engine::TypeBuilder<TestRigid>& t);
};

class TestSprite : public Engine::Component {
public:
    int sortingOrder = 0;
    Engine::Color color;
    int enables = 0, awakes = 0;
    void Awake() override { ++awakes; }
    void OnEnable() override { ++enables; }
    static void Reflect(Engine::TypeBuilder<TestSprite>& t);
};

class TestSkin : public Engine::Component {
public:
    Engine::Ref<TestSprite> m_body;
    static void Reflect(Engine::TypeBuilder<TestSkin>& t);
};

// A base with its own fields and a method that data can call.
class TestBase : public Engine::Component {
public:
    float m_base = 0;
    int pings = 0;
    void Ping() { ++pings; }
    static void Reflect(Engine::TypeBuilder<TestBase>& t);
};

class TestBird : public TestBase {
public:
    float m_delay = 0;
    // A Ref tests false once its object is destroyed, so it can be asked after a scene switch,
    // where a plain pointer would dangle.
    Engine::Ref<TestRigid> m_body;
    Engine::Ref<TestSkin> m_skin;
    Engine::Ref<Engine::GameObject> m_target;
    Engine::Ref<Engine::Transform> m_pivot;
    std::vector<Engine::Ref<TestSprite>> m_sprites;
    Engine::AnimationCurve m_idle;
    Engine::Gradient m_tint;
    Engine::TemplateRef m_feather;
    TestConfig* m_config = nullptr;
    Engine::MethodCalls m_onTap;

    // What Awake saw: fields and references are in place before it runs.
    float awakeDelay = -1;
    bool awakeSawBody = false;
    Engine::Vector3 enablePosition;
    // A copy that is spawned, released and spawned again ends with enables 2 and disables 1.
    int enables = 0, disables = 0;
    void Awake() override {
        // Copied at this moment, so later changes to m_delay do not show. While the value is still
        // -1, Awake has not run.
        awakeDelay = m_delay;
        awakeSawBody = static_cast<bool>(m_body);
    }
    void OnEnable() override {
        ++enables;
        // Sampled at every enable, so after a respawn it holds the newer place.
        enablePosition = transform()->position();
    }
    void OnDisable() override { ++disables; }
    static void Reflect(Engine::TypeBuilder<TestBird>& t);
};

class TestJoin : public Engine::Component {
public:
    Engine::Ref<TestBird> m_bird;
    static void Reflect(Engine::TypeBuilder<TestJoin>& t);
};

inline std::filesystem::path FixtureContent() {
    return std::filesystem::path(TAVVIK_FIXTURES_DIR) / "content";
}

// A fresh runtime over the fixture content, with the scene loader installed.
class ContentTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Engine::Resources::SetContentRoot(FixtureContent());
    }
    void TearDown() override {
        // The root is static state and would carry over into the next test. Locals of the test
        // body are gone by now, including a TempContent whose root the test may have set.
        Engine::Resources::SetContentRoot(TAVVIK_CONTENT_DIR);
        EngineFixture::TearDown();
    }
    // Counts children and inactive objects too: three sleeping copies of a template with five
    // objects give 15. The list can hold objects that are no longer alive, hence the test for
    // each.
    int LiveObjects() const {
        int n = 0;
        for (const auto& o : runtime.objects())
            n += o->IsAlive() ? 1 : 0;
        return n;
    }
};

// A copy of the fixture content in a temporary folder, to change and break.
class TempContent {
public:
    TempContent();
    // p_name is relative to the temporary root, as in "scenes/Bad.json"; the fixture folder itself
    // stays unchanged.
    void Write(const std::string& p_name, const std::string& p_text) const {
        _root.Write(p_name, p_text);
    }
    const std::filesystem::path& root() const { return _root.path(); }

private:
    TestSupport::TempFolder _root{"content"};
};

} // namespace DataTest

// Stands outside the namespace, so the values need their full names. Data can then write a mode as
// a word.
ENGINE_REGISTER_ENUM(DataTest::Mode, {"Calm", DataTest::Mode::Calm},
                     {"Stormy", DataTest::Mode::Stormy})
