#pragma once
// The names and explanations the editor shows: thing, weapon and ammo names, what each
// thing flag does, what each action does, and the names suggested for IWAD files.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace enginedata {

// The name shown for a thing, by its engine enum name (MT_...); throws when unknown.
std::string ThingName(std::string_view enumName);
// By enum name (wp_..., am_...); throws when unknown.
std::string WeaponName(std::string_view enumName);
std::string AmmoName(std::string_view enumName);

struct FlagWords {
    std::string name;    // shown beside the check box
    std::string tooltip; // what setting the bit does
};
// By extended patch mnemonic; throws when unknown.
FlagWords FlagText(std::string_view mnemonic);

// What an action does, by its mnemonic ("" for the empty action); throws when unknown.
std::string ActionDescription(std::string_view mnemonic);

// IWAD file name (lower case, without folder and extension) -> suggested display name.
const std::vector<std::pair<std::string, std::string>>& IwadNames();

} // namespace enginedata
