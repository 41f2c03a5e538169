// The thunder seen on screen over a long stretch of rain in the game scene: whatever pace the
// sky's content gives the thunder, no part of the screen flashes more than three times in any
// one second, and with reduced motion it does not flash at all.
#include <sstream>

#include "AccessFixture.h"
#include "platform/runtime/Time.h"
#include "support/FlashCounter.h"

namespace AccessTest {
namespace {

class FlashRateTest : public AccessFixture {
protected:
    static constexpr int Width = 90, Height = 160;
    static void SetUpTestSuite() { ASSERT_TRUE(Engine::Graphics::Init(true, Width, Height)); }
    static void TearDownTestSuite() { Engine::Graphics::Shutdown(); }

    // Frame by frame for p_seconds: the whole screen and each of its quarters (a quarter is the
    // smallest area the guidelines count a flash over).
    std::vector<TestSupport::FlashCounter> Watch(float p_seconds) {
        std::vector<TestSupport::FlashCounter> counters(5);
        const int frames = static_cast<int>(p_seconds * 60.f);
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            const Picture p = Render();
            const double t = Engine::Time::time;
            counters[0].Add(t, p.MeanLuminance(0, 0, Width, Height));
            counters[1].Add(t, p.MeanLuminance(0, 0, Width / 2, Height / 2));
            counters[2].Add(t, p.MeanLuminance(Width / 2, 0, Width, Height / 2));
            counters[3].Add(t, p.MeanLuminance(0, Height / 2, Width / 2, Height));
            counters[4].Add(t, p.MeanLuminance(Width / 2, Height / 2, Width, Height));
        }
        return counters;
    }
};

TEST_F(FlashRateTest, TheThunderNeverFlashesMoreThanThreeTimesInAnySecond) {
    // From a thunder every frame to one a second and more: the sky's content sets the pace.
    for (float cooldown : {0.f, 0.1f, 0.2f, 0.35f, 0.5f, 0.8f, 1.2f}) {
        for (bool reduced : {false, true}) {
            std::ostringstream name;
            name << "thunder every " << cooldown << " s" << (reduced ? ", reduced motion" : "");
            SCOPED_TRACE(name.str());
            Settings::Current().reducedMotion = reduced;
            LoadAtPlayTime(330); // the day clock opens in the rain minute, at full rain
            BackgroundParallax* sky = BackgroundParallax::Instance();
            ASSERT_NE(sky, nullptr);
            ASSERT_TRUE(BackgroundParallax::Raining());
            sky->m_thunderCooldownMin = sky->m_thunderCooldownMax = cooldown;
            sky->SetCooldownThunder(0.f);
            const auto counters = Watch(6.f);
            for (size_t area = 0; area < counters.size(); ++area) {
                EXPECT_LE(counters[area].MostFlashesWithin(1.0), 3) << "area " << area;
                if (reduced) {
                    EXPECT_EQ(counters[area].Flashes(), 0) << "area " << area;
                }
            }
            if (!reduced) {
                EXPECT_GE(counters[0].Flashes(), 2) << "the thunder shows";
            }
        }
    }
}

} // namespace
} // namespace AccessTest
