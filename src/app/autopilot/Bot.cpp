#include "app/autopilot/Bot.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "app/autopilot/MinigamePilot.h"
#include "core/NotificationSystem.h"
#include "core/SceneSystem.h"
#include "minigame/MinigameSystem.h"
#include "missions/MissionController.h"
#include "missions/MissionDataDisplay.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Graphics.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/DesktopVideoAds.h"
#include "platform/services/VideoScreen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "presentation/ScreenshotController.h"
#include "presentation/ScreenshotSystem.h"
#include "presentation/SettingsScreen.h"
#include "rewards/AdRewardController.h"
#include "rewards/AdSystem.h"
#include "rewards/DoubleReward.h"
#include "rewards/GiftController.h"
#include "rewards/GiftSystem.h"
#include "run/AutoRotate.h"
#include "run/AutoShake.h"
#include "run/Bird.h"
#include "run/CameraFocus.h"
#include "run/Collectable.h"
#include "run/GameController.h"
#include "run/GameplayController.h"
#include "run/JoinGroup.h"
#include "run/Kill.h"
#include "run/Move.h"
#include "run/PlayerController.h"
#include "skins/MenuController.h"

namespace Tavvik {

using Engine::Vector2;
using Engine::Vector3;

using Engine::Mathf::Rotate;

// ---- the planner --------------------------------------------------------------------------------

Vector2 BotPlanner::Shape::CentreAt(float p_t) const {
    Vector2 shift = velocity * p_t;
    if (waveMagnitude > 0.f)
        shift.y += waveMagnitude * (std::sin(wavePhase + waveRate * p_t) - std::sin(wavePhase));
    if (spin == 0.f)
        return centre + shift;
    return pivot + shift + Rotate(centre - pivot, spin * p_t);
}

bool BotPlanner::Shape::Hits(Vector2 p_point, float p_radius, float p_t) const {
    Vector2 c = CentreAt(p_t);
    float reach = p_radius + inflate;
    if (!box) {
        float r = half.x + reach;
        return (p_point - c).sqrMagnitude() < r * r;
    }
    Vector2 local = Rotate(p_point - c, -(angle + spin * p_t));
    Vector2 nearest{std::clamp(local.x, -half.x, half.x), std::clamp(local.y, -half.y, half.y)};
    return (local - nearest).sqrMagnitude() < reach * reach;
}

bool BotPlanner::Clear(const Flyer& p_flyer, int p_frame, float p_y, float p_margin) const {
    if (p_y < settings.floor)
        return false;
    const float t = static_cast<float>(p_frame) * settings.dt;
    const Vector2 at{p_flyer.position.x + p_flyer.vx * t, p_y};
    const float radius = p_flyer.radius + p_margin;
    for (const Shape& shape : shapes)
        if (shape.Hits(at, radius, t))
            return false;
    return true;
}

void BotPlanner::Advance(const Flyer& p_flyer, State& p_state, bool p_flap) const {
    if (p_flap)
        p_state.vy = p_flyer.flapSpeed;
    p_state.vy = std::max(p_state.vy, settings.minFallSpeed);
    p_state.vy += p_flyer.gravity * settings.dt;
    p_state.y = std::min(p_state.y + p_state.vy * settings.dt, settings.ceiling);
}

bool BotPlanner::Flaps(const Flyer& p_flyer, int p_frame, const std::vector<int>& p_taps) {
    if (std::find(p_flyer.pending.begin(), p_flyer.pending.end(), p_frame) != p_flyer.pending.end())
        return true;
    const int asked = p_frame - p_flyer.delay; // the tap this frame's flap answers
    return asked >= 0 && std::find(p_taps.begin(), p_taps.end(), asked) != p_taps.end();
}

bool BotPlanner::Segment(Search& p_search, int p_from, int p_frames, bool p_tap, State& p_leader,
                         std::vector<State>& p_others, int& p_survived) const {
    const Flyer& leader = *p_search.leader;
    if (p_tap)
        p_search.taps.push_back(p_from);
    bool clear = true;
    int frame = p_from;
    for (; frame < p_from + p_frames && clear; ++frame) {
        Advance(leader, p_leader, Flaps(leader, frame, p_search.taps));
        if (!Clear(leader, frame + 1, p_leader.y, settings.margin)) {
            clear = false;
            break;
        }
        for (size_t i = 0; i < p_search.flock && clear; ++i) {
            Advance(followers[i], p_others[i], Flaps(followers[i], frame, p_search.taps));
            clear = Clear(followers[i], frame + 1, p_others[i].y, settings.flockMargin);
        }
        if (!clear)
            break;
    }
    if (p_tap)
        p_search.taps.pop_back();
    p_survived = frame;
    return clear;
}

int BotPlanner::Explore(Search& p_search, int p_frame, State p_leader,
                        const std::vector<State>& p_others) {
    if (p_frame >= settings.horizon)
        return settings.horizon;
    if (++_nodes > p_search.budget)
        return p_frame;
    const int frames = std::min(settings.step, settings.horizon - p_frame);
    // Try first whichever keeps the leader nearer the height it aims for.
    State tapped = p_leader, waited = p_leader;
    {
        std::vector<int> taps = p_search.taps;
        std::vector<int> withTap = taps;
        withTap.push_back(p_frame);
        for (int f = p_frame; f < p_frame + frames + p_search.leader->delay; ++f) {
            Advance(*p_search.leader, tapped, Flaps(*p_search.leader, f, withTap));
            Advance(*p_search.leader, waited, Flaps(*p_search.leader, f, taps));
        }
    }
    const bool tapFirst = std::fabs(tapped.y - targetY) < std::fabs(waited.y - targetY);
    int best = p_frame;
    for (int i = 0; i < 2; ++i) {
        const bool tap = (i == 0) == tapFirst;
        State leader = p_leader;
        std::vector<State> others = p_others;
        int survived = 0;
        int reached;
        if (Segment(p_search, p_frame, frames, tap, leader, others, survived)) {
            if (tap)
                p_search.taps.push_back(p_frame);
            reached = Explore(p_search, p_frame + frames, leader, others);
            if (tap)
                p_search.taps.pop_back();
        } else {
            reached = survived;
        }
        if (reached >= settings.horizon)
            return settings.horizon;
        best = std::max(best, reached);
    }
    return best;
}

bool BotPlanner::Choose(Search& p_search, bool p_canTap, int& p_reach) {
    _nodes = 0;
    const Flyer& flyer = *p_search.leader;
    std::vector<State> others;
    for (const Flyer& f : followers)
        others.push_back({f.position.y, f.vy});
    const State start{flyer.position.y, flyer.vy};
    // The first decision is made frame by frame: tap now, or not this frame.
    int reach[2] = {-1, -1}; // wait, tap
    for (int tap = 0; tap < 2; ++tap) {
        if (tap && !p_canTap)
            continue;
        State leader = start;
        std::vector<State> birds = others;
        int survived = 0;
        if (Segment(p_search, 0, 1, tap, leader, birds, survived)) {
            if (tap)
                p_search.taps.push_back(0);
            reach[tap] = Explore(p_search, 1, leader, birds);
            if (tap)
                p_search.taps.pop_back();
        } else {
            reach[tap] = survived;
        }
    }
    bool tap;
    if (reach[0] >= settings.horizon && reach[1] >= settings.horizon) {
        // Both are safe: steer for the target, and flap only when it helps.
        State t = start, w = start;
        const std::vector<int> none, now{0};
        for (int f = 0; f < settings.step + flyer.delay; ++f) {
            Advance(flyer, t, Flaps(flyer, f, now));
            Advance(flyer, w, Flaps(flyer, f, none));
        }
        tap = std::fabs(t.y - targetY) < std::fabs(w.y - targetY);
    } else {
        tap = reach[1] > reach[0];
    }
    p_reach = reach[tap ? 1 : 0];
    return tap;
}

bool BotPlanner::Decide(const Flyer& p_leader, bool p_canTap) {
    int reach = 0;
    // A way that keeps the whole flock clear; else one for the birds nearest the leader.
    for (size_t count = followers.size(); count > 0; count /= 2) {
        Search flock{&p_leader, count, settings.flockBudget, {}};
        bool tap = Choose(flock, p_canTap, reach);
        if (reach >= settings.horizon) {
            _plannedFrames = reach;
            _flockSafe = count == followers.size();
            return tap;
        }
    }
    // Nobody else can be saved: the leader, with less room to spare if need be.
    const float margin = settings.margin;
    bool tap = false;
    int best = -1;
    for (float room : {margin, margin * 0.5f, 0.02f}) {
        settings.margin = room;
        Search alone{&p_leader, 0, settings.budget, {}};
        bool choice = Choose(alone, p_canTap, reach);
        if (reach > best) {
            best = reach;
            tap = choice;
        }
        if (reach >= settings.horizon)
            break;
    }
    settings.margin = margin;
    _plannedFrames = best;
    _flockSafe = followers.empty() && best >= settings.horizon;
    return tap;
}

// ---- the autopilot in the game ------------------------------------------------------------------

namespace {

// ---- between runs: the menu's popups ------------------------------------------------------------
// On the title the autopilot opens a ready gift and claims it, and closes the popup of a skin
// that was just unlocked (flying with it), tapping the buttons where they are on screen.

// A shown, tappable button under p_root whose click calls p_method.
Engine::Button* FindButton(Engine::GameObject* p_root, const std::string& p_method) {
    if (!p_root || !p_root->activeInHierarchy())
        return nullptr;
    for (Engine::Button* button : p_root->GetComponentsInChildren<Engine::Button>()) {
        if (!button->isActiveAndEnabled() || !button->IsInteractable())
            continue;
        for (const Engine::MethodCall& call : button->onClick)
            if (call.method == p_method)
                return button;
    }
    return nullptr;
}

// Where a button is, in reference pixels (1080 x 1920 from the top left).
Vector2 ReferencePoint(Engine::Button* p_button) {
    Engine::Canvas::ForceUpdateCanvases();
    Vector2 c[4];
    p_button->gameObject()->GetComponent<Engine::RectTransform>()->GetWorldCorners(c);
    const Vector2 centre = (c[0] + c[2]) * 0.5f;
    const Engine::Rect area = Engine::Graphics::gameArea();
    return {(centre.x - area.x) / area.width * 1080.f,
            (1.f - (centre.y - area.y) / area.height) * 1920.f};
}

// The button the autopilot taps next on the title, or nullptr when the way to play is clear.
// p_busy is set while a popup is up but has nothing to tap yet (its claim sequence runs).
Engine::Button* MenuButton(bool& p_busy) {
    p_busy = false;
    // A scene switch is under way: what is on screen is about to go.
    if (SceneSystem* scenes = SceneSystem::Instance(); scenes && scenes->fade() == FadeMode::Out) {
        p_busy = true;
        return nullptr;
    }
    for (GiftController* gift : Engine::FindObjectsOfType<GiftController>()) {
        if (!gift->m_animator || !gift->isActiveAndEnabled())
            continue;
        p_busy = true;
        if (!gift->claimUsed())
            return FindButton(gift->m_rootClaim.Get(), "Claim");
        if (Engine::Button* next = FindButton(gift->m_buttonContinue.Get(), "Close"))
            return next;
        return nullptr;
    }
    MenuController* menu = MenuController::Instance();
    if (!menu)
        return nullptr;
    if (Engine::GameObject* unlocked = menu->SkinUnlocked()) {
        p_busy = true;
        if (Engine::Button* select = FindButton(unlocked, "Select"))
            return select;
        return FindButton(unlocked, "Close");
    }
    // A gift that became ready while the title was up: open it from its button.
    if (GiftSystem::IsReady())
        for (GiftController* gift : Engine::FindObjectsOfType<GiftController>())
            if (!gift->m_animator && gift->m_popup)
                if (Engine::Button* open = FindButton(gift->gameObject(), "OpenPopup"))
                    return open;
    return nullptr;
}

// ---- between runs: videos, doubled rewards and shares
// --------------------------------------------- The autopilot takes every video it is offered: it
// watches to the end and collects, doubles rewards, closes the popup of what a video paid, and on
// the game-over screen of a new best it shares the score now and then.

// The button to tap next for a video or what it paid, or nullptr; p_busy is set while a video or
// its reward popup is up with nothing to tap yet.
Engine::Button* RewardButton(bool& p_busy) {
    p_busy = false;
    if (SceneSystem* scenes = SceneSystem::Instance(); scenes && scenes->fade() == FadeMode::Out)
        return nullptr; // what is on screen is about to go
    if (Engine::VideoScreen* video = Engine::FindObjectOfType<Engine::VideoScreen>()) {
        p_busy = true;
        return video->ended() ? FindButton(video->m_collectButton.Get(), "Collect") : nullptr;
    }
    if (AdSystem::IsWatching()) {
        p_busy = true; // the answer comes on a later frame
        return nullptr;
    }
    for (AdRewardController* reward : Engine::FindObjectsOfType<AdRewardController>()) {
        if (!reward->m_animator || !reward->isActiveAndEnabled())
            continue;
        p_busy = true;
        return FindButton(reward->gameObject(), "Close");
    }
    if (!AdSystem::IsReadyAdVideo())
        return nullptr;
    for (DoubleReward* offer : Engine::FindObjectsOfType<DoubleReward>())
        if (!offer->paid())
            if (Engine::Button* watch = FindButton(offer->gameObject(), "Watch"))
                return watch;
    for (AdRewardController* card : Engine::FindObjectsOfType<AdRewardController>())
        if (!card->m_animator)
            if (Engine::Button* watch = FindButton(card->gameObject(), "Watch"))
                return watch;
    return nullptr;
}

// A reward popup's offer to double it, when a video can be had for it.
Engine::Button* DoubleOfferButton() {
    if (AdSystem::IsWatching() || !AdSystem::IsReadyAdVideo())
        return nullptr;
    for (DoubleReward* offer : Engine::FindObjectsOfType<DoubleReward>())
        if (!offer->paid())
            if (Engine::Button* watch = FindButton(offer->gameObject(), "Watch"))
                return watch;
    return nullptr;
}

// The share button of a game-over screen that shows a new best, every third such screen.
Engine::Button* ShareButton(int& p_bestScreens) {
    if (!GameController::IsBestScore() || GameController::Score() <= 0)
        return nullptr;
    if (p_bestScreens++ % 3 != 0)
        return nullptr;
    for (Engine::Button* button : Engine::FindObjectsOfType<Engine::Button>())
        for (const Engine::MethodCall& call : button->onClick)
            if (call.method == "ShareScore" && button->isActiveAndEnabled() &&
                button->IsInteractable())
                return button;
    return nullptr;
}

// What the autopilot remembers of each obstacle it has seen: where it was in the last frames.
// Motion is read from those samples, never from the obstacle's own settings.
class SeenShapes {
public:
    void Observe(Engine::Collider2D* p_collider, long p_frame, Vector2 p_centre, float p_angle,
                 BotPlanner::Shape& p_shape) {
        Track& track = _tracks[p_collider];
        // Not seen in the frame before (new, or back from the pool somewhere else): start over.
        if (!track.collider || track.samples.empty() || track.samples.back().frame != p_frame - 1) {
            track.collider.Reset(p_collider);
            track.samples.clear();
        }
        track.samples.push_back({p_frame, p_centre, p_angle});
        if (track.samples.size() > kSamples)
            track.samples.erase(track.samples.begin());
        track.lastSeen = p_frame;
        const auto& first = track.samples.front();
        const auto& last = track.samples.back();
        const float span = static_cast<float>(last.frame - first.frame) / 60.f;
        if (span <= 0.f)
            return;
        p_shape.velocity = (last.centre - first.centre) * (1.f / span);
        float turn = last.angle - first.angle;
        while (turn > 180.f)
            turn -= 360.f;
        while (turn < -180.f)
            turn += 360.f;
        p_shape.spin = turn / span;
        p_shape.pivot = p_centre;
        // A jittering shape needs room: the largest step away from the straight line.
        const Vector2 perFrame = p_shape.velocity * (1.f / 60.f);
        float jitter = 0.f;
        for (size_t i = 1; i < track.samples.size(); ++i) {
            const Vector2 step = track.samples[i].centre - track.samples[i - 1].centre - perFrame;
            jitter = std::max(jitter, step.magnitude());
        }
        p_shape.inflate = std::min(jitter, 0.5f);
    }
    // Drops what has not been seen for a while.
    void Forget(long p_frame) {
        std::erase_if(_tracks, [p_frame](const auto& p_entry) {
            return !p_entry.second.collider || p_frame - p_entry.second.lastSeen > 2;
        });
    }
    void Clear() { _tracks.clear(); }

private:
    static constexpr size_t kSamples = 8;
    struct Sample {
        long frame;
        Vector2 centre;
        float angle;
    };
    struct Track {
        Engine::Ref<Engine::Collider2D> collider;
        std::vector<Sample> samples;
        long lastSeen = 0;
    };
    std::unordered_map<const Engine::Collider2D*, Track> _tracks;
};

// ---- after a run: the mission card and its reward popup -----------------------------------------
// The autopilot watches the game-over card fill up; when it shows the mission reached it waits for
// the reward popup, claims the reward and goes on, tapping the popup's buttons where they are.

// The popup's next button, or nullptr. p_busy is set while the card or the popup still has
// something coming (the card's progress animation, a reached mission's popup, the claim sequence).
Engine::Button* MissionButton(bool& p_busy) {
    p_busy = false;
    for (MissionController* mission : Engine::FindObjectsOfType<MissionController>()) {
        if (!mission->m_animator || !mission->isActiveAndEnabled())
            continue;
        p_busy = true;
        if (!mission->claimUsed())
            return FindButton(mission->m_rootClaim.Get(), "Claim");
        return FindButton(mission->m_buttonContinue.Get(), "Close");
    }
    for (MissionController* card : Engine::FindObjectsOfType<MissionController>()) {
        MissionDataDisplay* display = card->m_missionDisplay.Get();
        if (card->m_animator || !display || !card->isActiveAndEnabled())
            continue;
        Engine::GameObject* reached = display->m_progressCompleted.Get();
        if (display->m_animated || (card->m_popup && reached && reached->activeInHierarchy()))
            p_busy = true;
    }
    return nullptr;
}

// ---- the video screen
// ---------------------------------------------------------------------------- A video the
// autopilot asked for is watched to the end and collected.
Engine::Button* VideoButton(bool& p_busy) {
    p_busy = false;
    for (Engine::VideoScreen* screen : Engine::FindObjectsOfType<Engine::VideoScreen>()) {
        p_busy = true;
        if (Engine::Button* collect = FindButton(screen->m_collectButton.Get(), "Collect"))
            return collect;
    }
    return nullptr;
}

class BotSystem final : public Engine::Object, public Engine::RuntimeSystem {
public:
    BotSystem() : RuntimeSystem(Engine::SystemOrder::Autopilot) {}
    BotPlanner planner;
    int taps = 0;

