/*
 * Keeps one shared list of enabled foams, which the water surface walks on each rebuild;
 * _registered stops double entries.
 */
#include "run/WaterFoam.h"

#include <algorithm>

namespace Tavvik {

namespace {
std::vector<WaterFoam*>& Registered() {
    static std::vector<WaterFoam*> foams;
    return foams;
}
} // namespace

const std::vector<WaterFoam*>& WaterFoam::all() {
    return Registered();
}

void WaterFoam::OnEnable() {
    if (_registered)
        return;
    Registered().push_back(this);
    _registered = true;
}

void WaterFoam::OnDisable() {
    if (!_registered)
        return;
    auto& foams = Registered();
    // std::remove keeps the others in order.
    foams.erase(std::remove(foams.begin(), foams.end(), this), foams.end());
    _registered = false;
}

void WaterFoam::OnDestroy() {
    // Leaves no pointer to a destroyed foam in the list.
    OnDisable();
}

ENGINE_REGISTER(WaterFoam)

} // namespace Tavvik
