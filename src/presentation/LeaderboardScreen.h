#pragma once
// The leaderboard screen: the ten best with their names and scores, and the player's own rank and
// best. It asks the game services for the board when it opens and fills in when the board has
// arrived (a shared board answers from a server, never within the frame). The close button, a tap
// on the backdrop and Escape take it away.
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Transform.h"
#include "platform/ui/Text.h"
#include "platform/services/GameServices.h"

namespace Tavvik {

class LeaderboardScreen : public Engine::Component {
public:
    // The rows, one child each, best first; a row holds "Rank", "Name" and "Score" labels.
    Engine::Ref<Engine::Transform> m_rows;
    // The player's own line, and the line that says the board is on its way or cannot be had.
    Engine::Ref<Engine::Text> m_own;
    Engine::Ref<Engine::Text> m_status;

    void Start() override;
    void Close();
    // Fills the rows from a board (the services' answer).
    void Show(const Engine::LeaderboardView& p_view);
    bool loaded() const { return _loaded; }

    static LeaderboardScreen* Current() { return _current.Get(); }

    static void Reflect(Engine::TypeBuilder<LeaderboardScreen>& p_type);

private:
    static inline Engine::Ref<LeaderboardScreen> _current;
    bool _loaded = false;
};

} // namespace Tavvik