    void HandleEvent(const GameOverEvent&) { _resultShown = true; }

    void BeginFrame() override {
        ++_frame;
        if (_releaseDue) {
            Press(false);
            _releaseDue = false;
        }
        {
            // A video on screen comes first, whatever scene is behind it.
            bool watching = false;
            Engine::Button* collect = VideoButton(watching);
            if (collect && _frame - _lastTap >= 2)
                TapAt(ReferencePoint(collect));
            if (watching)
                return;
        }
        if (SettingsScreen* settings = SettingsScreen::Current()) {
            // The autopilot never opens the settings; found open, it closes them and plays on.
            Engine::Button* close = FindButton(settings->gameObject(), "Close");
            if (close && _frame - _lastTap >= 2)
                TapAt(ReferencePoint(close));
            return;
        }
        if (MinigameSystem::Instance()) {
            // The hook minigame has its own pilot.
            if (_frame - _lastTap >= 2)
                if (auto point = _minigame.Next())
                    TapAt(*point);
            return;
        }
        GameController* controller = GameController::Instance();
        if (!controller) {
            _controller.Reset(nullptr);
            return;
        }
        if (_controller.Get() != controller) {
            // A fresh game scene: a new run waits on the branch.
            _controller.Reset(controller);
            _decided.clear();
            _seen.Clear();
            _sceneFrames = 0;
            _resultShown = false;
            _resultFrames = 0;
            _shareLooked = false;
            _missionFrames = 0;
        }
        ++_sceneFrames;
        const bool canTap = _frame - _lastTap >= 2;
        if (!GameController::IsStarted()) {
            if (_sceneFrames < kWaitFrames || !canTap)
                return;
            bool busy = false;
            if (Engine::Button* reward = RewardButton(busy)) {
                TapAt(ReferencePoint(reward));
                _sceneFrames = kWaitFrames / 2;
                return;
            }
            if (busy)
                return;
            if (Engine::Button* button = MenuButton(busy)) {
                TapAt(ReferencePoint(button));
                _sceneFrames = kWaitFrames / 2; // let the screen answer before looking again
            } else if (!busy) {
                Tap();
            }
            return;
        }
        if (GameController::IsGameOver()) {
            _decided.clear();
            if (!_resultShown)
                return;
            if (Engine::Button* offer = canTap ? DoubleOfferButton() : nullptr) {
                TapAt(ReferencePoint(offer)); // double the mission's reward first
                return;
            }
            if (MissionsBetweenRuns(canTap))
                return;
            // Once the result is out: what the game-over screen offers between runs, the hook
            // minigame when it is offered, else the next run.
            if (++_resultFrames < kWaitFrames || !canTap)
                return;
            if (BetweenRunsOnGameOver())
                return;
            if (auto entry = MinigamePilot::Entry())
                TapAt(*entry);
            else
                Tap();
            return;
        }
        if (GameController::IsPaused() || GameController::IsResuming())
            return;
        Learn();
        // The finger lands a reaction time after the decision.
        if (!_decided.empty() && _decided.front() <= _frame) {
            _decided.erase(_decided.begin());
            if (canTap)
                Tap();
        }
        const long landing = _frame + Bot::ReactionFrames;
        const bool canDecide =
            landing - _lastTap >= 2 && (_decided.empty() || landing - _decided.back() >= 2);
        if (Fly(canDecide))
            _decided.push_back(landing);
    }

private:
    MinigamePilot _minigame;
    static constexpr int kWaitFrames = 30;

