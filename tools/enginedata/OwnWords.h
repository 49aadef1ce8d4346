#pragma once
// The names and explanations the editor shows: thing, weapon and ammo names, what each
// thing flag does, what each action does, and the names suggested for IWAD files.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace enginedata {

// The name shown for a thing, by its engine enum name (MT_..., empty for a reserved
// slot) and its number in patches; throws when unknown.
std::string ThingName(std::string_view enumName, size_t number);
// By enum name (wp_..., am_...); throws when unknown.
std::string WeaponName(std::string_view enumName);
std::string AmmoName(std::string_view enumName);

struct FlagWords {
    std::string name;    // shown beside the check box
    std::string tooltip; // what setting the bit does
};
// By extended patch mnemonic; throws when unknown.
FlagWords FlagText(std::string_view mnemonic);
// The MBF21 flag words of things, weapons and states, by mnemonic; throw when unknown.
FlagWords Mbf21ThingFlagText(std::string_view mnemonic);
FlagWords WeaponFlagText(std::string_view mnemonic);
FlagWords StateFlagText(std::string_view mnemonic);

// What an action does, by its mnemonic ("" for the empty action); throws when unknown.
std::string ActionDescription(std::string_view mnemonic);
// What one Args field of an MBF21 action means, by the action's mnemonic and the
// argument's name; throws when unknown.
std::string ArgumentText(std::string_view mnemonic, std::string_view argument);

// IWAD file name (lower case, without folder and extension) -> suggested display name.
const std::vector<std::pair<std::string, std::string>>& IwadNames();

} // namespace enginedata
