#pragma once
// The tables an editor stores into, in the order of the editors.
enum class PatchTable { Things, States, Sounds, Strings, Weapons, Ammo, Cheats, Misc, Pars };