    // Videos, rewards and a share on the game-over screen; true while something there was tapped
    // or is still going.
    bool BetweenRunsOnGameOver() {
        bool busy = false;
        if (Engine::Button* reward = RewardButton(busy)) {
            TapAt(ReferencePoint(reward));
            _resultFrames = kWaitFrames / 2;
            return true;
        }
        if (busy || ScreenshotSystem::Busy())
            return true;
        // A share card opened over the stack is closed again once its picture went out, as a
        // player would, so the card under it can be tapped.
        for (ScreenshotController* share : Engine::FindObjectsOfType<ScreenshotController>()) {
            if (!share->isActiveAndEnabled() || !share->hideAllowed() ||
                share->state() == PreviewState::Hide)
                continue;
            if (share->state() == PreviewState::Idle && !share->sharing())
                if (Engine::Button* close = FindButton(share->gameObject(), "Hide")) {
                    TapAt(ReferencePoint(close));
                    _resultFrames = kWaitFrames / 2;
                }
            return true; // still coming up, going away or sharing
        }
        if (!_shareLooked) {
            _shareLooked = true;
            if (Engine::Button* share = ShareButton(_bestScreens)) {
                TapAt(ReferencePoint(share));
                _resultFrames = 0; // the preview comes up and the picture is written first
                return true;
            }
        }
        return false;
    }
    bool _shareLooked = false;
    int _bestScreens = 0;
    static constexpr int kMissionPatienceFrames = 600; // a card that promises more, but too long

