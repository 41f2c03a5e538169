/*
 * Trigger passes the request to PauseMenu::DisablePause, which ignores it unless the run is
 * paused.
 */
#include "run/Resume.h"

#include "run/PauseMenu.h"

namespace Tavvik {

void Resume::Trigger() {
    PauseMenu::DisablePause();
}

ENGINE_REGISTER(Resume)

void Resume::Reflect(Engine::TypeBuilder<Resume>& p_type) {
    p_type.Method("Trigger", &Resume::Trigger);
}

} // namespace Tavvik
