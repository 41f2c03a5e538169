/*
 * Slides the mission bar by easing its anchored height and canvas alpha toward a pair of targets.
 * DisplayMission reaches the bar through the static instance that Awake sets, fills it, puts it
 * back at the hidden height and sets the visible targets with a countdown. Update eases while that
 * countdown runs and, at its end, swaps in the hidden targets.
 */
#include "missions/InfoBar.h"

#include <algorithm>

#include "core/Game.h"
#include "core/UserData.h"
#include "missions/MissionDataDisplay.h"
#include "platform/runtime/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace Tavvik {

void InfoBar::Awake() {
    _instance.Reset(this);
    _transform = GetComponent<Engine::RectTransform>();
}

void InfoBar::OnDestroy() {
    // A newer bar may have registered itself since, and an older one going away must not clear it.
    if (_instance.Get() == this)
        _instance.Reset(nullptr);
}

void InfoBar::DisplayMission(float p_time) {
    InfoBar* bar = Instance();
    if (!bar)
        return;
    if (MissionDataDisplay* display = bar->m_missionDisplay.Get())
        display->SetMission(Game::User().MissionCurrent());
    if (bar->_transform) {
        bar->_pos = bar->_transform->anchoredPosition;
        bar->_pos.y = HiddenY;
        bar->_transform->anchoredPosition = bar->_pos;
    }
    bar->_time = p_time;
    bar->_yTarget = 0.f;
    bar->_alphaTarget = 1.f;
}

void InfoBar::Update() {
    if (_time <= 0.f)
        return;
    const float step = Engine::Time::deltaTime;
    // Capped at 1, as a step longer than 0.2 s would carry the bar past its target.
    const float t = std::min(1.f, Ease * step);
    if (_transform) {
        _pos = _transform->anchoredPosition;
        _pos.y += (_yTarget - _pos.y) * t;
        _transform->anchoredPosition = _pos;
    }
    if (Engine::CanvasGroup* group = m_canvasGroup.Get())
        group->alpha += (_alphaTarget - group->alpha) * t;
    _time -= step;
    if (_time <= 0.f) {
        // Out of view; the same targets again every few seconds until the next showing.
        _alphaTarget = 0.f;
        _yTarget = HiddenY;
        _time = HideRepeat;
    }
}

void InfoBar::Reflect(Engine::TypeBuilder<InfoBar>& p_type) {
    p_type.Field("m_missionDisplay", &InfoBar::m_missionDisplay)
        .Field("m_canvasGroup", &InfoBar::m_canvasGroup);
}

ENGINE_REGISTER(InfoBar)

} // namespace Tavvik
