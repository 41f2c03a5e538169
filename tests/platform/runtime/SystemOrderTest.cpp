// The systems of the frame step in one fixed order whenever they joined, and the lists of enabled
// instances that cameras, canvases, renderers and bodies keep stay true as instances come and go.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/Enlisted.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"
#include "platform/runtime/Tween.h"

using namespace Engine;

namespace {

class Recorder final : public RuntimeSystem {
public:
    Recorder(SystemOrder p_order, std::string p_name, std::vector<std::string>& p_log)
        : RuntimeSystem(p_order), _name(std::move(p_name)), _log(p_log) {}
    std::function<void()> onBegin;
    void BeginFrame() override {
        _log.push_back(_name);
        if (onBegin)
            onBegin();
    }
    void EndFrame() override { _log.push_back(_name + ".end"); }

private:
    std::string _name;
    std::vector<std::string>& _log;
};

class SystemOrderTest : public ::testing::Test {
protected:
    void SetUp() override { Time::Reset(); }
    Runtime runtime;
};

TEST_F(SystemOrderTest, SystemsStepInTheirPlaceWhateverOrderTheyJoined) {
    std::vector<std::string> log;
    Recorder report(SystemOrder::Report, "report", log);
    Recorder lateA(SystemOrder::Unplaced, "unplacedA", log);
    Recorder physics(SystemOrder::Physics, "physics", log);
    Recorder autopilot(SystemOrder::Autopilot, "autopilot", log);
    Recorder lateB(SystemOrder::Unplaced, "unplacedB", log);
    Recorder input(SystemOrder::Input, "input", log);
    Recorder recorder(SystemOrder::Recorder, "recorder", log);
    for (Recorder* s : {&report, &lateA, &physics, &autopilot, &lateB, &input, &recorder})
        runtime.AddSystem(s);
    runtime.AddSystem(&input); // a second join changes nothing
    runtime.Frame(1.f / 60.f);
    const std::vector<std::string> expected = {
        "recorder",    "input",      "autopilot",     "physics",      "report",
        "unplacedA",   "unplacedB",  "recorder.end",  "input.end",    "autopilot.end",
        "physics.end", "report.end", "unplacedA.end", "unplacedB.end"};
    EXPECT_EQ(log, expected);

    // One that leaves and comes back takes its place again, not the end of the line.
    runtime.RemoveSystem(&autopilot);
    runtime.AddSystem(&autopilot);
    log.clear();
    runtime.Frame(1.f / 60.f);
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[2], "autopilot");
    for (Recorder* s : {&report, &lateA, &physics, &autopilot, &lateB, &input, &recorder})
        runtime.RemoveSystem(s);
}

// Shakes install themselves at the first shake; an autopilot that joins later still looks first,
// at the frame as it was drawn, shake and all.
TEST_F(SystemOrderTest, TheAutopilotSeesTheShakenFrameThoughShakesJoinedFirst) {
    GameObject* log = GameObject::Create("Log");
    Tween::ShakePosition(log, {1.f, 1.f}, 10.f);
    runtime.Frame(1.f / 60.f);
    const Vector3 drawn = log->transform()->localPosition();
    ASSERT_NE(drawn, Vector3{});

    std::vector<std::string> calls;
    Recorder autopilot(SystemOrder::Autopilot, "autopilot", calls);
    Vector3 seen;
    autopilot.onBegin = [&] { seen = log->transform()->localPosition(); };
    runtime.AddSystem(&autopilot);
    runtime.Frame(1.f / 60.f);
    EXPECT_EQ(seen, drawn);
    runtime.RemoveSystem(&autopilot);
}

struct Member {
    Enlisted<Member> enlisted;
};

TEST(EnlistedTest, ListsKeepOrderOrFillGapsAndLoseWhoeverGoes) {
    for (auto order : {InstanceList<Member>::Order::Kept, InstanceList<Member>::Order::Any}) {
        InstanceList<Member> list(order);
        auto a = std::make_unique<Member>(), b = std::make_unique<Member>(),
             c = std::make_unique<Member>();
        EXPECT_TRUE(a->enlisted.Join(list, a.get()));
        EXPECT_FALSE(a->enlisted.Join(list, a.get())); // once only
        b->enlisted.Join(list, b.get());
        c->enlisted.Join(list, c.get());
        EXPECT_TRUE(a->enlisted.Leave());
        EXPECT_FALSE(a->enlisted.Leave());
        const std::vector<Member*> kept = {b.get(), c.get()}, any = {c.get(), b.get()};
        EXPECT_EQ(list.items(), order == InstanceList<Member>::Order::Kept ? kept : any);
        EXPECT_EQ(list[c->enlisted.index()], c.get());
        c.reset(); // an instance that goes leaves by itself
        EXPECT_EQ(list.items(), std::vector<Member*>{b.get()});
        EXPECT_EQ(list[b->enlisted.index()], b.get());
    }
}

} // namespace
