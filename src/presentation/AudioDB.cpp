/*
 * Keeps one static, name-sorted list of the AudioDB assets and answers key lookups by scanning it
 * in order, so the first match wins. Preload and Get both reach the list through Databases(),
 * which builds it on first use and again after the resource generation changes.
 */
#include "presentation/AudioDB.h"

#include <algorithm>
#include <cctype>

#include "platform/data/Resources.h"

namespace Tavvik {

ENGINE_REGISTER(AudioEntry)

void AudioEntry::Reflect(Engine::TypeBuilder<AudioEntry>& p_type) {
    p_type.Field("m_key", &AudioEntry::m_key).Field("m_clip", &AudioEntry::m_clip);
}

ENGINE_REGISTER(AudioDB)

void AudioDB::Reflect(Engine::TypeBuilder<AudioDB>& p_type) {
    p_type.Field("m_entries", &AudioDB::m_entries);
}

namespace {
// The asset's own name, without the folders it sits in.
std::string BaseName(const std::string& p_name) {
    // "audio/ui/Main" gives "Main"; a name without a slash comes back whole.
    const auto slash = p_name.rfind('/');
    return slash == std::string::npos ? p_name : p_name.substr(slash + 1);
}
} // namespace

bool AudioDB::NameLess(const std::string& p_a, const std::string& p_b) {
    auto fold = [](unsigned char c) { return std::tolower(c); };
    const bool foldedLess = std::lexicographical_compare(
        p_a.begin(), p_a.end(), p_b.begin(), p_b.end(),
        [&](unsigned char x, unsigned char y) { return fold(x) < fold(y); });
    const bool foldedMore = std::lexicographical_compare(
        p_b.begin(), p_b.end(), p_a.begin(), p_a.end(),
        [&](unsigned char x, unsigned char y) { return fold(x) < fold(y); });
    // Both false means the names differ at most in case. "flap" and "Flap" get past this test, and
    // the loop below puts "flap" first.
    if (foldedLess != foldedMore)
        return foldedLess;
    // Same letters: lower case sorts before upper case, as a reader's dictionary would.
    for (size_t i = 0; i < p_a.size() && i < p_b.size(); ++i)
        if (p_a[i] != p_b[i])
            return std::islower(static_cast<unsigned char>(p_a[i])) != 0;
    return p_a.size() < p_b.size();
}

const std::vector<AudioDB*>& AudioDB::Databases() {
    // Loaded once; only a content reload (tests, tools) makes the list be built again.
    if (!_loaded || _generation != Engine::Resources::Generation()) {
        _audioDB = Engine::Resources::LoadAll<AudioDB>();
        std::stable_sort(_audioDB.begin(), _audioDB.end(), [](const AudioDB* a, const AudioDB* b) {
            const std::string na = BaseName(a->name), nb = BaseName(b->name);
            // Equal base names in different folders fall back to the full name, so their order
            // does not depend on load order.
            if (na != nb)
                return NameLess(na, nb);
            return a->name < b->name;
        });
        _loaded = true;
        _generation = Engine::Resources::Generation();
    }
    return _audioDB;
}

void AudioDB::Preload() {
    for (const AudioDB* db : Databases())
        for (const AudioEntry& entry : db->m_entries)
            if (entry.m_clip)
                entry.m_clip->Buffer();
}

// The first entry with the key ends the search even if its clip is null; later databases are then
// not asked.
std::shared_ptr<Engine::AudioClip> AudioDB::Get(const std::string& p_key) {
    for (const AudioDB* db : Databases())
        for (const AudioEntry& entry : db->m_entries)
            if (entry.m_key == p_key)
                return entry.m_clip;
    return nullptr;
}

} // namespace Tavvik
