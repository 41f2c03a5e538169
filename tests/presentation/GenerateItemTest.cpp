/*
 * Checks that a burst of template items holds back while its screen is inactive, then fills its
 * parent a batch at a time, close to an anchored position. The test steps the frames itself and
 * follows the burst by counting the parent's children.
 */
#include "presentation/GenerateItem.h"

#include <vector>

#include "platform/ui/RectTransform.h"
#include "support/LevelFixture.h"

namespace LevelTest {
namespace {

// The burst draws its items from a level template; the level fixture brings the content.
using GenerateItemTest = LevelFixture;

TEST_F(GenerateItemTest, GenerateItemMakesItsItemsInBatchesOfFiveAroundTheOrigin) {
    GameObject* screen = Object("Screen");
    screen->SetActive(false);
    GameObject* items = GameObject::Create("Items", screen->transform());
    GameObject* origin = GameObject::Create("Origin", screen->transform());
    auto* rect = origin->AddComponent<RectTransform>();
    rect->anchoredPosition = {10, 20};
    auto* burst = Object("Burst")->AddComponent<GenerateItem>();
    burst->m_item = TemplateRef{"DecoReeds"};
    burst->m_parent.Reset(items->transform());
    burst->m_transform.Reset(rect);
    burst->m_radius = 3.f;
    burst->m_number = 12;
    burst->Generate();
    Seconds(0.5f);
    EXPECT_EQ(items->transform()->childCount(), 0); // waits for its screen to show
    screen->SetActive(true);
    std::vector<int> counts;
    // Sampled after 6, 12, 18 and 24 frames: nothing yet, then 5, 10 and 12, the last batch being
    // the 2 left over.
    for (int frame = 0; frame < 24; ++frame) {
        Frames(1);
        if (frame % 6 == 5)
            counts.push_back(items->transform()->childCount());
    }
    EXPECT_EQ(counts, (std::vector<int>{0, 5, 10, 12}));
    for (Transform* item : items->transform()->children())
        EXPECT_LE(Vector2::Distance(item->localPosition(), {10, 20}), 3.f + 1e-4f);

    // A count of zero adds nothing and leaves the earlier 12 in place.
    burst->m_number = 0;
    burst->Generate();
    Seconds(0.5f);
    EXPECT_EQ(items->transform()->childCount(), 12);
}

} // namespace
} // namespace LevelTest
