// Templates through the data registry: field kinds, reference paths, nested copies and overrides,
// configuration assets, and the table of broken content with the message each must give.
#include <gtest/gtest.h>

#include "DataTestTypes.h"
#include "platform/data/Instantiate.h"
#include "platform/data/Layers.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Transform.h"

using namespace Engine;
using namespace DataTest;

namespace {

// Compares by distance with a small tolerance, since positions worked out through a rotated parent
// are rarely exact floats.
bool Near(Vector3 a, Vector3 b) {
    return Vector3::Distance(a, b) < 1e-4f;
}

using DataTemplateTest = ContentTest;

// Builds one template and checks its values and references against the live objects. The bird
// refers to JoinGroup and JoinGroup refers back to the bird, so neither reference can be resolved
// until both objects exist.
TEST_F(DataTemplateTest, TemplateFieldsAndReferencePathsResolveBeforeAwake) {
    GameObject* bird = Instantiate("FreeBird");
    ASSERT_NE(bird, nullptr);
    EXPECT_EQ(bird->name, "FreeBird");
    EXPECT_EQ(bird->layer, 8);
    EXPECT_EQ(bird->tag, "Player");

    auto* b = bird->GetComponent<TestBird>();
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->m_base, 2); // a field of the registered base
    EXPECT_FLOAT_EQ(b->awakeDelay, 0.25f);
    EXPECT_TRUE(b->awakeSawBody); // references resolved before Awake
    // Compares addresses, so the reference must point at this copy's own component and not at an
    // equal one elsewhere.
    EXPECT_EQ(b->m_body.Get(), bird->GetComponent<TestRigid>());
    EXPECT_EQ(b->m_body->m_mode, Mode::Stormy);

    // Find takes child names joined by slashes, starting below the transform it is called on.
    GameObject* skin = bird->transform()->Find("Skin")->gameObject();
    GameObject* body = bird->transform()->Find("Skin/Body")->gameObject();
    GameObject* wing = bird->transform()->Find("Skin/Wing")->gameObject();
    EXPECT_EQ(b->m_skin.Get(), skin->GetComponent<TestSkin>());
    // A reference can name a whole object, as here, a Transform, as m_pivot does, or a component
    // such as m_skin.
    EXPECT_EQ(b->m_target.Get(), bird->transform()->Find("JoinGroup")->gameObject());
    EXPECT_EQ(b->m_pivot.Get(), body->transform());
    // An ASSERT, because the next lines index into the list and must not run if it is shorter.
    ASSERT_EQ(b->m_sprites.size(), 2u);
    EXPECT_EQ(b->m_sprites[0].Get(), body->GetComponent<TestSprite>());
    EXPECT_EQ(b->m_sprites[1].Get(),
              wing->GetComponent<TestSprite>()); // no "#Type": the field's type
    // Paths start at the file's root even in a child's component.
    EXPECT_EQ(skin->GetComponent<TestSkin>()->m_body.Get(), body->GetComponent<TestSprite>());
    EXPECT_EQ(
        bird->transform()->Find("JoinGroup")->gameObject()->GetComponent<TestJoin>()->m_bird.Get(),
        b);

    EXPECT_FLOAT_EQ(b->m_idle.Evaluate(0.5f), 1.f);
    EXPECT_FLOAT_EQ(b->m_tint.Evaluate(0).r, 1.f);
    EXPECT_FLOAT_EQ(b->m_tint.Evaluate(1).a, 0.5f);
    EXPECT_EQ(b->m_feather.name, "Feather");
    ASSERT_NE(b->m_config, nullptr);
    // The template's field and a direct load give the same pointer, so objects share one asset
    // instead of holding copies.
    EXPECT_EQ(b->m_config, Resources::Load<TestConfig>("TestConfig"));

    EXPECT_EQ(body->GetComponent<TestSprite>()->sortingOrder, 10);
    // A colour byte of 128 is 128 / 255, about 0.502. A value of 0.5 would fail this comparison.
    EXPECT_FLOAT_EQ(body->GetComponent<TestSprite>()->color.r, 128.f / 255.f);
    EXPECT_TRUE(Near(skin->transform()->localPosition(), {0, 0.5f, 0}));
    EXPECT_FLOAT_EQ(wing->transform()->localRotation(), 30.f);
    EXPECT_TRUE(Near(wing->transform()->localScale(), {-1, 1, 1}));

