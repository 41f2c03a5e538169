#pragma once
// One row of the hook minigame's difficulty table: what each slot of the sea holds. The table
// itself lives in the interface settings (UISettings::m_minigameDifficulties); its index is the
// difficulty level.
#include <cstdint>
#include <vector>

#include "platform/data/Data.h"

namespace Tavvik {

// None removes the slot; New and Fail both put a swimming bird in it.
enum class MinigameSlotValue : std::int32_t { None = 0, New = 1, Fail = 2 };

class MinigameDifficulty {
public:
    std::vector<MinigameSlotValue> m_values; // one per slot anchor of the scene, in anchor order

    bool operator==(const MinigameDifficulty&) const = default;

    static void Reflect(Engine::TypeBuilder<MinigameDifficulty>& p_type);
};

} // namespace Tavvik

ENGINE_REGISTER_ENUM(Tavvik::MinigameSlotValue, {"None", Tavvik::MinigameSlotValue::None},
                     {"New", Tavvik::MinigameSlotValue::New},
                     {"Fail", Tavvik::MinigameSlotValue::Fail})
