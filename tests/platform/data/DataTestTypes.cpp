/*
 * Maps the fixture types' members to the names that content data uses, and registers the types
 * through ENGINE_REGISTER. Each Reflect hands its builder pairs of name and member pointer;
 * run-time counters are left out, so they are not described as data. The constructor at the end
 * serves another need: it gives a test its own copy of the fixture content.
 */
#include "DataTestTypes.h"

#include <atomic>
#include <fstream>

#include <unistd.h>

namespace DataTest {

void Record::Reflect(Engine::TypeBuilder<Record>& t) {
    t.Field("m_id", &Record::m_id)
        .Field("m_label", &Record::m_label)
        .Field("m_weights", &Record::m_weights);
}

void TestConfig::Reflect(Engine::TypeBuilder<TestConfig>& t) {
    // The strings are keys in the JSON files: "m_count": 42 fills m_count, and a bad value is
    // reported at /m_count. Renaming one breaks the files that use it.
    t.Field("m_count", &TestConfig::m_count)
        .Field("m_speed", &TestConfig::m_speed)
        .Field("m_name", &TestConfig::m_name)
        .Field("m_mode", &TestConfig::m_mode)
        .Field("m_flag", &TestConfig::m_flag)
        .Field("m_offset", &TestConfig::m_offset)
        .Field("m_color", &TestConfig::m_color)
        .Field("m_area", &TestConfig::m_area)
        .Field("m_prefab", &TestConfig::m_prefab)
        .Field("m_records", &TestConfig::m_records)
        .Field("m_table", &TestConfig::m_table)
        .Field("m_speedCurve", &TestConfig::m_speedCurve)
        .Field("m_next", &TestConfig::m_next);
}

void TestOtherAsset::Reflect(Engine::TypeBuilder<TestOtherAsset>& t) {
    t.Field("m_value", &TestOtherAsset::m_value);
}

void TestRigid::Reflect(Engine::TypeBuilder<TestRigid>& t) {
    t.Field("m_gravity", &TestRigid::m_gravity).Field("m_mode", &TestRigid::m_mode);
}

void TestSprite::Reflect(Engine::TypeBuilder<TestSprite>& t) {
    // enables and awakes are missing here because the callbacks raise them at run time.
    t.Field("sortingOrder", &TestSprite::sortingOrder).Field("color", &TestSprite::color);
}

void TestSkin::Reflect(Engine::TypeBuilder<TestSkin>& t) {
    t.Field("m_body", &TestSkin::m_body);
}

void TestBase::Reflect(Engine::TypeBuilder<TestBase>& t) {
    t.Field("m_base", &TestBase::m_base);
    // Puts the method under a name, so that it can be found from a string; pings, the counter it
    // raises, is not listed.
    t.Method("Ping", &TestBase::Ping);
}

void TestBird::Reflect(Engine::TypeBuilder<TestBird>& t) {
    // Ties in TestBase's description, so m_base and Ping need not be listed again below.
    t.Base<TestBase>();
    t.Field("m_delay", &TestBird::m_delay)
        .Field("m_body", &TestBird::m_body)
        .Field("m_skin", &TestBird::m_skin)
        .Field("m_target", &TestBird::m_target)
        .Field("m_pivot", &TestBird::m_pivot)
        .Field("m_sprites", &TestBird::m_sprites)
        .Field("m_idle", &TestBird::m_idle)
        .Field("m_tint", &TestBird::m_tint)
        .Field("m_feather", &TestBird::m_feather)
        .Field("m_config", &TestBird::m_config)
        .Field("m_onTap", &TestBird::m_onTap);
}

void TestJoin::Reflect(Engine::TypeBuilder<TestJoin>& t) {
    t.Field("m_bird", &TestJoin::m_bird);
}

// The derived type first: bases are found lazily, whatever the registration order.
ENGINE_REGISTER(TestBird)
ENGINE_REGISTER(TestBase)
ENGINE_REGISTER(Record)
ENGINE_REGISTER(TestConfig)
ENGINE_REGISTER(TestOtherAsset)
ENGINE_REGISTER(TestRigid)
ENGINE_REGISTER(TestSprite)
ENGINE_REGISTER(TestSkin)
ENGINE_REGISTER(TestJoin)

TempContent::TempContent() {
    // _root is already built here, since members are initialized before the constructor body.
    // Without the recursive option, files in subfolders such as scenes and lang would not be
    // copied. A failed copy throws, as no error code is passed.
    std::filesystem::copy(FixtureContent(), _root.path(), std::filesystem::copy_options::recursive);
}

} // namespace DataTest