    // A button-style call named in data reaches the base's method.
    ASSERT_EQ(b->m_onTap.size(), 1u);
    // Runs every call in the list. The one entry adds exactly one ping, so this also shows that
    // loading the template did not fire it.
    InvokeAll(b->m_onTap);
    EXPECT_EQ(b->pings, 1);
    DestroyImmediate(bird);
    EXPECT_FALSE(b->m_onTap[0].Invoke()); // its target is gone
}

TEST_F(DataTemplateTest, InstantiateAtPositionRotationAndParent) {
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetLocalPosition({10, 0, 0});
    parent->transform()->SetLocalRotation(90);
    // Position and rotation are meant in world space. Under a parent turned by 90 degrees, a 45
    // taken as local would come out as 135 in the world, and the position would be turned and
    // shifted by the parent too.
    GameObject* bird =
        Instantiate(TemplateRef{"FreeBird"}, Vector3{1, 2, 0}, 45.f, parent->transform());
    ASSERT_NE(bird, nullptr);
    EXPECT_EQ(bird->transform()->parent(), parent->transform());
    EXPECT_TRUE(Near(bird->transform()->position(), {1, 2, 0}));
    EXPECT_NEAR(bird->transform()->rotation(), 45.f, 1e-3f);
    EXPECT_TRUE(
        Near(bird->GetComponent<TestBird>()->enablePosition, {1, 2, 0})); // placed before OnEnable

    // Given only a parent, the copy keeps its local position and moves with the parent, unlike the
    // placed copy above.
    GameObject* local = Instantiate("Feather", parent->transform());
    EXPECT_TRUE(Near(local->transform()->localPosition(), {0, 0, 0}));
    EXPECT_EQ(TemplateOf(local), "Feather");
    // An object made by hand has no template, which is reported as an empty name and not as an
    // error.
    EXPECT_EQ(TemplateOf(parent), "");
}

// Flock holds two copies of FreeBird and overrides only the leader. The follower is the control:
// its values must stay those of the template, so an override that leaked into shared data would
// show up there.
TEST_F(DataTemplateTest, NestedCopiesTakeOverridesAndRefsFromTheOuterFile) {
    GameObject* flock = Instantiate("Flock");
    ASSERT_NE(flock, nullptr);
    GameObject* leader = flock->transform()->Find("Leader")->gameObject();
    GameObject* follower = flock->transform()->Find("Follower")->gameObject();
    auto* lb = leader->GetComponent<TestBird>();
    auto* fb = follower->GetComponent<TestBird>();
    EXPECT_FLOAT_EQ(lb->m_delay, 0.5f);
    EXPECT_FLOAT_EQ(lb->awakeDelay, 0.5f); // overrides land before Awake too
    EXPECT_FLOAT_EQ(fb->m_delay, 0.25f);
    // The same field resolves from two starting points. Written in an override, the path begins at
    // the outer file's root and can reach the sibling; written in the template, it stays inside
    // the copy.
    EXPECT_EQ(lb->m_target.Get(), follower); // override path from the Flock root
    EXPECT_EQ(fb->m_target.Get(),
              follower->transform()->Find("JoinGroup")->gameObject()); // template's own
    EXPECT_EQ(lb->m_body.Get(),
              leader->GetComponent<TestRigid>()); // each copy resolves inside itself
    EXPECT_EQ(flock->GetComponent<TestJoin>()->m_bird.Get(), lb);
    EXPECT_EQ(leader->transform()
                  ->Find("Skin/Body")
                  ->gameObject()
                  ->GetComponent<TestSprite>()
                  ->sortingOrder,
              20);
    // Switching off the leader's wing must leave the follower's wing on.
    EXPECT_FALSE(leader->transform()->Find("Skin/Wing")->gameObject()->activeSelf());
    EXPECT_TRUE(follower->transform()->Find("Skin/Wing")->gameObject()->activeSelf());
    EXPECT_TRUE(Near(leader->transform()->localPosition(), {2, 0, 0}));
    // A nested copy reports the template it was made from, not the outer one, and not the name it
    // has inside Flock.
    EXPECT_EQ(TemplateOf(leader), "FreeBird");
}