    // The mission card and popup after a run; true while they keep the autopilot on this screen.
    bool MissionsBetweenRuns(bool p_canTap) {
        bool busy = false;
        Engine::Button* button = MissionButton(busy);
        if (!busy || ++_missionFrames > kMissionPatienceFrames)
            return false;
        if (button && p_canTap && _missionFrames >= kWaitFrames) {
            TapAt(ReferencePoint(button));
            _missionFrames = kWaitFrames / 2; // let the popup answer before looking again
        }
        _resultFrames = 0;
        return true;
    }
    int _missionFrames = 0;

    static constexpr size_t kPlannedFollowers = 8;

    // Watches the leader after a tap: the frame its speed jumps up tells how late taps arrive.
    void Learn() {
        Bird* bird = _measuring.Get();
        if (!bird || !bird->m_physicsBody || bird != GameplayController::BirdLeader()) {
            _measuring.Reset(nullptr);
            return;
        }
        const long since = _frame - _lastTap;
        const float vy = bird->m_physicsBody->velocity().y;
        if (vy - _measureVy > 2.f) {
            _latency = static_cast<int>(std::clamp<long>(since, 1, 4));
            _measuring.Reset(nullptr);
        } else if (since > 4) {
            _measuring.Reset(nullptr);
        }
        _measureVy = vy;
    }

