#pragma once
// The run's score on a label. With m_autoUpdate it follows the score, plays its "Score Up" state
// at each change and shows the new-record mark while the score beats the best of the runs before;
// the mark waits until the player has two runs behind them, so a second run's first record is no
// fanfare. Without m_autoUpdate the label shows the score once, when it starts.
#include "platform/data/Data.h"
#include "platform/runtime/Component.h"

namespace Engine {
class Animator;
class Text;
} // namespace Engine

namespace Tavvik {

class ScoreDisplay : public Engine::Component {
public:
    Engine::Ref<Engine::Text> m_text;
    Engine::Ref<Engine::Animator> m_animator;
    Engine::Ref<Engine::GameObject> m_newRecord;
    bool m_autoUpdate = false;

    void Refresh();

    void Start() override;
    void Update() override;

    static void Reflect(Engine::TypeBuilder<ScoreDisplay>& p_type);

private:
    int _previousScore = 0;
};

} // namespace Tavvik
