/*
 * Shows the ranking in rows the layout already holds. Start claims the single open place, blanks
 * the screen and asks the game services for the board; the callback hands the answer to Show,
 * which fills as many rows as there are entries and sets the status and the player's own line.
 * _current is shared by the instances and decides which one stays open.
 */
#include "presentation/LeaderboardScreen.h"

#include "core/LanguageManager.h"
#include "core/Utils.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "presentation/SocialGameSystem.h"

namespace Tavvik {

ENGINE_REGISTER(LeaderboardScreen)

void LeaderboardScreen::Reflect(Engine::TypeBuilder<LeaderboardScreen>& p_type) {
    p_type.Field("m_rows", &LeaderboardScreen::m_rows)
        .Field("m_own", &LeaderboardScreen::m_own)
        .Field("m_status", &LeaderboardScreen::m_status);
    p_type.Method("Close", &LeaderboardScreen::Close);
}

namespace {

// A row without the named child, or a child without a text, is skipped, so a layout may leave
// columns out.
void SetLabel(Engine::Transform* p_row, const char* p_name, const std::string& p_text) {
    if (Engine::Transform* t = p_row->Find(p_name))
        if (auto* label = t->gameObject()->GetComponent<Engine::Text>())
            label->SetText(p_text);
}

// Puts the value in place of the first "[X]" in the translated text; a text without the marker
// comes back unchanged.
std::string WithValue(const std::string& p_key, const std::string& p_value) {
    std::string text = LanguageManager::GetStringForKey(p_key);
    if (auto at = text.find("[X]"); at != std::string::npos)
        text.replace(at, 3, p_value);
    return text;
}

} // namespace

void LeaderboardScreen::Start() {
    // One screen at a time: a second press finds the first still open.
    if (_current && _current.Get() != this) {
        Engine::Destroy(gameObject());
        return;
    }
    _current.Reset(this);
    if (m_rows)
        for (Engine::Transform* row : m_rows->children())
            row->gameObject()->SetActive(false);
    if (m_own)
        m_own->SetText("");
    if (m_status)
        m_status->SetText(LanguageManager::GetStringForKey("leaderboard.loading"));
    // The answer may arrive after the screen was closed; the reference then reads null and the
    // callback does nothing.
    Engine::Ref<LeaderboardScreen> self(this);
    Engine::GameServices::Get().LoadBoard(SocialGameSystem::ConfiguredBoard(),
                                          [self](const Engine::LeaderboardView& p_view) {
                                              if (LeaderboardScreen* screen = self.Get())
                                                  screen->Show(p_view);
                                          });
}

void LeaderboardScreen::Show(const Engine::LeaderboardView& p_view) {
    // Set for a failed load too: it records that an answer came, not that it was good.
    _loaded = true;
    if (m_status)
        m_status->SetText(!p_view.ok ? LanguageManager::GetStringForKey("leaderboard.offline")
                          : p_view.top.empty()
                              ? LanguageManager::GetStringForKey("leaderboard.empty")
                              : std::string());
    if (m_rows) {
        const auto& rows = m_rows->children();
        for (size_t i = 0; i < rows.size(); ++i) {
            // Rows and entries are paired by index: with 10 rows and 3 entries, rows 3 to 9 are
            // hidden; entries beyond the last row are not shown.
            const bool shown = i < p_view.top.size();
            rows[i]->gameObject()->SetActive(shown);
            if (!shown)
                continue;
            const Engine::LeaderboardEntry& entry = p_view.top[i];
            SetLabel(rows[i], "Rank", std::to_string(entry.rank));
            SetLabel(rows[i], "Name", entry.name);
            SetLabel(rows[i], "Score", Utils::FormatNumber(static_cast<int>(entry.score)));
            if (Engine::Transform* mark = rows[i]->Find("Self"))
                mark->gameObject()->SetActive(entry.self);
        }
    }
    // A rank of 0 or less leaves the line empty.
    if (m_own)
        m_own->SetText(p_view.ownRank > 0
                           ? WithValue("leaderboard.rank", std::to_string(p_view.ownRank)) + "   " +
                                 WithValue("leaderboard.best",
                                           Utils::FormatNumber(static_cast<int>(p_view.ownBest)))
                           : std::string());
}

void LeaderboardScreen::Close() {
    Engine::Destroy(gameObject());
}

} // namespace Tavvik