    bool Fly(bool p_canTap) {
        Bird* leader = GameplayController::BirdLeader();
        PlayerController* player = PlayerController::Instance();
        if (!leader || !player)
            return false;
        BotPlanner::Flyer flyer = Flyer(*leader, *player);
        planner.followers.clear();
        if (const auto* birds = GameplayController::Birds()) {
            // The birds nearest the leader meet what it meets first; a few are enough to plan for.
            std::vector<Bird*> others;
            for (const Engine::Ref<Bird>& ref : *birds)
                if (Bird* bird = ref.Get(); bird && bird != leader)
                    others.push_back(bird);
            const float x = leader->transform()->position().x;
            std::stable_sort(others.begin(), others.end(), [x](Bird* a, Bird* b) {
                return std::fabs(a->transform()->position().x - x) <
                       std::fabs(b->transform()->position().x - x);
            });
            if (others.size() > kPlannedFollowers)
                others.resize(kPlannedFollowers);
            for (Bird* bird : others)
                planner.followers.push_back(Flyer(*bird, *player));
        }
        Look(flyer);
        return planner.Decide(flyer, p_canTap);
    }

    // A bird as the planner sees it: where it is, how it falls, how its next flap will lift it
    // (corrected against the flock as a tap now would be) and the flaps it still has to make.
    BotPlanner::Flyer Flyer(const Bird& p_bird, const PlayerController& p_player) const {
        BotPlanner::Flyer flyer;
        const float coef = GameplayController::CoefSpeed();
        const float dt = planner.settings.dt;
        Engine::Rigidbody2D* body = p_bird.m_physicsBody.Get();
        const Vector3 position = p_bird.transform()->position();
        const Vector3 leader = GameplayController::PlayerPosition();
        flyer.position = {position.x, position.y};
        const Vector2 velocity = body ? body->velocity() : Vector2{};
        flyer.vy = velocity.y;
        flyer.vx = velocity.x + p_player.m_flapCoef.x * coef;
        flyer.gravity = Engine::Physics2D::gravity().y * (body ? body->gravityScale() : 0.f);
        const Vector2 correction =
            Bird::Correction(flyer.position, GameplayController::Separation(p_bird),
                             {leader.x, leader.y}, GameplayController::BirdCount());
        flyer.flapSpeed = (p_player.m_flapCoef.y + correction.y) * coef;
        // A tap reaches the birds _latency frames after the bot makes it; each bird flaps its own
        // delay later, and its flap moves it from the frame after.
        // A queued flap is counted from the frame of the tap itself.
        const int delay = std::max(0, static_cast<int>(std::ceil(p_bird.m_delay / dt - 1e-3f)) - 1);
        flyer.delay = Bot::ReactionFrames + _latency + delay;
        for (const CommandFlap& command : p_bird.Commands())
            flyer.pending.push_back(std::max(
                1, static_cast<int>(std::ceil((p_bird.m_delay - command.m_current) / dt - 1e-3f))));
        for (long tap : _recentTaps)
            if (_frame - tap < _latency)
                flyer.pending.push_back(static_cast<int>(tap + _latency + delay - _frame));
        for (long landing : _decided)
            flyer.pending.push_back(static_cast<int>(landing + _latency + delay - _frame));
        for (Engine::CircleCollider2D* circle :
             p_bird.gameObject()->GetComponents<Engine::CircleCollider2D>())
            if (!circle->isTrigger())
                flyer.radius = circle->radius();
        return flyer;
    }