// An object built inactive gets no Awake. The first activation brings Awake and OnEnable, once
// each.
TEST_F(DataTemplateTest, InactiveTemplateWaitsForActivation) {
    GameObject* timid = Instantiate("Timid");
    auto* sprite = timid->GetComponent<TestSprite>();
    EXPECT_EQ(sprite->awakes, 0);
    timid->SetActive(true);
    EXPECT_EQ(sprite->awakes, 1);
    EXPECT_EQ(sprite->enables, 1);
}

TEST_F(DataTemplateTest, AssetsLoadOnceWithEveryKind) {
    auto* config = Resources::Load<TestConfig>("TestConfig");
    ASSERT_NE(config, nullptr);
    // The second load must return the first pointer. Later checks rely on this to compare assets
    // by address.
    EXPECT_EQ(config, Resources::Load<TestConfig>("TestConfig"));
    EXPECT_EQ(config->name, "TestConfig");
    EXPECT_EQ(config->m_count, 3);
    EXPECT_FLOAT_EQ(config->m_speed, 1.5f);
    EXPECT_EQ(config->m_name, "Sky");
    EXPECT_EQ(config->m_mode, Mode::Calm);
    EXPECT_TRUE(config->m_flag);
    EXPECT_EQ(config->m_offset, Vector2(1, 2));
    // Compared exactly, which works because 0.5, 0.25 and 1 have exact float forms.
    EXPECT_EQ(config->m_color, Color(0.5f, 0.25f, 1, 0.5f));
    EXPECT_EQ(config->m_area, Rect(0, 0, 4, 2));
    EXPECT_EQ(config->m_prefab.name, "Feather");
    ASSERT_EQ(config->m_records.size(), 2u);
    EXPECT_EQ(config->m_records[0].m_label, "one");
    EXPECT_EQ(config->m_records[0].m_weights, (std::vector<float>{0.5f, 0.5f}));
    EXPECT_EQ(config->m_records[1].m_id, 2);
    EXPECT_EQ(config->m_table.at("coins"), 7);
    EXPECT_FLOAT_EQ(config->m_speedCurve.Evaluate(120), 3.f);
    ASSERT_NE(config->m_next, nullptr);
    EXPECT_EQ(config->m_next->m_count, 9);
    // An asset reached through a field and one loaded by name are the same object. A name may
    // include folders, and that path is also the asset's name.
    EXPECT_EQ(config->m_next, Resources::Load<TestConfig>("configs/Second"));

    // Every asset of a type, in name order; other types are left out.
    auto all = Resources::LoadAll<TestConfig>();
    // The order is by character code, so the capital T of "TestConfig" comes before the small c of
    // "configs/Second".
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], config);
    EXPECT_EQ(all[1]->name, "configs/Second");
    EXPECT_EQ(Resources::LoadAll<TestOtherAsset>("configs").size(), 1u);
    // The folder holds one TestConfig and one TestOtherAsset. Asking for the base type returns
    // both, while asking for TestOtherAsset returns one.
    EXPECT_EQ(Resources::LoadAll<Asset>("configs").size(), 2u);

    // Missing is not broken: code gets nullptr and the log says why.
    LogCapture log;
    EXPECT_EQ(Resources::Load<TestConfig>("Nothing"), nullptr);
    EXPECT_TRUE(log.Contains("Nothing"));
}

// Unknown names give -1 and unknown numbers give an empty string. 40 lies outside the valid range
// of 0 to 31, so it is answered in the same way.
TEST_F(DataTemplateTest, LayerNamesComeFromContent) {
    EXPECT_EQ(Layers::NameToLayer("Fish"), 12);
    EXPECT_EQ(Layers::LayerToName(8), "Bird");
    EXPECT_EQ(Layers::NameToLayer("UI"), 5);
    EXPECT_EQ(Layers::NameToLayer("Nope"), -1);
    EXPECT_EQ(Layers::LayerToName(40), "");
}

// ---- broken content ---------------------------------------------------------------------------

struct Broken {
    // Says what is wrong in this row. It appears in failure output and also becomes the test's
    // name, so it must stay unique even after everything but letters and digits turns into
    // underscores.
    const char* what;
    // Null when the row needs no file of its own, because the thing it loads is simply not there.
    const char* file; // written into a copy of the fixtures
    const char* text;
    const char* load;    // "template:NAME", "scene:NAME" or "asset:NAME"
    const char* message; // the whole message, or its start when it ends in "..."
};

