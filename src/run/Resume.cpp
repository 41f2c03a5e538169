#include "run/Resume.h"

#include "run/PauseMenu.h"

namespace Tavvik {

void Resume::Trigger() {
    PauseMenu::DisablePause();
}

ENGINE_REGISTER(Resume)

} // namespace Tavvik