    // Fills the planner with the obstacles in reach and picks the height to aim for.
    void Look(const BotPlanner::Flyer& p_flyer) {
        using namespace Engine;
        planner.shapes.clear();
        const float seconds = static_cast<float>(planner.settings.horizon) * planner.settings.dt;
        const float minX = p_flyer.position.x - 3.f;
        const float maxX = p_flyer.position.x + p_flyer.vx * seconds + 4.f;
        const Engine::Rect view = CameraFocus::MainViewRect();
        for (Kill* kill : FindObjectsOfType<Kill>()) {
            if (!kill->isActiveAndEnabled())
                continue;
            GameObject* object = kill->gameObject();
            Transform* t = object->transform();
            Vector3 origin = t->position();
            if (origin.x < minX - 6.f || origin.x > maxX + 6.f)
                continue;
            for (Collider2D* collider : object->GetComponents<Collider2D>()) {
                if (!collider->isActiveAndEnabled())
                    continue;
                BotPlanner::Shape shape;
                Vector2 offset = collider->offset();
                Vector3 centre = t->TransformPoint({offset.x, offset.y, 0});
                Vector3 scale = t->lossyScale();
                const float sx = std::fabs(scale.x), sy = std::fabs(scale.y);
                shape.centre = {centre.x, centre.y};
                if (auto* circle = dynamic_cast<CircleCollider2D*>(collider)) {
                    shape.half = {circle->radius() * std::max(sx, sy), 0};
                } else if (auto* box = dynamic_cast<BoxCollider2D*>(collider)) {
                    shape.box = true;
                    shape.half = {box->size().x * 0.5f * sx, box->size().y * 0.5f * sy};
                    shape.angle = t->rotation();
                } else if (auto* polygon = dynamic_cast<PolygonCollider2D*>(collider)) {
                    float r = 0.f;
                    for (Vector2 p : polygon->points()) {
                        Vector3 w = t->TransformPoint({p.x + offset.x, p.y + offset.y, 0});
                        r = std::max(r, Vector2::Distance({w.x, w.y}, shape.centre));
                    }
                    shape.half = {r, 0};
                } else {
                    continue;
                }
                // Only what the player sees: a shape reaching into the view.
                const float extent = std::max(shape.half.x, shape.half.y);
                if (shape.centre.x + extent < view.xMin() ||
                    shape.centre.x - extent > view.xMax() ||
                    shape.centre.y + extent < view.yMin() || shape.centre.y - extent > view.yMax())
                    continue;
                // How it moves, from where it was seen in the last frames: a straight line
                // through the samples, a turn from the angles, room for a shake from the jitter.
                _seen.Observe(collider, _frame, shape.centre, t->rotation(), shape);
                // Far shapes cannot be met within the second looked at.
                Vector2 end = shape.CentreAt(seconds);
                float reach = std::max(shape.half.x, shape.half.y) + 1.f;
                if (std::max(shape.centre.x, end.x) + reach < minX ||
                    std::min(shape.centre.x, end.x) - reach > maxX)
                    continue;
                planner.shapes.push_back(shape);
            }
        }
        _seen.Forget(_frame);
        planner.targetY = Target(p_flyer);
    }