// Messages follow one pattern: the file, the place in it as a JSON pointer, then what was
// expected. In a pointer a slash inside a key is written ~1, so "Skin/Tail" shows up as
// "Skin~1Tail". In the first row the second comma is the fifteenth character, hence column 15. The
// last row breaks the layer table and loads an intact template, since layer names are needed while
// reading it.
const Broken kBroken[] = {
    {"bad JSON", "templates/T.json", "{ \"name\": \"A\",, }", "template:T",
     "templates/T.json: at /: expected valid JSON, but found a syntax error at line 1, column "
     "15..."},
    {"missing template file", nullptr, nullptr, "template:Ghost",
     "templates/Ghost.json: at /: expected an existing file (there is no template \"Ghost\")"},
    {"missing scene file", nullptr, nullptr, "scene:Nowhere",
     "scenes/Nowhere.json: at /: expected an existing file (there is no scene \"Nowhere\")"},
    {"unknown component type", "templates/T.json", R"({"components": [{"type": "TestBrid"}]})",
     "template:T",
     "templates/T.json: at /components/0/type: expected a registered component type, not "
     "\"TestBrid\"; did you "
     "mean \"TestBird\"?"},
    {"unknown field", "templates/T.json", R"({"components": [{"type": "TestBird", "m_dleay": 1}]})",
     "template:T",
     "templates/T.json: at /components/0/m_dleay: expected a field of TestBird; did you mean "
     "\"m_delay\"?"},
    {"wrong kind", "templates/T.json",
     R"({"components": [{"type": "TestBird", "m_delay": "soon"}]})", "template:T",
     "templates/T.json: at /components/0/m_delay: expected a number"},
    {"real for an integer", "templates/T.json",
     R"({"components": [{"type": "TestSprite", "sortingOrder": 1.5}]})", "template:T",
     "templates/T.json: at /components/0/sortingOrder: expected an integer"},
    {"enum by an unknown name", "templates/T.json",
     R"({"components": [{"type": "TestRigid", "m_mode": "Windy"}]})", "template:T",
     "templates/T.json: at /components/0/m_mode: expected one of \"Calm\" or \"Stormy\""},
    {"bad colour", "templates/T.json",
     R"({"components": [{"type": "TestSprite", "color": "#12345"}]})", "template:T",
     "templates/T.json: at /components/0/color: expected a colour..."},
    {"dangling object path", "templates/T.json",
     R"({"name": "Root", "components": [{"type": "TestBird", "m_body": "Nope#TestRigid"}]})",
     "template:T",
     "templates/T.json: at /components/0/m_body: expected a path to an object below \"Root\", but "
     "it has no "
     "\"Nope\""},
    {"component missing at the path", "templates/T.json",
     R"({"name": "Root", "components": [{"type": "TestJoin", "m_bird": "#TestBird"}]})",
     "template:T",
     "templates/T.json: at /components/0/m_bird: expected a TestBird on \"Root\" (\"#TestBird\"), "
     "but it has none"},
    {"reference of the wrong type", "templates/T.json",
     R"({"components": [{"type": "TestSprite"}, {"type": "TestJoin", "m_bird": "#TestSprite"}]})",
     "template:T",
     "templates/T.json: at /components/1/m_bird: expected a component of the field's type, but "
     "\"#TestSprite\" is "
     "a TestSprite"},
    {"unknown object key", "templates/T.json", R"({"positon": [0, 0]})", "template:T",
     "templates/T.json: at /positon: expected one of the object keys \"name\", \"layer\"..."},
    {"unknown layer name", "templates/T.json", R"({"layer": "Birds"})", "template:T",
     "templates/T.json: at /layer: expected a layer number from 0 to 31 or a layer name: "
     "\"Default\"..."},
    {"Transform as a component", "templates/T.json", R"({"components": [{"type": "Transform"}]})",
     "template:T",
     "templates/T.json: at /components/0/type: expected a component type; the Transform is built "
     "in..."},
    {"nested copy of a missing template", "templates/T.json",
     R"({"children": [{"template": "Ghost"}]})", "template:T",
     "templates/T.json: at /children/0/template: expected the name of a template, but there is no "
     "templates/Ghost.json"},
    {"template that holds itself", "templates/T.json", R"({"children": [{"template": "T"}]})",
     "template:T",
     "templates/T.json: at /children/0/template: expected a template that does not contain itself "
     "(T > T)"},
    {"template name leaving the content folder", "templates/T.json",
     R"({"components": [{"type": "TestBird", "m_feather": "../../secret"}]})", "template:T",
     "templates/T.json: at /components/0/m_feather: expected a template name inside the content "
     "folder..."},
    {"override of a component the copy lacks", "scenes/S.json",
     R"({"objects": [{"template": "Feather", "overrides": {"TestBird": {"m_delay": 1}}}]})",
     "scene:S",
     "scenes/S.json: at /objects/0/overrides/TestBird: expected a TestBird on \"Feather\" to "
     "override, but it has "
     "none"},
    {"override path that the copy lacks", "scenes/S.json",
     R"({"objects": [{"template": "FreeBird", "overrides": {"Skin/Tail#TestSprite": {}}}]})",
     "scene:S",
     "scenes/S.json: at /objects/0/overrides/Skin~1Tail#TestSprite: expected a path to an object "
     "of the copy of "
     "\"FreeBird\", but it has no \"Skin/Tail\""},
    {"overrides without a template", "scenes/S.json", R"({"objects": [{"overrides": {}}]})",
     "scene:S",
     "scenes/S.json: at /objects/0/overrides: expected \"overrides\" only beside \"template\""},
    {"broken template inside a scene copy", "templates/T.json",
     R"({"components": [{"type": "TestBird", "m_delay": true}]})", "scene:UsesT",
     "templates/T.json: at /components/0/m_delay: expected a number (in the copy made at "
     "scenes/UsesT.json "
     "/objects/1/template)"},
    {"scene without objects", "scenes/S.json", R"({"object": []})", "scene:S",
     "scenes/S.json: at /: expected a scene object {\"objects\": [...]}"},
    {"reference across scene roots to nothing", "scenes/S.json",
     R"({"objects": [{"name": "A", "components": [{"type": "TestJoin", "m_bird": "/B#TestBird"}]}]})",
     "scene:S",
     "scenes/S.json: at /objects/0/components/0/m_bird: expected a path to an object of this file, "
     "but nothing is "
     "at \"/B\""},
    {"call of a method the type does not name", "templates/T.json",
     R"({"components": [{"type": "TestBird", "m_onTap": [{"target": "#TestBird", "method": "Pong"}]}]})",
     "template:T",
     "templates/T.json: at /components/0/m_onTap/0/method: expected a method that TestBird names "
     "for data: "
     "\"Ping\""},
    {"curve keys out of order", "templates/T.json",
     R"({"components": [{"type": "TestBird", "m_idle": {"keys": [[1, 0], [0, 1]]}}]})",
     "template:T",
     "templates/T.json: at /components/0/m_idle/keys/1: expected keys in time order..."},
    {"asset without a type", "assets/A.json", R"({"m_count": 1})", "asset:A",
     "assets/A.json: at /: expected a \"type\" key naming the asset's class (here TestConfig)"},
    {"asset of another type", "assets/A.json", R"({"type": "TestOtherAsset"})", "asset:A",
     "assets/A.json: at /type: expected an asset of type TestConfig (the game loads \"A\" as one), "
     "not "
     "TestOtherAsset"},
    {"asset referring to a missing asset", "assets/A.json",
     R"({"type": "TestConfig", "m_next": "Gone"})", "asset:A",
     "assets/A.json: at /m_next: expected the name of an asset; there is no assets/Gone.json"},
    {"asset that refers to itself", "assets/A.json", R"({"type": "TestConfig", "m_next": "A"})",
     "asset:A",
     "assets/A.json: at /m_next: expected an asset that does not refer back to the one being "
     "loaded"},
    {"record with a wrong kind", "assets/A.json",
     R"({"type": "TestConfig", "m_records": [{"m_weights": 1}]})", "asset:A",
     "assets/A.json: at /m_records/0/m_weights: expected an array"},
    {"integer out of range", "assets/A.json", R"({"type": "TestConfig", "m_count": 3000000000})",
     "asset:A", "assets/A.json: at /m_count: expected an integer from -2147483648 to 2147483647"},
    {"object reference in an asset", "assets/A.json", R"({"type": "TestConfig", "m_prefab": 3})",
     "asset:A", "assets/A.json: at /m_prefab: expected the name of a template"},
    {"broken layer table", "assets/Layers.json", R"({"layers": {"Fish": 40}})", "template:FreeBird",
     "assets/Layers.json: at /layers/Fish: expected a layer number from 0 to 31"},
};

