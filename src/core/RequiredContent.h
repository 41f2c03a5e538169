#pragma once
// What the game cannot work without: the "GameData" configuration asset and at least one language
// file. Without them it would play with an empty catalogue and bare text keys, so a content folder
// that lacks them is broken content (a missing language or key alone still falls back to keys).
#include <string>
#include <vector>

namespace Tavvik::RequiredContent {

// One message per missing piece, in the form of a content error ("file: at /: expected ...").
std::vector<std::string> Missing();

} // namespace Tavvik::RequiredContent
