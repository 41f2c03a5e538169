// Writing and reading the save of a full record (20 mission definitions in the stack).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/SaveCodec.h"
#include "core/SaveFile.h"

namespace {

using namespace Tavvik;

const std::string kKey = "Bench0Key1For2The3Save4File5wxyz"; // 32 bytes, bench only

// Builds the same record on every call, with its lists filled, so the four benchmarks work on
// equal data.
UserData FullRecord() {
    UserData u;
    u.m_animationSkinUnlocked = {1003, 12};
    u.m_skins = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1001, 1002, 2001};
    u.m_currency = 123456;
    Mission m;
    m.m_missionDataIndex = 4;
    m.m_progression = 12.5f;
    m.m_number = 17;
    u.m_mission = m;
    for (int i = 0; i < 20; ++i) {
        MissionData d;
        d.m_index = i + 1;
        // Every text differs, and the index runs one ahead of its number: i = 0 gives index 1 and
        // "mission.goal0". The goals cycle through eight values, so i = 19 gets goal 3.
        d.m_text = "mission.goal" + std::to_string(i);
        d.m_goalValues = {5, 10, 20, 40, 80};
        d.m_goal = static_cast<MissionGoal>(i % 8);
        u.m_missionStack.push_back(d);
    }
    u.m_adRewardStack = {50, 100, 150};
    return u;
}

// Owns a temporary folder for as long as one benchmark runs; the destructor deletes it with
// everything saved inside.
struct Folder {
    Folder() {
        // Must be a writable array: mkdtemp puts the unique name over the X's in place.
        char pattern[] = "/tmp/tavvik-bench-XXXXXX";
        path = ::mkdtemp(pattern);
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::string File() const { return path + "/user.dat"; }
    std::string path;
};

// The record is built once, off the clock. Every iteration saves to the same path, so all but the
// first find a file already there.
void BM_EncodeAndSave(benchmark::State& p_state) {
    Folder folder;
    UserData u = FullRecord();
    for (auto _ : p_state)
        benchmark::DoNotOptimize(SaveFile::Save(u, folder.File(), kKey));
}

void BM_LoadAndDecode(benchmark::State& p_state) {
    Folder folder;
    SaveFile::Save(FullRecord(), folder.File(), kKey);
    for (auto _ : p_state) {
        // A fresh record each time, so nothing loaded earlier carries over; making and destroying
        // it is part of the measured time.
        UserData u;
        benchmark::DoNotOptimize(SaveFile::Load(u, folder.File(), kKey));
    }
}

// The same two without the disk (the flush to disk dominates a real save).
void BM_EncodeOnly(benchmark::State& p_state) {
    UserData u = FullRecord();
    for (auto _ : p_state)
        benchmark::DoNotOptimize(SaveFile::Encode(u, kKey));
}

void BM_DecodeOnly(benchmark::State& p_state) {
    // Encoded once before the loop, so only decoding is timed.
    std::string text = SaveFile::Encode(FullRecord(), kKey);
    for (auto _ : p_state) {
        UserData u;
        SaveFile::Decode(text, u, kKey);
        // Using a decoded field keeps the compiler from treating the result as unused.
        benchmark::DoNotOptimize(u.m_currency);
    }
}

} // namespace

// All four report in microseconds, so the disk pair can be set directly against the in-memory
// pair.
BENCHMARK(BM_EncodeAndSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadAndDecode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeOnly)->Unit(benchmark::kMicrosecond);
