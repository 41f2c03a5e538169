#pragma once
// Audio databases: every sound of the game is named by a text key, and these configuration assets
// say which clip a key plays. Any number of them may exist (content/assets/audio/); a key found in
// two resolves to the database whose name sorts first.
//   { "type": "AudioDB", "m_entries": [ { "m_key": "Flap1", "m_clip": "Flap1" }, ... ] }
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/data/Data.h"

namespace Tavvik {

struct AudioEntry {
    std::string m_key;
    std::shared_ptr<Engine::AudioClip> m_clip;

    static void Reflect(Engine::TypeBuilder<AudioEntry>& p_type);
};

class AudioDB : public Engine::Asset {
public:
    std::vector<AudioEntry> m_entries;

    // The clip registered under p_key (exact, case-sensitive), or nullptr.
    static std::shared_ptr<Engine::AudioClip> Get(const std::string& p_key);
    // Every database, in the order keys are looked up; loaded on first use.
    static const std::vector<AudioDB*>& Databases();
    // Loads every database now, and hands every clip to the sound device, so that no sound
    // loads anything when it first plays.
    static void Preload();
    // The order of database names: case folded first, as people read names, then exact.
    static bool NameLess(const std::string& p_a, const std::string& p_b);

    static void Reflect(Engine::TypeBuilder<AudioDB>& p_type);

private:
    static inline std::vector<AudioDB*> _audioDB;
    static inline bool _loaded = false;
    static inline unsigned _generation = 0;
};

} // namespace Tavvik