// Joins the content fixture with a value parameter, so every row of the table runs as a test of
// its own with its own setup.
class BrokenContentTest : public ContentTest, public ::testing::WithParamInterface<Broken> {};

// Loads one broken piece of content and checks two things: the exact message, and that the number
// of live objects is the same as before the attempt.
TEST_P(BrokenContentTest, StopsWithOneMessageAndLeavesNothingBehind) {
    const Broken& b = GetParam();
    TempContent content;
    // Written for every row, though only one loads it. "Before" comes first, so it can already be
    // built when the copy of T fails, and it would be counted if it were left behind.
    content.Write("scenes/UsesT.json", R"({"objects": [{"name": "Before"}, {"template": "T"}]})");
    if (b.file)
        content.Write(b.file, b.text);
    // Switched only after the files are written, so nothing is looked up in the new folder before
    // the broken file is in place.
    Resources::SetContentRoot(content.root());
    // An unrelated object that must outlive the failure. It is counted in before, so a cleanup
    // that removed too much would be noticed as well as one that removed too little.
    GameObject::Create("Survivor");
    int before = LiveObjects();

    std::string load = b.load;
    // Splits at the first colon: "scene:UsesT" becomes the kind "scene" and the name "UsesT". Any
    // kind other than template or scene is loaded as a TestConfig asset.
    std::string kind = load.substr(0, load.find(':'));
    std::string name = load.substr(load.find(':') + 1);
    std::string message;
    try {
        if (kind == "template")
            Instantiate(name);
        else if (kind == "scene")
            SceneLoader::Build(name);
        else
            Resources::Load<TestConfig>(name);
        // FAIL leaves the test at once, so the message checks below run only after a ContentError
        // was caught. Any other exception type is not caught here and fails the test.
        FAIL() << b.what << ": loaded without an error";
    } catch (const ContentError& e) {
        message = e.what();
    }
    std::string expected = b.message;
    // A trailing "..." marks an expected text that is only a beginning. The dots are cut off and
    // the message is compared up to that length; without them the whole message must match.
    if (expected.size() > 3 && expected.compare(expected.size() - 3, 3, "...") == 0) {
        expected.resize(expected.size() - 3);
        EXPECT_EQ(message.substr(0, expected.size()), expected) << b.what << "\n  got: " << message;
    } else {
        EXPECT_EQ(message, expected) << b.what;
    }
    // The count must match in both directions. Objects made before the error was found have to be
    // gone by the time the exception arrives here.
    EXPECT_EQ(LiveObjects(), before) << b.what << ": something half-built stayed";
}