    // The nearest free bird or coin ahead, else a comfortable cruising height.
    float Target(const BotPlanner::Flyer& p_flyer) const {
        using namespace Engine;
        float best = 1e9f, target = kCruise;
        const Rect view = CameraFocus::MainViewRect();
        auto consider = [&](Vector3 p_at, float p_bonus) {
            if (p_at.x > view.xMax() || p_at.y > view.yMax() || p_at.y < view.yMin())
                return;
            float ahead = p_at.x - p_flyer.position.x;
            if (ahead < 0.2f || ahead > 5.f)
                return;
            float cost = ahead - p_bonus;
            if (cost < best) {
                best = cost;
                target = p_at.y;
            }
        };
        for (JoinGroup* join : FindObjectsOfType<JoinGroup>()) {
            Bird* bird = join->m_bird.Get();
            if (bird && !GameplayController::BirdContains(bird))
                consider(bird->transform()->position(), 2.f);
        }
        for (Collectable* coin : FindObjectsOfType<Collectable>())
            consider(coin->transform()->position(), 0.f);
        return std::clamp(target, -3.f, 4.f);
    }

    void Tap() {
        _lastTap = _frame;
        _recentTaps.push_back(_frame);
        if (_recentTaps.size() > 8)
            _recentTaps.erase(_recentTaps.begin());
        if (Bird* leader = GameplayController::BirdLeader()) {
            _measuring.Reset(leader);
            _measureVy = leader->m_physicsBody ? leader->m_physicsBody->velocity().y : 0.f;
        }
        ++taps;
        _pressPoint = Bot::tapPoint;
        Press(true);
        _releaseDue = true;
    }

