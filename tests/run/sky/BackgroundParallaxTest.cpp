// The sky's day clock, rain and thunder, colours, layers, clouds, stars, sun and moon, driven frame
// by frame with the manual clock.
#include <cmath>

#include "SkyFixture.h"
#include "platform/audio/AudioDevice.h"
#include "platform/data/Instantiate.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "presentation/AudioDB.h"
#include "run/BackgroundObject.h"
#include "skins/SkinDisplay.h"

namespace SkyTest {
namespace {

// RainStateAt is pure: it takes a clock in seconds and needs no sky. The cycle is 420 s long and
// rain holds while the clock modulo 420 lies in 360 up to but not including 420.
TEST(SkyClock, RainsInTheSeventhMinuteOfEverySeven) {
    struct Case {
        float clock;
        RainState state;
    };
    // The cases sit on both sides of each edge, as the start of the rain minute is inside it and
    // its end is outside. 779.9 and 780 repeat the first edge one cycle later, and 3300 is seven
    // cycles plus 360, so it rains there as well.
    const Case cases[] = {
        {0.f, RainState::Disable},    {30.f, RainState::Disable},  {359.9f, RainState::Disable},
        {360.f, RainState::Enable},   {419.9f, RainState::Enable}, {420.f, RainState::Disable},
        {779.9f, RainState::Disable}, {780.f, RainState::Enable},  {3300.f, RainState::Enable},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BackgroundParallax::RainStateAt(c.clock), c.state) << "clock " << c.clock;
}

TEST(SkyClock, TimeOfDayWrapsIntoOneDay) {
    EXPECT_FLOAT_EQ(BackgroundParallax::TimeOfDay(30.f, 300.f), 0.1f);
    EXPECT_FLOAT_EQ(BackgroundParallax::TimeOfDay(300.f, 300.f), 0.f) << "a full day is dawn again";
    // 750 s is two and a half days of 300 s, so whole days drop out and 0.5 is left.
    EXPECT_FLOAT_EQ(BackgroundParallax::TimeOfDay(750.f, 300.f), 0.5f);
    // The last float before a full day must not round up to 1, because the result stays in 0 up to
    // but not including 1.
    EXPECT_LT(BackgroundParallax::TimeOfDay(std::nextafter(300.f, 0.f), 300.f), 1.f);
    // A zero day length would divide by zero, so it has to give dawn instead of NaN.
    EXPECT_FLOAT_EQ(BackgroundParallax::TimeOfDay(10.f, 0.f), 0.f) << "a day of no length";
}

TEST(SkyClock, WithoutASkyTheValuesAreNeutral) {
    // The static getters can be asked when no sky is in the scene. White and zero leave whatever
    // is tinted with them unchanged.
    ASSERT_EQ(BackgroundParallax::Instance(), nullptr);
    EXPECT_EQ(BackgroundParallax::GradientObject(), Color::white());
    EXPECT_EQ(BackgroundParallax::SaturationObject(), 0.f);
    EXPECT_FALSE(BackgroundParallax::Raining());
}

TEST(SkyColor, HsvRoundTrip) {
    // The samples take different branches of the conversion: blue strongest, red strongest, a grey
    // whose hue is undefined, and red strongest with blue above green, where the hue would come
    // out negative unless it wraps.
    for (Color c : {Color{0.24f, 0.56f, 0.9f}, Color{1.f, 0.54f, 0.48f}, Color{0.3f, 0.3f, 0.3f},
                    Color{0.9f, 0.1f, 0.6f}}) {
        float h, s, v;
        BackgroundParallax::RGBToHSV(c, h, s, v);
        EXPECT_TRUE(SameColor(BackgroundParallax::HSVToRGB(h, s, v), c, 1e-5f));
    }
    float h, s, v;
    BackgroundParallax::RGBToHSV({0.f, 0.f, 1.f}, h, s, v);
    // Hue runs over 0..1 and not over degrees: pure blue is 240 of 360, which is 2/3.
    EXPECT_NEAR(h, 2.f / 3.f, 1e-6f);
    EXPECT_FLOAT_EQ(s, 1.f);
    EXPECT_FLOAT_EQ(v, 1.f);
}

using BackgroundParallaxTest = SkyFixture;

TEST_F(BackgroundParallaxTest, ANewPlayerStartsDryAtATenthOfTheDay) {
    BackgroundParallax* sky = MakeSky(0);
    EXPECT_EQ(BackgroundParallax::Instance(), sky);
    // The clock starts 30 s past the saved play time, and 30 of the 300 s day is the tenth in the
    // test's name.
    EXPECT_FLOAT_EQ(sky->currentTime(), 30.f);
    Frames(1);
    EXPECT_FLOAT_EQ(sky->percent(), 0.1f);
    EXPECT_EQ(sky->rain(), RainState::Disable);
    EXPECT_FALSE(BackgroundParallax::Raining());
    EXPECT_EQ(sky->currentRain(), 0.f);
    EXPECT_FALSE(rain->isPlaying());

    // Ten clouds over the sky around the root, each scaled alike on every axis.
    const auto clouds = cloudRoot->transform()->children();
    ASSERT_EQ(clouds.size(), 10u);
    // The cloud root stands away from the origin, so positions are compared relative to it; raw
    // world positions would shift the ranges below.
    const Vector3 root = cloudRoot->transform()->position();
    for (Engine::Transform* cloud : clouds) {
        const Vector3 p = cloud->position() - root;
        EXPECT_GE(p.x, -10.f);
        EXPECT_LE(p.x, 10.f);
        EXPECT_GE(p.y, -5.f);
        EXPECT_LE(p.y, 10.f);
        EXPECT_FLOAT_EQ(p.z, 15.f);
        const Vector3 s = cloud->localScale();
        EXPECT_GE(s.x, 0.5f);
        EXPECT_LE(s.x, 2.f);
        EXPECT_EQ(s.y, s.x);
        EXPECT_EQ(s.z, s.x);
    }
}

TEST_F(BackgroundParallaxTest, APlayerInTheRainMinuteStartsWetAndTheRainFadesWhenItEnds) {
    BackgroundParallax* sky = MakeSky(330);
    // 330 s of play plus the 30 s head start lands on the first second of the rain minute. No
    // frame has run yet, so the checks down to the saturation see what waking alone sets up.
    EXPECT_FLOAT_EQ(sky->currentTime(), 360.f);
    EXPECT_EQ(sky->currentRain(), 1.f) << "no fade at the start";
    EXPECT_TRUE(rain->isPlaying());
    EXPECT_TRUE(BackgroundParallax::Raining());
    EXPECT_FLOAT_EQ(BackgroundParallax::SaturationObject(), 0.5f);

    // The clock moves only in a run, so without one it would never reach the end of the rain
    // minute.
    StartRun();
    // Five frames bring the clock to about 419.98, still raining, and two more to about 420.02,
    // just past the edge.
    sky->SetCurrentTime(419.9f);
    Frames(5);
    EXPECT_TRUE(rain->isPlaying());
    EXPECT_EQ(sky->currentRain(), 1.f);
    Frames(2);
    ASSERT_GE(sky->currentTime(), 420.f);
    EXPECT_FALSE(BackgroundParallax::Raining());
    EXPECT_FALSE(rain->isPlaying()) << "the drops stop at once";
    EXPECT_LT(sky->currentRain(), 1.f);
    // At most two frames of fading have passed, each taking 0.3 / 60 = 0.005, so the strength is
    // still about 0.99.
    EXPECT_GT(sky->currentRain(), 0.98f);

    // 0.3 a second: gone after 3 1/3 seconds.
    Seconds(1.f);
    EXPECT_NEAR(sky->currentRain(), 0.7f, 0.02f);
    Seconds(2.f);
    EXPECT_GT(sky->currentRain(), 0.f);
    // After 3.4 s the fade would have taken 1.02, more than there was. The exact zero below shows
    // that the strength is clamped and does not go negative.
    Seconds(0.4f);
    EXPECT_EQ(sky->currentRain(), 0.f);
    EXPECT_EQ(BackgroundParallax::SaturationObject(), 0.f);
}

TEST_F(BackgroundParallaxTest, RainFadesInWhenTheRainMinuteComesAndTheDropsWaitForFullStrength) {
    BackgroundParallax* sky = MakeSky(0);
    StartRun();
    // The first frame already carries the clock over 360, so the fade begins within these two
    // frames.
    sky->SetCurrentTime(359.99f);
    Frames(2);
    EXPECT_TRUE(BackgroundParallax::Raining());
    EXPECT_GT(sky->currentRain(), 0.f);
    EXPECT_FALSE(rain->isPlaying());
    // Three seconds at 0.3 a second give about 0.9, so the drops still wait. Another 0.4 s passes
    // 1, where the strength is clamped and the drops start. Fading out is not the mirror of this,
    // as there the drops stop first.
    Seconds(3.f);
    EXPECT_LT(sky->currentRain(), 1.f);
    EXPECT_FALSE(rain->isPlaying());
    Seconds(0.4f);
    EXPECT_EQ(sky->currentRain(), 1.f);
    EXPECT_TRUE(rain->isPlaying());
}

TEST_F(BackgroundParallaxTest, ThunderComesTenToTwentySecondsIntoTheRainAndBlackensTheScenery) {
    BackgroundParallax* sky = MakeSky(330);
    Engine::Animation* flash = sky->m_thunder.Get();
    // The clock stands still in the menu, so the rain lasts; thunder keeps its own time.
    int frame = 0;
    // The limit of 21 s is longer than the longest wait, so a strike that never comes ends the
    // loop and fails the upper bound below instead of hanging the test.
    while (sky->thunder() <= 0.f && frame < 21 * 60) {
        Frames(1);
        ++frame;
    }
    const float first = static_cast<float>(frame) * Dt;
    EXPECT_GE(first, 10.f);
    // A strike is seen only at the end of a frame, hence one frame of slack over the 20 s.
    EXPECT_LE(first, 20.f + Dt);
    EXPECT_TRUE(flash->isPlaying());
    // The wait for the next strike is drawn again at the strike itself, so right after it the
    // cooldown is back in its full range.
    EXPECT_GE(sky->cooldownThunder(), 10.f);
    EXPECT_LE(sky->cooldownThunder(), 20.f);

    // Black while the flash is at least a quarter left (0.05 s), then back over 0.25 s.
    const Color scenery = sky->m_gradientObject.Evaluate(sky->percent());
    int black = 1; // the frame of the strike
    EXPECT_EQ(BackgroundParallax::GradientObject(), Color::black());
    EXPECT_EQ(sky->m_object->color(), Color::black());
    // Thirty frames are half a second, longer than the 0.3 s of black and fade together, so the
    // scenery has its own colour back by the end.
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        if (BackgroundParallax::GradientObject() == Color::black())
            ++black;
    }
    // 0.05 s is three frames of 1/60 s; rounding in the countdown may lose one of them, so two are
    // accepted as well.
    EXPECT_GE(black, 2);
    EXPECT_LE(black, 3);
    EXPECT_TRUE(SameColor(BackgroundParallax::GradientObject(), scenery));
}

TEST_F(BackgroundParallaxTest, NoThunderWhileDry) {
    BackgroundParallax* sky = MakeSky(0);
    // 25 s is more than the longest wait of 20 s, so a thunder timer that also ran in dry weather
    // would strike within the loop.
    for (int i = 0; i < 25 * 60; ++i) {
        Frames(1);
        ASSERT_LE(sky->thunder(), 0.f) << "frame " << i;
    }
}

TEST_F(BackgroundParallaxTest, TheClockRunsOnlyWhileARunIsInPlay) {
    BackgroundParallax* sky = MakeSky(100);
    Seconds(2.f);
    EXPECT_FLOAT_EQ(sky->currentTime(), 130.f) << "the menu";

    StartRun();
    Seconds(2.f);
    // The tolerance of 0.005 s is under a third of a frame, so a single frame too many or too few
    // would fail here and in the checks below.
    EXPECT_NEAR(sky->currentTime(), 132.f, 5e-3f);
    GameController::SetIsPaused(true);
    Seconds(1.f);
    EXPECT_NEAR(sky->currentTime(), 132.f, 5e-3f) << "paused";
    GameController::SetIsPaused(false);
    GameController::SetIsResuming(true);
    Seconds(1.f);
    EXPECT_NEAR(sky->currentTime(), 132.f, 5e-3f) << "counting down to resume";
    GameController::SetIsResuming(false);
    Seconds(2.5f);
    EXPECT_NEAR(sky->currentTime(), 134.5f, 5e-3f);
    int ahead = 0; // the clouds of the run start 15 to 25 units ahead; the first ten at most 10
    // Only 4.5 s of this test are flight, which gives one cloud at 4 s. If the menu, the pause and
    // the countdown counted too, 8.5 s would have given two.
    for (Engine::Transform* cloud : cloudRoot->transform()->children())
        ahead += cloud->localPosition().x > 10.f;
    EXPECT_EQ(ahead, 1) << "one cloud per 4 s of flight";
    GameController::GameOver();
    Seconds(1.f);
    EXPECT_NEAR(sky->currentTime(), 134.5f, 5e-3f) << "after the run";
}

TEST_F(BackgroundParallaxTest, CloudsOfTheRunComeFromAhead) {
    BackgroundParallax* sky = MakeSky(0);
    const auto before = cloudRoot->transform()->children();
    // The argument false asks for a cloud of the run, placed ahead, and not for one of the ten
    // spread over the sky at the start.
    sky->GenerateCloud(false);
    const auto after = cloudRoot->transform()->children();
    ASSERT_EQ(after.size(), before.size() + 1);
    // A new child is appended last, so back() is the cloud just made.
    const Vector3 p = after.back()->position() - cloudRoot->transform()->position();
    EXPECT_GE(p.x, 15.f);
    EXPECT_LE(p.x, 25.f);
    EXPECT_EQ(after.back()->rotation(), 0.f);
}

TEST_F(BackgroundParallaxTest, WaterAndCloudsTakeTheGradientWhenDryAndMostlyRainColourInFullRain) {
    BackgroundParallax* sky = MakeSky(0);
    Frames(1);
    // The time of day is read after the frame that set the colours, so both sides of each
    // comparison use the same point of the gradients.
    const float t = sky->percent();
    EXPECT_TRUE(SameColor(sky->m_water->color(), sky->m_gradientWater.Evaluate(t), 1e-6f));
    EXPECT_TRUE(SameColor(sky->m_cloud->color(), sky->m_gradientCloud.Evaluate(t), 1e-6f));
    EXPECT_EQ(sky->m_sunMoon->color(), Color::white());
    EXPECT_EQ(sky->m_stars->color(), sky->m_starsColor);
    EXPECT_EQ(sky->m_object->GetFloat(Engine::Shader::EffectAmount), 0.f);
    // The upper quad runs from the middle colour up to the top one, the lower from the bottom up.
    const auto gradient = [&](const std::shared_ptr<Engine::Material>& m, int p) {
        return m->GetColor(p);
    };
    EXPECT_TRUE(SameColor(gradient(sky->m_backgroundTop, Engine::Shader::TopColor),
                          sky->m_gradientTop.Evaluate(t)));
    EXPECT_TRUE(SameColor(gradient(sky->m_backgroundTop, Engine::Shader::BottomColor),
                          sky->m_gradientMid.Evaluate(t)));
    EXPECT_TRUE(SameColor(gradient(sky->m_backgroundBot, Engine::Shader::TopColor),
                          sky->m_gradientMid.Evaluate(t)));
    EXPECT_TRUE(SameColor(gradient(sky->m_backgroundBot, Engine::Shader::BottomColor),
                          sky->m_gradientBot.Evaluate(t)));

    // The first sky has to go before a second is built, since there is one current instance and
    // the fixture's pointers and flash clip are replaced. The old sky pointer is dead from here
    // until the next line sets it.
    runtime.Clear();
    sky = MakeSky(330);
    Frames(1);
    const float w = sky->percent();
    // Full rain takes 0.7 of the rain colour and 0.3 of the dry one. With a water red of 0.4 in
    // rain and 0.18 when dry, that is 0.28 + 0.054 = 0.334.
    const auto mix = [](Color rainy, Color dry) { return rainy * 0.7f + dry * 0.3f; };
    EXPECT_TRUE(
        SameColor(sky->m_water->color(), mix(sky->m_waterRain, sky->m_gradientWater.Evaluate(w))));
    EXPECT_TRUE(
        SameColor(sky->m_cloud->color(), mix(sky->m_cloudRain, sky->m_gradientCloud.Evaluate(w))));
    // The sun and moon fade to a faint colour that the sky holds as a field, while the stars
    // vanish completely.
    EXPECT_TRUE(SameColor(sky->m_sunMoon->color(), sky->m_transparent));
    EXPECT_TRUE(SameColor(sky->m_stars->color(), Color::clear()));
    EXPECT_FLOAT_EQ(sky->m_object->GetFloat(Engine::Shader::EffectAmount), 0.5f);
    // Rain greys the sky: every colour keeps its hue and brightness at a saturation of 0.25.
    for (auto [property, gradient] :
         {std::pair{Engine::Shader::TopColor, &sky->m_gradientTop},
          std::pair{Engine::Shader::BottomColor, &sky->m_gradientMid}}) {
        float h0, s0, v0, h1, s1, v1;
        BackgroundParallax::RGBToHSV(gradient->Evaluate(w), h0, s0, v0);
        const Color shown = sky->m_backgroundTop->GetColor(property);
        BackgroundParallax::RGBToHSV(shown, h1, s1, v1);
        // The saturation is set to a fixed value and not scaled: the first keys of the two
        // gradients have about 0.78 and 0.4, yet both colours end up at 0.25.
        EXPECT_NEAR(s1, 0.25f, 1e-5f);
        EXPECT_NEAR(h1, h0, 1e-5f);
        EXPECT_NEAR(v1, v0, 1e-5f);
        EXPECT_EQ(shown.a, 1.f);
    }
}

TEST_F(BackgroundParallaxTest, LayersScrollWithTheSpeedFactorAlsoOutsideARun) {
    BackgroundParallax* sky = MakeSky(0);
    ASSERT_EQ(sky->offsets().size(), 2u);
    // Read before any frame has run, so the starting offsets come from waking.
    EXPECT_EQ(sky->offsets()[0], Vector2(0.25f, 0.f)) << "taken from the materials";
    Frames(60);
    // offset -= coef per second, seen through a texture that repeats.
    EXPECT_NEAR(sky->offsets()[0].x, 0.35f, 1e-4f);
    EXPECT_NEAR(sky->offsets()[1].y, 0.3f, 1e-4f);
    EXPECT_EQ(sky->m_materials[0]->mainTextureOffset(), sky->offsets()[0]);
    EXPECT_EQ(sky->m_materials[1]->mainTextureOffset(), sky->offsets()[1]);
}

TEST_F(BackgroundParallaxTest, SunMoonAndStarsFollowTheTimeOfDay) {
    BackgroundParallax* sky = MakeSky(0);
    Frames(1);
    // Only the height follows the curve; x and z keep the values the fixture placed the sun at. At
    // 0.1 of the day the sun stands at -3 and the moon at 4.
    EXPECT_FLOAT_EQ(sun->transform()->localPosition().y, sky->m_sunCurve.Evaluate(0.1f));
    EXPECT_FLOAT_EQ(sun->transform()->localPosition().x, 2.f);
    EXPECT_FLOAT_EQ(sun->transform()->localPosition().z, 37.f);
    EXPECT_FLOAT_EQ(moon->transform()->localPosition().y, sky->m_moonCurve.Evaluate(0.1f));
    EXPECT_FLOAT_EQ(moon->transform()->localPosition().x, -1.f);
    EXPECT_FALSE(stars->isEmitting());

    sky->SetCurrentTime(225.f); // 0.75 of the day
    Frames(1);
    EXPECT_TRUE(stars->isEmitting());
    // 345 s is past one day but still before the rain at 360 s, so the wrap is tested in dry
    // weather. The star curve is negative at 0.15, which stops the emission.
    sky->SetCurrentTime(300.f + 45.f); // 0.15 of the next day
    Frames(1);
    EXPECT_NEAR(sky->percent(), 0.15f, 1e-5f);
    EXPECT_FALSE(stars->isEmitting());
}

TEST_F(BackgroundParallaxTest, LeavingTheSceneLeavesTheSceneryMaterialPlain) {
    BackgroundParallax* sky = MakeSky(330);
    // This second owner keeps the material alive after the scene is cleared, so its final state
    // can be read.
    std::shared_ptr<Engine::Material> scenery = sky->m_object;
    Frames(1);
    // Without a tint to begin with, finding white afterwards would prove nothing.
    ASSERT_NE(scenery->color(), Color::white());
    runtime.Clear();
    EXPECT_EQ(scenery->color(), Color::white());
    EXPECT_EQ(scenery->GetFloat(Engine::Shader::EffectAmount), 0.f);
    EXPECT_EQ(BackgroundParallax::Instance(), nullptr);
    EXPECT_FALSE(BackgroundParallax::Raining());
}

TEST_F(BackgroundParallaxTest, LayersAndFeathersTakeTheSceneryTint) {
    BackgroundParallax* sky = MakeSky(330);
    auto* hills = GameObject::Create("Hills")->AddComponent<Engine::SpriteRenderer>();
    auto* band = GameObject::Create("Band")->AddComponent<Engine::SpriteRenderer>();
    // The layers are added after the sky has woken, so the sky has to go through these lists as it
    // updates and not just once at the start.
    sky->m_sceneryLayers.emplace_back(hills);
    sky->m_cloudLayers.emplace_back(band);
    GameObject* bird = GameObject::Create("Bird");
    auto* feathers =
        GameObject::Create("Feathers", bird->transform())->AddComponent<Engine::ParticleSystem>();
    auto* display = bird->AddComponent<SkinDisplay>();
    display->m_particles.Reset(feathers);
    Frames(2); // the bird draws before the sky within a frame: it sees the sky of the frame before
    Engine::MaterialPropertyBlock block;
    hills->GetPropertyBlock(block);
    // The tint reaches a layer through its property block, which leaves the material it may share
    // with other sprites alone.
    EXPECT_EQ(block.GetColor(Engine::Shader::Color), BackgroundParallax::GradientObject());
    EXPECT_FLOAT_EQ(block.GetFloat(Engine::Shader::EffectAmount), 0.5f);
    band->GetPropertyBlock(block);
    EXPECT_EQ(block.GetColor(Engine::Shader::Color), sky->m_cloud->color());
    EXPECT_EQ(feathers->material()->color(), BackgroundParallax::GradientObject());
    EXPECT_FLOAT_EQ(feathers->material()->GetFloat(Engine::Shader::EffectAmount), 0.5f);
}

TEST_F(BackgroundParallaxTest, TheRainLoopPlaysOnTheSkysOwnSourceAtTheRainsStrength) {
    ASSERT_TRUE(Engine::AudioDevice::OpenLoopback(44100));
    // The audio system comes before the sky, because a sky that wakes in the rain is expected to
    // have its loop playing before the first frame.
    Engine::Instantiate("AudioSystem");
    BackgroundParallax* sky = MakeSky(330);
    Engine::AudioSource* source = sky->m_soundSource.Get();
    ASSERT_TRUE(source->isPlaying());
    ASSERT_NE(source->clip(), nullptr);
    EXPECT_EQ(source->clip(), AudioDB::Get("Rain"));
    EXPECT_TRUE(source->loop());
    Frames(1);
    EXPECT_FLOAT_EQ(source->volume(), 1.f);

    StartRun();
    sky->SetCurrentTime(419.99f);
    // These two frames take the clock from 419.99 to about 420.02, over the end of the rain
    // minute.
    Frames(2);
    EXPECT_FALSE(source->isPlaying()) << "the loop stops when the rain minute ends";
    EXPECT_LT(source->volume(), 1.f);
    // The scene and its sources go first, while the device they play on is still open.
    runtime.Clear();
    Engine::AudioDevice::Close();
}

using BackgroundObjectTest = SkyFixture;

TEST_F(BackgroundObjectTest, DropsOneCopyOfEveryTemplateEachIntervalAheadOfThePlayer) {
    GameObject* player = GameObject::Create("Flock");
    player->transform()->SetPosition({50.f, 2.f, 0.f});
    GameObject* go = GameObject::Create("Scenery");
    // The object stays inactive until its fields are filled, so it does not wake with an empty
    // template list or a default interval.
    go->SetActive(false);
    auto* drop = go->AddComponent<BackgroundObject>();
    drop->m_player.Reset(player->transform());
    drop->m_objects = {Engine::TemplateRef{"SceneryRocks"}, Engine::TemplateRef{"SceneryIsland"}};
    // Equal bounds leave the random interval no room: a drop is due every 3 s, or 180 frames.
    drop->m_cooldownMin = drop->m_cooldownMax = 3.f;
    go->SetActive(true);
    // Copies are told by the template's name and by having no parent, so parts inside another
    // object are not counted.
    const auto copies = [this](const std::string& p_name) {
        std::vector<GameObject*> out;
        for (const auto& o : runtime.objects())
            if (o->name == p_name && o->transform()->parent() == nullptr)
                out.push_back(o.get());
        return out;
    };
    // 175 frames fall just short of the 180 of the interval, and the ten after them go just past
    // it.
    Frames(175);
    EXPECT_TRUE(copies("SceneryRocks").empty());
    Frames(10);
    ASSERT_EQ(copies("SceneryRocks").size(), 1u);
    ASSERT_EQ(copies("SceneryIsland").size(), 1u);
    for (const std::string name : {"SceneryRocks", "SceneryIsland"}) {
        const Vector3 p = copies(name).front()->transform()->position();
        // The drop lands 10 to 20 units ahead of the player at x 50. Its height stays 0 although
        // the player flies at 2.
        EXPECT_GE(p.x, 60.f);
        EXPECT_LE(p.x, 70.f);
        EXPECT_EQ(p.y, 0.f);
        EXPECT_FALSE(Engine::ObjectPool::IsPooled(copies(name).front()))
            << "new copies, not pooled";
    }
    EXPECT_NE(copies("SceneryRocks").front()->transform()->position().x,
              copies("SceneryIsland").front()->transform()->position().x)
        << "a distance of its own for each";
    // 355 frames in all, just before the second drop is due at about 360; the last ten frames pass
    // it.
    Frames(170);
    EXPECT_EQ(copies("SceneryRocks").size(), 1u) << "the interval starts again at the drop";
    Frames(10);
    EXPECT_EQ(copies("SceneryRocks").size(), 2u);
    EXPECT_EQ(copies("SceneryIsland").size(), 2u);
}

} // namespace
} // namespace SkyTest