// Makes one test for each row of kBroken and names it after the row's description, so a failure
// can be recognised and run alone.
INSTANTIATE_TEST_SUITE_P(Table, BrokenContentTest, ::testing::ValuesIn(kBroken),
                         [](const ::testing::TestParamInfo<Broken>& p_info) {
                             std::string n;
                             // Test names may hold only letters, digits and underscores, so "bad
                             // JSON" becomes "bad_JSON". The cast matters because isalnum is
                             // undefined for negative values, which a plain char can have.
                             for (const char* c = p_info.param.what; *c; ++c)
                                 n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return n;
                         });

// m_count is valid and m_speed is not, so the load fails with an asset that could be partly
// filled. If that object had been stored before the error, the second load would return it instead
// of throwing.
TEST_F(DataTemplateTest, BrokenAssetIsNotKeptHalfLoaded) {
    TempContent content;
    content.Write("assets/A.json", R"({"type": "TestConfig", "m_count": 5, "m_speed": "fast"})");
    Resources::SetContentRoot(content.root());
    EXPECT_THROW(Resources::Load<TestConfig>("A"), ContentError);
    // Asking again reports again instead of handing out the half-read asset.
    EXPECT_THROW(Resources::Load<TestConfig>("A"), ContentError);
}

} // namespace
