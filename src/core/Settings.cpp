/*
 * Holds the one settings object of the session, built with its defaults on first use.
 */
#include "core/Settings.h"

namespace Tavvik {

Settings& Settings::Current() {
    static Settings current;
    return current;
}

} // namespace Tavvik