    // A tap on a point of the screen other than the play area (a button of a popup).
    void TapAt(Vector2 p_reference) {
        _lastTap = _frame;
        ++taps;
        _pressPoint = p_reference;
        Press(true);
        _releaseDue = true;
    }

    void Press(bool p_down) {
        using Engine::Graphics;
        const Vector2 point = _pressPoint; // the release goes where the press went
        Vector2 screen = Graphics::ReferenceToScreen(point);
        Vector2 window = Graphics::ScreenToWindow(screen);
        SDL_Event e{};
        if (p_down) {
            e.type = SDL_MOUSEMOTION;
            e.motion.x = static_cast<int>(std::lround(window.x));
            e.motion.y = static_cast<int>(std::lround(window.y));
            Engine::Input::HandleEvent(e);
            e = SDL_Event{};
        }
        e.type = p_down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = p_down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<int>(std::lround(window.x));
        e.button.y = static_cast<int>(std::lround(window.y));
        Engine::Input::HandleEvent(e);
    }

    static constexpr float kCruise = 0.5f;
    long _frame = 0;
    long _lastTap = -100;
    // Frames between a tap and the first physics step that moves the leader with it: how the
    // game orders its input and its birds, learnt from the last tap.
    int _latency = 1;
    std::vector<long> _recentTaps;
    std::vector<long> _decided; // frames at which taps already decided on land
    SeenShapes _seen;
    Engine::Ref<Bird> _measuring;
    float _measureVy = 0.f;
    bool _releaseDue = false;
    Vector2 _pressPoint = Bot::tapPoint; // where the held press is, in reference pixels
    Engine::Ref<GameController> _controller;
    int _sceneFrames = 0;
    bool _resultShown = false;
    int _resultFrames = 0;
};

std::unique_ptr<BotSystem>& TheBot() {
    static std::unique_ptr<BotSystem> bot;
    return bot;
}

} // namespace

void Bot::Install() {
    Uninstall();
    auto bot = std::make_unique<BotSystem>();
    NotificationSystem::Subscribe(bot.get());
    if (Engine::Runtime::Exists()) {
        // Its presses go through the input step, which it steps after (its place in the order).
        Engine::Runtime::Get().AddSystem(Engine::Input::system());
        Engine::Runtime::Get().AddSystem(bot.get());
    }
    TheBot() = std::move(bot);
}

void Bot::Uninstall() {
    std::unique_ptr<BotSystem>& bot = TheBot();
    if (!bot)
        return;
    if (Engine::Runtime::Exists())
        Engine::Runtime::Get().RemoveSystem(bot.get());
    bot.reset();
}

bool Bot::Installed() {
    return TheBot() != nullptr;
}

int Bot::Taps() {
    return TheBot() ? TheBot()->taps : 0;
}

int Bot::PlannedFrames() {
    return TheBot() ? TheBot()->planner.plannedFrames() : 0;
}

} // namespace Tavvik
