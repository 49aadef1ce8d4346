/*
 * Supplies the English wording for things, weapons, ammunition, flags, actions and action
 * arguments, found by their identifiers. Constant tables hold the words, and the lookup functions
 * scan them from the front and return copies from the first row that matches exactly. A miss
 * throws FactsError instead of passing the raw identifier on, so a new identifier needs a row here
 * first; ThingName alone can also make up a name for certain identifiers without a row. IwadNames
 * differs in that it hands out its whole list. Nothing here changes after it is built, so the
 * functions may be called in any order.
 */
#include "OwnWords.h"

#include "FactsTable.h"

#include <array>

namespace enginedata {
namespace {

// A key and the words for it. Both members point at string literals, which live as long as the
// program, so a row owns nothing and the tables need no set-up at run time: a lookup already works
// while other static objects are being constructed. Neither pointer may be null, because comparing
// a string_view with a null pointer and building a std::string from one are both undefined.
struct Entry {
    const char* key;
    const char* text;
};

// Returns a copy of the words in the first row whose key equals `key`, so of two rows with the
// same key the later one would be dead. N is deduced from the argument, which lets tables of
// different lengths share the function, since the length is part of a std::array's type. `what`
// has no part in the search and serves the error text alone.
template <size_t N>
std::string Find(const std::array<Entry, N>& table, std::string_view key, const char* what) {
    // The comparison takes in the whole text and its case: "WP_FIST" does not find "wp_fist". It
    // goes by length as well as by characters, so `key` may be a slice of a longer buffer with no
    // NUL behind it.
    for (const auto& e : table)
        if (key == e.key) return e.text;
    // The message is put together from both arguments: looking for "am_x" with the label "ammo
    // name" gives "no ammo name for am_x". The label is therefore written in the singular and
    // without an article.
    throw FactsError(std::string("no ") + what + " for " + std::string(key));
}

// The number in the type has to follow the rows. One row too many does not compile, but one too
// few is accepted and leaves a last entry of null pointers for the scan to run into; the same
// holds for the other tables. A row is found by its key and not by its place, so a new one may go
// anywhere. Keys such as MT_MISC0 tell nothing about the thing, so the words must tell look-alikes
// apart: MT_MISC52 and MT_MISC56 differ by "Passable".
const std::array<Entry, 144> kThingNames{{
    {"MT_PLAYER", "Player"},
    {"MT_POSSESSED", "Zombieman"},
    {"MT_SHOTGUY", "Shotgun Guy"},
    {"MT_VILE", "Arch-Vile"},
    {"MT_FIRE", "Arch-Vile Fire"},
    {"MT_UNDEAD", "Revenant"},
    {"MT_TRACER", "Revenant Missile"},
    {"MT_SMOKE", "Missile Smoke Trail"},
    {"MT_FATSO", "Mancubus"},
    {"MT_FATSHOT", "Mancubus Fireball"},
    {"MT_CHAINGUY", "Chaingunner"},
    {"MT_TROOP", "Imp"},
    {"MT_SERGEANT", "Demon"},
    {"MT_SHADOWS", "Spectre"},
    {"MT_HEAD", "Cacodemon"},
    {"MT_BRUISER", "Baron of Hell"},
    {"MT_BRUISERSHOT", "Baron Fireball"},
    {"MT_KNIGHT", "Hell Knight"},
    {"MT_SKULL", "Lost Soul"},
    {"MT_SPIDER", "Spider Mastermind"},
    {"MT_BABY", "Arachnotron"},
    {"MT_CYBORG", "Cyberdemon"},
    {"MT_PAIN", "Pain Elemental"},
    {"MT_WOLFSS", "SS Guard"},
    {"MT_KEEN", "Hanging Captive"},
    {"MT_BOSSBRAIN", "Boss Brain"},
    {"MT_BOSSSPIT", "Boss Shooter"},
    {"MT_BOSSTARGET", "Boss Spawn Spot"},
    {"MT_SPAWNSHOT", "Spawn Cube"},
    {"MT_SPAWNFIRE", "Spawn Fire"},
    {"MT_BARREL", "Exploding Barrel"},
    {"MT_TROOPSHOT", "Imp Fireball"},
    {"MT_HEADSHOT", "Cacodemon Fireball"},
    {"MT_ROCKET", "Rocket in Flight"},
    {"MT_PLASMA", "Plasma Shot"},
    {"MT_BFG", "BFG Shot"},
    {"MT_ARACHPLAZ", "Arachnotron Plasma"},
    {"MT_PUFF", "Bullet Puff"},
    {"MT_BLOOD", "Blood Splat"},
    {"MT_TFOG", "Teleport Flash"},
    {"MT_IFOG", "Item Respawn Flash"},
    {"MT_TELEPORTMAN", "Teleport Destination"},
    {"MT_EXTRABFG", "BFG Hit Flash"},
    {"MT_MISC0", "Green Armor"},
    {"MT_MISC1", "Blue Armor"},
    {"MT_MISC2", "Health Bonus"},
    {"MT_MISC3", "Armor Bonus"},
    {"MT_MISC4", "Blue Keycard"},
    {"MT_MISC5", "Red Keycard"},
    {"MT_MISC6", "Yellow Keycard"},
    {"MT_MISC7", "Yellow Skull Key"},
    {"MT_MISC8", "Red Skull Key"},
    {"MT_MISC9", "Blue Skull Key"},
    {"MT_MISC10", "Stimpack"},
    {"MT_MISC11", "Medikit"},
    {"MT_MISC12", "Soul Sphere"},
    {"MT_INV", "Invulnerability Sphere"},
    {"MT_MISC13", "Berserk Pack"},
    {"MT_INS", "Invisibility Sphere"},
    {"MT_MISC14", "Radiation Suit"},
    {"MT_MISC15", "Computer Map"},
    {"MT_MISC16", "Light Amplification Visor"},
    {"MT_MEGA", "Mega Sphere"},
    {"MT_CLIP", "Ammo Clip"},
    {"MT_MISC17", "Box of Bullets"},
    {"MT_MISC18", "Single Rocket"},
    {"MT_MISC19", "Box of Rockets"},
    {"MT_MISC20", "Energy Cell"},
    {"MT_MISC21", "Energy Cell Pack"},
    {"MT_MISC22", "Shotgun Shells"},
    {"MT_MISC23", "Box of Shells"},
    {"MT_MISC24", "Backpack"},
    {"MT_MISC25", "BFG 9000 Pickup"},
    {"MT_CHAINGUN", "Chaingun Pickup"},
    {"MT_MISC26", "Chainsaw Pickup"},
    {"MT_MISC27", "Rocket Launcher Pickup"},
    {"MT_MISC28", "Plasma Gun Pickup"},
    {"MT_SHOTGUN", "Shotgun Pickup"},
    {"MT_SUPERSHOTGUN", "Super Shotgun Pickup"},
    {"MT_MISC29", "Tall Techno Lamp"},
    {"MT_MISC30", "Short Techno Lamp"},
    {"MT_MISC31", "Floor Lamp"},
    {"MT_MISC32", "Tall Green Pillar"},
    {"MT_MISC33", "Short Green Pillar"},
    {"MT_MISC34", "Tall Red Pillar"},
    {"MT_MISC35", "Short Red Pillar"},
    {"MT_MISC36", "Red Pillar with Skull"},
    {"MT_MISC37", "Green Pillar with Heart"},
    {"MT_MISC38", "Evil Eye"},
    {"MT_MISC39", "Floating Skull Rock"},
    {"MT_MISC40", "Burnt Tree"},
    {"MT_MISC41", "Tall Blue Firestick"},
    {"MT_MISC42", "Tall Green Firestick"},
    {"MT_MISC43", "Tall Red Firestick"},
    {"MT_MISC44", "Short Blue Firestick"},
    {"MT_MISC45", "Short Green Firestick"},
    {"MT_MISC46", "Short Red Firestick"},
    {"MT_MISC47", "Stalagmite"},
    {"MT_MISC48", "Tall Techno Column"},
    {"MT_MISC49", "Candle"},
    {"MT_MISC50", "Candelabra"},
    {"MT_MISC51", "Hanging Twitching Body"},
    {"MT_MISC52", "Hanging Body Arms Out"},
    {"MT_MISC53", "Hanging One-Legged Body"},
    {"MT_MISC54", "Hanging Pair of Legs"},
    {"MT_MISC55", "Hanging Leg"},
    {"MT_MISC56", "Hanging Body Arms Out, Passable"},
    {"MT_MISC57", "Hanging Pair of Legs, Passable"},
    {"MT_MISC58", "Hanging One-Legged Body, Passable"},
    {"MT_MISC59", "Hanging Leg, Passable"},
    {"MT_MISC60", "Hanging Twitching Body, Passable"},
    {"MT_MISC61", "Dead Cacodemon"},
    {"MT_MISC62", "Dead Player"},
    {"MT_MISC63", "Dead Zombieman"},
    {"MT_MISC64", "Dead Demon"},
    {"MT_MISC65", "Dead Lost Soul"},
    {"MT_MISC66", "Dead Imp"},
    {"MT_MISC67", "Dead Shotgun Guy"},
    {"MT_MISC68", "Bloody Remains"},
    {"MT_MISC69", "Bloody Remains 2"},
    {"MT_MISC70", "Skull Kebab"},
    {"MT_MISC71", "Pool of Blood and Flesh"},
    {"MT_MISC72", "Skull on a Pole"},
    {"MT_MISC73", "Pile of Skulls and Candles"},
    {"MT_MISC74", "Impaled Body"},
    {"MT_MISC75", "Twitching Impaled Body"},
    {"MT_MISC76", "Large Brown Tree"},
    {"MT_MISC77", "Burning Barrel"},
    {"MT_MISC78", "Hanging Body, Guts Out"},
    {"MT_MISC79", "Hanging Body, Guts and Brain Out"},
    {"MT_MISC80", "Hanging Torso, Looking Down"},
    {"MT_MISC81", "Hanging Torso, Open Skull"},
    {"MT_MISC82", "Hanging Torso, Looking Up"},
    {"MT_MISC83", "Hanging Torso, Brain Out"},
    {"MT_MISC84", "Pool of Blood"},
    {"MT_MISC85", "Small Pool of Blood"},
    {"MT_MISC86", "Pool of Brains"},
    {"MT_PUSH", "Point Pusher"},
    {"MT_PULL", "Point Puller"},
    {"MT_DOGS", "Helper Dog"},
    {"MT_PLASMA1", "Early Plasma Shot 1"},
    {"MT_PLASMA2", "Early Plasma Shot 2"},
    {"MT_SCEPTRE", "Evil Sceptre"},
    {"MT_BIBLE", "Unholy Bible"},
}};

// These name the weapon in the player's hands. The item lying on the floor is a thing with its own
// row above, so wp_shotgun gives "Shotgun" while MT_SHOTGUN gives "Shotgun Pickup". Fist and
// pistol have a row here but no pickup above, as the player starts the game with both.
const std::array<Entry, 9> kWeaponNames{{
    {"wp_fist", "Fist"},
    {"wp_pistol", "Pistol"},
    {"wp_shotgun", "Shotgun"},
    {"wp_chaingun", "Chaingun"},
    {"wp_missile", "Rocket Launcher"},
    {"wp_plasma", "Plasma Gun"},
    {"wp_bfg", "BFG 9000"},
    {"wp_chainsaw", "Chainsaw"},
    {"wp_supershotgun", "Super Shotgun"},
}};

// The words name a kind of ammunition, not one item that holds it: am_clip is "Bullets", whereas
// the thing MT_CLIP is "Ammo Clip". The same goes for am_misl, which is "Rockets" for the stock
// the player carries, next to "Single Rocket" and "Box of Rockets" for the things.
const std::array<Entry, 4> kAmmoNames{{
    {"am_clip", "Bullets"},
    {"am_shell", "Shells"},
    {"am_cell", "Cells"},
    {"am_misl", "Rockets"},
}};

// The words for one bit of a flag field. `mnemonic` is the lookup key, and the other two leave
// together as one FlagWords. All three columns have the same type, so two swapped texts in a row
// still compile and come to light later, as a failed lookup or as a long tooltip where the short
// name belongs.
struct FlagEntry {
    const char* mnemonic;
    const char* name;
    const char* tooltip;
};

// The flags of a thing's Bits field. There are 35 rows for 32 bits because three bits have two
// names: the bit 28 that UNUSED2 calls unused is TOUCHY in engines that give it a meaning, and
// bits 29 and 30 are BOUNCES and FRIEND. A row's index is therefore no bit number. TRANSLATION and
// UNUSED1 make up one two-bit value, in which 0 leaves the colours alone and 1 to 3 pick a shift.
// "Working state" marks bits the game sets and clears itself during play.
const std::array<FlagEntry, 35> kFlags{{
    {"SPECIAL", "Can be picked up",
     "Touching it gives the player what it holds; what it gives depends on its sprite."},
    {"SOLID", "Solid", "Blocks movement: nothing can walk or fly through it."},
    {"SHOOTABLE", "Shootable", "Attacks can hit it and it takes damage."},
    {"NOSECTOR", "Invisible",
     "Kept out of its sector's list of things, so it is never drawn; it can still act."},
    {"NOBLOCKMAP", "Not touchable",
     "Kept out of the collision grid: other things neither bump into it nor pick it up."},
    {"AMBUSH", "Deaf", "Does not wake up from noise; it must see the player first."},
    {"JUSTHIT", "Just hurt", "Working state: set while it reacts to damage so it fights back at once."},
    {"JUSTATTACKED", "Just attacked",
     "Working state: set after an attack so it moves before attacking again."},
    {"SPAWNCEILING", "Starts at ceiling",
     "Placed against the ceiling instead of the floor when the map starts."},
    {"NOGRAVITY", "No gravity", "Does not fall; it stays at the height it has."},
    {"DROPOFF", "Steps off ledges", "May walk off ledges of any height instead of turning back."},
    {"PICKUP", "Collects items", "Picks up the items it touches, as the player does."},
    {"NOCLIP", "Passes walls", "Moves through walls and other things."},
    {"SLIDE", "Slides on walls", "Glides along a wall it runs into instead of stopping."},
    {"FLOAT", "Flies", "Can rise and sink on its own, following its target's height."},
    {"TELEPORT", "Teleport move", "Working state: moves without checking the heights on its way."},
    {"MISSILE", "Projectile",
     "Flies straight, hurts what it hits and then explodes; it never hurts its shooter."},
    {"DROPPED", "Dropped item", "Was dropped by a monster: it gives less ammunition and never respawns."},
    {"SHADOW", "Partly invisible", "Drawn as a shimmer, and attacks aimed at it go wide more often."},
    {"NOBLOOD", "No blood", "Shows a puff of smoke instead of blood when shot."},
    {"CORPSE", "Corpse", "A dead body: it slides off steps and can be crushed into gibs."},
    {"INFLOAT", "Floating now",
     "Working state: set while a flier changes height, so it does not also climb steps."},
    {"COUNTKILL", "Counts as a kill", "Killing it adds to the kill count shown when the level ends."},
    {"COUNTITEM", "Counts as an item", "Picking it up adds to the item count shown when the level ends."},
    {"SKULLFLY", "Charging",
     "Working state: set while it charges through the air, hurting what it runs into."},
    {"NOTDMATCH", "Not in deathmatch", "Left out of the map in deathmatch games."},
    {"TRANSLATION", "Colour shift 1",
     "Low bit of the colour shift that redraws its green as another colour, as for players 2 to 4."},
    {"UNUSED1", "Colour shift 2",
     "High bit of the same colour shift; both bits together pick one of three colours."},
    {"UNUSED2", "Unused bit 28", "No meaning in this engine."},
    {"UNUSED3", "Unused bit 29", "No meaning in this engine."},
    {"UNUSED4", "Unused bit 30", "No meaning in this engine."},
    {"TRANSLUCENT", "Translucent", "Drawn see-through."},
    {"TOUCHY", "Touchy", "Dies as soon as another thing bumps into it, like a mine."},
    {"BOUNCES", "Bounces", "Bounces off what it hits instead of stopping dead."},
    {"FRIEND", "Friendly", "Fights on the player's side: it attacks monsters and leaves the player alone."},
}};

// Words for the actions that exist without MBF21. "NULL" is an ordinary row, so a state without an
// action gets a text and not an error. The seven rows from Spawn to the end name the state fields
// Unknown 1 and Unknown 2, because that is where those actions find their parameters: RandomJump
// with 64 in Unknown 2 jumps 64 times out of 256, one time in four. A text split over two source
// lines is joined by the compiler without a gap, so the first part has to end in a space.
const std::array<Entry, 88> kActions{{
    {"NULL", "No action: the state only shows its sprite for its duration."},
    {"Light0", "Ends the extra light of the player's weapon flash."},
    {"WeaponReady", "The weapon is ready: it bobs as the player moves and fires or changes when asked."},
    {"Lower", "Lowers the weapon one step; once it is out of sight the newly chosen weapon comes up."},
    {"Raise", "Raises the weapon one step; once it is up it goes to its ready state."},
    {"Punch", "Punches whatever is right in front of the player; berserk makes it far stronger."},
    {"ReFire", "Fires again while the fire button is still held; shots after the first go wider."},
    {"FirePistol", "Fires one bullet and takes one bullet of ammunition."},
    {"Light1", "Lights the player's surroundings a little, as a muzzle flash does."},
    {"FireShotgun", "Fires seven pellets and takes one shell."},
    {"Light2", "Lights the player's surroundings strongly."},
    {"FireShotgun2", "Fires twenty pellets in a wide spread and takes two shells."},
    {"CheckReload", "Checks the ammunition left before the double-barrelled shotgun reloads."},
    {"OpenShotgun2", "Plays the sound of the double-barrelled shotgun breaking open."},
    {"LoadShotgun2", "Plays the sound of shells going into the double-barrelled shotgun."},
    {"CloseShotgun2", "Plays the sound of the double-barrelled shotgun closing, then fires again if asked."},
    {"FireCGun", "Fires one chaingun bullet with its flash and takes one bullet."},
    {"GunFlash", "Shows the weapon's flash without firing anything."},
    {"FireMissile", "Launches a rocket and takes one rocket."},
    {"Saw", "Cuts whatever is right in front of the player and turns the player toward it."},
    {"FirePlasma", "Fires a plasma shot and takes one cell."},
    {"BFGsound", "Plays the sound of the BFG charging."},
    {"FireBFG", "Fires a BFG shot and takes the cells per shot that the Misc values give."},
    {"BFGSpray", "The BFG shot's burst: forty rays from the shooter's position hurt what lies ahead."},
    {"Explode", "Explodes, hurting everything nearby; the damage falls off with distance."},
    {"Pain", "Plays the thing's pain sound."},
    {"PlayerScream", "Plays the player's death sound, a more gruesome one after a heavy blow."},
    {"Fall", "Falls dead: the thing stops blocking others."},
    {"XScream", "Plays the sound of a body being blown apart."},
    {"Look", "Waits for a target: wakes up on seeing or hearing the player."},
    {"Chase", "Walks toward its target and attacks when it gets the chance."},
    {"FaceTarget", "Turns to face its target."},
    {"PosAttack", "Fires one bullet at its target."},
    {"Scream", "Plays the death sound; the big bosses are heard across the whole level."},
    {"SPosAttack", "Fires three pellets at its target."},
    {"VileChase", "Walks toward its target, looking for corpses to bring back to life on the way."},
    {"VileStart", "Plays the sound of the fire attack starting."},
    {"VileTarget", "Lights a fire on its target."},
    {"VileAttack", "Sets off the fire on the target if it is still in sight: damage and a blast upward."},
    {"StartFire", "Plays the fire sound and keeps the fire on the target."},
    {"Fire", "Keeps the fire placed in front of its target."},
    {"FireCrackle", "Plays the crackle of the fire and keeps it on the target."},
    {"Tracer", "Steers a homing missile toward its target, leaving a trail of smoke."},
    {"SkelWhoosh", "Turns to its target with the sound of a swung fist."},
    {"SkelFist", "Punches its target when it is close enough."},
    {"SkelMissile", "Launches a homing missile at its target."},
    {"FatRaise", "Turns to its target and plays the sound of the fireball attack."},
    {"FatAttack1", "Fires two fireballs: one straight ahead and one turned to one side."},
    {"FatAttack2", "Fires two fireballs: one straight ahead and one turned to the other side."},
    {"FatAttack3", "Fires two fireballs, one to each side."},
    {"BossDeath", "On the levels that have one, starts the level's ending or opening once every boss of "
                  "this kind is dead."},
    {"CPosAttack", "Fires one bullet of a burst at its target."},
    {"CPosRefire", "Keeps the burst going while the target stays in sight."},
    {"TroopAttack", "Claws at close range or throws a fireball."},
    {"SargAttack", "Bites when its target is close enough."},
    {"HeadAttack", "Bites at close range or spits a fireball."},
    {"BruisAttack", "Claws at close range or throws a green fireball."},
    {"SkullAttack", "Charges through the air at its target."},
    {"Metal", "Plays a heavy metal footstep and walks on."},
    {"SpidRefire", "Keeps firing while the target stays in sight."},
    {"BabyMetal", "Plays a mechanical footstep and walks on."},
    {"BspiAttack", "Fires a plasma shot at its target."},
    {"Hoof", "Plays a hoof step and walks on."},
    {"CyberAttack", "Fires a rocket at its target."},
    {"PainAttack", "Spits a lost soul at its target."},
    {"PainDie", "Falls dead and releases three lost souls."},
    {"KeenDie", "Falls dead; when every thing of its kind is dead, the doors tagged 666 open."},
    {"BrainPain", "Plays the sound of the boss brain being hurt."},
    {"BrainScream", "Starts the chain of explosions of the boss brain's death."},
    {"BrainDie", "Ends the level."},
    {"BrainAwake", "Wakes the boss brain: it finds its spawn spots and plays its waking sound."},
    {"BrainSpit", "Throws a spawn cube toward the next spawn spot."},
    {"SpawnSound", "Plays the flying sound of a spawn cube and moves it on."},
    {"SpawnFly", "Moves a spawn cube; when it arrives a random monster appears there."},
    {"BrainExplode", "Adds one more explosion to the boss brain's death."},
    {"Die", "Kills the thing at once."},
    {"Detonate", "Explodes with the strength of the thing's missile damage."},
    {"FireOldBFG", "Fires the early test form of the BFG: a stream of plasma shots."},
    {"BetaSkullAttack", "The early test form of the lost soul attack: hurts its target without charging."},
    {"Stop", "Stops all movement of the thing."},
    {"Mushroom", "Explodes and throws a fountain of fireballs upward."},
    {"Spawn", "Creates the thing whose number Unknown 1 gives, Unknown 2 units higher up."},
    {"Turn", "Turns the thing by the angle in degrees that Unknown 1 gives."},
    {"Face", "Turns the thing to the direction in degrees that Unknown 1 gives."},
    {"Scratch",
     "Hits its target at close range for the damage Unknown 1 gives, with the sound Unknown 2 gives."},
    {"PlaySound", "Plays the sound whose number Unknown 1 gives; when Unknown 2 is not 0 everyone hears it."},
    {"RandomJump", "Goes to the state Unknown 1 gives with the chance out of 256 that Unknown 2 gives."},
    {"LineEffect",
     "Carries out the line special Unknown 1 gives on the sectors tagged Unknown 2, as if a line "
     "had been crossed."},
}};

// Flags of the separate MBF21 word of a thing, which does not share its bits with the Bits field.
// Some overlap in effect: BOSS brings both the loud sounds of FULLVOLSOUNDS and the blast
// protection of NORADIUSDMG. The flags named after a map hand a standard boss's role to another
// thing, which is why each tooltip names the monster that has the role by default. With RANGEHALF,
// a target 800 map units away is judged as if it stood at 400.
const std::array<FlagEntry, 19> kMbf21ThingFlags{{
    {"LOGRAV", "Low gravity", "Falls slowly, pulled down with an eighth of the normal gravity."},
    {"SHORTMRANGE", "Short missile range", "Uses its missile attack only on targets that are close by."},
    {"DMGIGNORED", "Hurts without provoking", "Monsters it hurts do not turn against it."},
    {"NORADIUSDMG", "No blast damage", "Explosions do not hurt it."},
    {"FORCERADIUSDMG", "Blast hurts everything",
     "Its explosions also hurt things that are otherwise spared blast damage."},
    {"HIGHERMPROB", "Attacks from afar more", "Chooses its missile attack more often than other monsters."},
    {"RANGEHALF", "Judges distance as half",
     "Takes its target for half as far away as it is when deciding whether to attack from afar."},
    {"NOTHRESHOLD", "Turns on attackers at once",
     "Goes after whoever hurt it at once, instead of keeping its current target for a while."},
    {"LONGMELEE", "Long close-range reach", "Starts its close-range attack from further away."},
    {"BOSS", "Boss",
     "Its sight and death sounds are heard everywhere at full volume, and explosions do not hurt it."},
    {"MAP07BOSS1", "MAP07 boss (tag 666)",
     "On MAP07, killing the last of these lowers the floors tagged 666, as the Mancubus does."},
    {"MAP07BOSS2", "MAP07 boss (tag 667)",
     "On MAP07, killing the last of these raises the floors tagged 667, as the Arachnotron does."},
    {"E1M8BOSS", "E1M8 boss",
     "On E1M8, killing the last of these lowers the floors tagged 666, as the "
     "Baron of Hell does."},
    {"E2M8BOSS", "E2M8 boss", "On E2M8, killing the last of these ends the level, as the Cyberdemon does."},
    {"E3M8BOSS", "E3M8 boss",
     "On E3M8, killing the last of these ends the level, as the Spider Mastermind does."},
    {"E4M6BOSS", "E4M6 boss",
     "On E4M6, killing the last of these opens the doors tagged 666, as the Cyberdemon does."},
    {"E4M8BOSS", "E4M8 boss",
     "On E4M8, killing the last of these lowers the floors tagged 666, as the "
     "Spider Mastermind does."},
    {"RIP", "Rips through", "As a projectile it passes through the things it hits instead of exploding."},
    {"FULLVOLSOUNDS", "Full-volume sounds", "Its sight and death sounds are heard at full volume."},
}};

// The last two rows describe one automatic change of weapon from its two ends. AUTOSWITCHFROM
// belongs to the weapon being held and permits leaving it, while NOAUTOSWITCHTO belongs to the
// weapon that would come up and forbids choosing it. The first is worded as a permission and the
// second as a ban, so their tooltips must not be made to mirror each other.
const std::array<FlagEntry, 6> kWeaponFlags{{
    {"NOTHRUST", "No push", "Its hits do not push the target back."},
    {"SILENT", "Silent", "Firing it does not wake the monsters that would hear it."},
    {"NOAUTOFIRE", "No fire when raised",
     "Does not fire as it comes up while the fire button is still held."},
    {"FLEEMELEE", "Close-range weapon", "Monsters take it for a close-range weapon and back away from it."},
    {"AUTOSWITCHFROM", "Switched away from",
     "Picking up ammunition for a better weapon switches away from this one."},
    {"NOAUTOSWITCHTO", "Never switched to", "Picking up ammunition never switches to this weapon."},
}};

// A single row is still kept as a std::array so that FindFlag accepts it like the longer tables. A
// state of 8 tics with this flag lasts 4 on Nightmare or with -fast.
const std::array<FlagEntry, 1> kStateFlags{{
    {"SKILL5FAST", "Fast on Nightmare", "Lasts half its duration on Nightmare skill or with -fast."},
}};

// Each description names the Args fields the action reads.
const std::array<Entry, 28> kMbf21Actions{{
    {"SpawnObject", "Spawns a thing beside the caller: Args1 the thing (numbered as in Thing blocks), Args2 "
                    "its direction in degrees from the caller's facing, Args3, Args4 and Args5 how far "
                    "ahead, to the side and up it appears, Args6, Args7 and Args8 its starting speed "
                    "ahead, sideways and up."},
    {"MonsterProjectile", "Fires a projectile at the caller's target: Args1 the projectile (numbered as in "
                          "Thing blocks), Args2 and Args3 turn the aim sideways and up in degrees, Args4 and "
                          "Args5 move the launch point sideways and up. The target becomes its tracer."},
    {"MonsterBulletAttack", "Fires bullets at the caller's target: Args1 and Args2 the random spread "
                            "sideways and up in degrees, Args3 the number of bullets, each doing Args4 times "
                            "a roll of an Args5-sided die."},
    {"MonsterMeleeAttack", "Hits the caller's target when it is within Args4's reach (the caller's melee "
                           "range when not set) for Args1 times a roll of an Args2-sided die, playing the "
                           "sound Args3."},
    {"RadiusDamage", "Explodes around the caller: Args1 damage at the centre, Args2 the reach in map units."},
    {"NoiseAlert", "Wakes the monsters that can hear the caller's target. Reads no Args."},
    {"HealChase", "Chases like Chase and raises a corpse it comes upon, going to the state Args1 and "
                  "playing the sound Args2."},
    {"SeekTracer", "Steers the caller toward its tracer in all three directions: straight at it below "
                   "Args1 degrees off, otherwise turning at most Args2 degrees a time."},
    {"FindTracer", "Picks a tracer among the hostile things the caller can see within Args1 degrees of its "
                   "facing (0: all around) and Args2 blocks of 128 map units, unless it has one."},
    {"ClearTracer", "Forgets the caller's tracer. Reads no Args."},
    {"JumpIfHealthBelow", "Goes to the state Args1 when the caller's health is below Args2."},
    {"JumpIfTargetInSight", "Goes to the state Args1 when the caller can see its target within Args2 "
                            "degrees of its facing (0: all around)."},
    {"JumpIfTargetCloser", "Goes to the state Args1 when the caller's target is nearer than Args2 map "
                           "units."},
    {"JumpIfTracerInSight", "Goes to the state Args1 when the caller can see its tracer within Args2 "
                            "degrees of its facing (0: all around)."},
    {"JumpIfTracerCloser", "Goes to the state Args1 when the caller's tracer is nearer than Args2 map "
                           "units."},
    {"JumpIfFlagsSet", "Goes to the state Args1 when the caller has every Bits flag of Args2 and every "
                       "MBF21 Bits flag of Args3."},
    {"AddFlags", "Sets the Bits flags of Args1 and the MBF21 Bits flags of Args2 on the caller."},
    {"RemoveFlags", "Clears the Bits flags of Args1 and the MBF21 Bits flags of Args2 on the caller."},
    {"WeaponProjectile", "The player fires a projectile: Args1 the projectile (numbered as in Thing "
                         "blocks), Args2 and Args3 turn the aim sideways and up in degrees, Args4 and Args5 "
                         "move the launch point sideways and up. Takes no ammo, shows no flash."},
    {"WeaponBulletAttack", "The player fires bullets: Args1 and Args2 the random spread sideways and up in "
                           "degrees, Args3 the number of bullets, each doing Args4 times a roll of an "
                           "Args5-sided die. Takes no ammo, shows no flash, plays no sound."},
    {"WeaponMeleeAttack", "The player strikes within Args5's reach (the player's melee range when not "
                          "set) for Args1 times a roll of an Args2-sided die, multiplied by Args3 with "
                          "berserk, playing the sound Args4 when it hits."},
    {"WeaponSound", "Plays the sound Args1 from the player; heard everywhere at full volume when Args2 is "
                    "not 0."},
    {"WeaponJump", "Goes to the weapon state Args1 with a chance of Args2 out of 256."},
    {"ConsumeAmmo", "Takes Args1 of the weapon's ammo (its ammo per shot when 0; a negative amount gives "
                    "ammo), never below none."},
    {"CheckAmmo", "Goes to the weapon state Args1 when the weapon has less ammo than Args2 (its ammo per "
                  "shot when 0)."},
    {"RefireTo", "Goes to the weapon state Args1 while fire is held and the weapon can fire; with Args2 not "
                 "0 the ammo is not checked."},
    {"GunFlashTo", "Starts the weapon's flash at the state Args1; with Args2 not 0 the player thing keeps "
                   "its own frame."},
    {"WeaponAlert", "Wakes the monsters that can hear the player, for silent weapons. Reads no Args."},
}};

// The words for one argument of one action. The key is the pair of `mnemonic` and `name`, because
// an argument's name alone is ambiguous: "amount" is the ammunition to take for ConsumeAmmo, but a
// limit to compare with for CheckAmmo. Unlike in FlagEntry, `name` is a part of the key here and
// not a text to show.
struct ArgumentEntry {
    const char* mnemonic;
    const char* name;
    const char* text;
};

// The rows of an action follow the order of its Args fields, so the fourth row of
// MonsterMeleeAttack, "range", is what its description above calls Args4. The lookup does not
// depend on that order, but a reader who compares the two tables does, and a change to one usually
// needs the same change in the other. NoiseAlert, ClearTracer and WeaponAlert have no rows since
// they read no Args. A damagebase of 3 with a damagedice of 5 means 3 times a roll of 1 to 5, so 3
// to 15 points.
const std::array<ArgumentEntry, 73> kArguments{{
    {"SpawnObject", "type", "The thing to spawn, numbered as in Thing blocks"},
    {"SpawnObject", "angle", "Its direction in degrees, turned from the caller's facing"},
    {"SpawnObject", "x_ofs", "How far ahead of the caller it appears (behind when negative)"},
    {"SpawnObject", "y_ofs", "How far to the side of the caller it appears"},
    {"SpawnObject", "z_ofs", "How far above the caller it appears (below when negative)"},
    {"SpawnObject", "x_vel", "Its starting speed ahead"},
    {"SpawnObject", "y_vel", "Its starting speed sideways"},
    {"SpawnObject", "z_vel", "Its starting speed upward"},
    {"MonsterProjectile", "type", "The projectile, numbered as in Thing blocks"},
    {"MonsterProjectile", "angle", "Turns the aim sideways, in degrees"},
    {"MonsterProjectile", "pitch", "Turns the aim up or down, in degrees"},
    {"MonsterProjectile", "hoffset", "Moves the launch point sideways"},
    {"MonsterProjectile", "voffset", "Raises or lowers the launch point"},
    {"MonsterBulletAttack", "hspread", "Random spread sideways, in degrees"},
    {"MonsterBulletAttack", "vspread", "Random spread up and down, in degrees"},
    {"MonsterBulletAttack", "numbullets", "Number of bullets"},
    {"MonsterBulletAttack", "damagebase", "Each bullet does this times a roll of the die"},
    {"MonsterBulletAttack", "damagedice", "Sides of the die rolled for each bullet"},
    {"MonsterMeleeAttack", "damagebase", "The blow does this times a roll of the die"},
    {"MonsterMeleeAttack", "damagedice", "Sides of the die rolled for the blow"},
    {"MonsterMeleeAttack", "sound", "Sound played when the blow lands (0: none)"},
    {"MonsterMeleeAttack", "range", "Reach of the blow (not set: the caller's melee range)"},
    {"RadiusDamage", "damage", "Damage at the centre of the blast"},
    {"RadiusDamage", "radius", "Reach of the blast in map units"},
    {"HealChase", "state", "State the caller goes to when it raises a corpse"},
    {"HealChase", "sound", "Sound played when it raises a corpse"},
    {"SeekTracer", "threshold", "Below this many degrees off, it turns straight at the tracer"},
    {"SeekTracer", "maxturnangle", "The most it turns at a time, in degrees"},
    {"FindTracer", "fov", "Cone it looks in, in degrees around its facing (0: all around)"},
    {"FindTracer", "rangeblocks", "How far it looks, in blocks of 128 map units"},
    {"JumpIfHealthBelow", "state", "State to go to"},
    {"JumpIfHealthBelow", "health", "Goes there when the caller's health is below this"},
    {"JumpIfTargetInSight", "state", "State to go to"},
    {"JumpIfTargetInSight", "fov", "Cone it looks in, in degrees around its facing (0: all around)"},
    {"JumpIfTargetCloser", "state", "State to go to"},
    {"JumpIfTargetCloser", "distance", "Goes there when the target is nearer than this many map units"},
    {"JumpIfTracerInSight", "state", "State to go to"},
    {"JumpIfTracerInSight", "fov", "Cone it looks in, in degrees around its facing (0: all around)"},
    {"JumpIfTracerCloser", "state", "State to go to"},
    {"JumpIfTracerCloser", "distance", "Goes there when the tracer is nearer than this many map units"},
    {"JumpIfFlagsSet", "state", "State to go to"},
    {"JumpIfFlagsSet", "flags", "Bits flags the caller must all have, as their sum"},
    {"JumpIfFlagsSet", "flags2", "MBF21 Bits flags the caller must all have, as their sum"},
    {"AddFlags", "flags", "Bits flags to set, as their sum"},
    {"AddFlags", "flags2", "MBF21 Bits flags to set, as their sum"},
    {"RemoveFlags", "flags", "Bits flags to clear, as their sum"},
    {"RemoveFlags", "flags2", "MBF21 Bits flags to clear, as their sum"},
    {"WeaponProjectile", "type", "The projectile, numbered as in Thing blocks"},
    {"WeaponProjectile", "angle", "Turns the aim sideways, in degrees"},
    {"WeaponProjectile", "pitch", "Turns the aim up or down, in degrees"},
    {"WeaponProjectile", "hoffset", "Moves the launch point sideways"},
    {"WeaponProjectile", "voffset", "Raises or lowers the launch point"},
    {"WeaponBulletAttack", "hspread", "Random spread sideways, in degrees"},
    {"WeaponBulletAttack", "vspread", "Random spread up and down, in degrees"},
    {"WeaponBulletAttack", "numbullets", "Number of bullets"},
    {"WeaponBulletAttack", "damagebase", "Each bullet does this times a roll of the die"},
    {"WeaponBulletAttack", "damagedice", "Sides of the die rolled for each bullet"},
    {"WeaponMeleeAttack", "damagebase", "The blow does this times a roll of the die"},
    {"WeaponMeleeAttack", "damagedice", "Sides of the die rolled for the blow"},
    {"WeaponMeleeAttack", "zerkfactor", "Factor of the damage while the player has berserk"},
    {"WeaponMeleeAttack", "sound", "Sound played when the blow lands (0: none)"},
    {"WeaponMeleeAttack", "range", "Reach of the blow (not set: the player thing's melee range)"},
    {"WeaponSound", "sound", "Sound to play"},
    {"WeaponSound", "fullvol", "Not 0: heard everywhere at full volume"},
    {"WeaponJump", "state", "Weapon state to go to"},
    {"WeaponJump", "chance", "Chance out of 256 of going there"},
    {"ConsumeAmmo", "amount", "Ammo to take (0: the weapon's ammo per shot; negative: ammo to give)"},
    {"CheckAmmo", "state", "Weapon state to go to"},
    {"CheckAmmo", "amount", "Goes there when the ammo is below this (0: the weapon's ammo per shot)"},
    {"RefireTo", "state", "Weapon state to go to while fire is held"},
    {"RefireTo", "noammocheck", "Not 0: go there without checking the ammo"},
    {"GunFlashTo", "state", "State of the flash"},
    {"GunFlashTo", "nothirdperson", "Not 0: the player thing keeps its own frame"},
}};

// The counterpart of Find for the three-column tables. The mnemonic is matched, and the other two
// columns fill a FlagWords by position, the short name first and the tooltip second, so this order
// has to agree with the order of the members in that type.
template <size_t N> FlagWords FindFlag(const std::array<FlagEntry, N>& table, std::string_view mnemonic) {
    for (const auto& f : table)
        if (mnemonic == f.mnemonic) return {f.name, f.tooltip};
    // This is also reached by a mnemonic that stands in a different flag table: FlagText("RIP")
    // throws, because RIP is an MBF21 thing flag. The caller has to know which field a flag comes
    // from before it asks.
    throw FactsError("no flag words for " + std::string(mnemonic));
}

} // namespace

// Tries four sources in turn: the table, the music changer, the numbered extra things and finally
// the empty name. The first that fits supplies the result. `number` is used for the empty name
// alone and appears in the text unchanged, so the caller decides whether counting starts at 0 or
// 1.
std::string ThingName(std::string_view enumName, size_t number) {
    // The loop is written out because Find throws on a miss, and here a miss still has to reach
    // the names that are made up below.
    for (const auto& e : kThingNames)
        if (enumName == e.key) return e.text;
    // The things MBF21 engines add: the music changer, the DEHEXTRA things with their
    // two-digit number, and the free slots between them.
    if (enumName == "MT_MUSICSOURCE") return "Music Changer";
    // Ten characters are the eight of the prefix and the two digits behind it, which are copied as
    // text, so a leading zero stays: "MT_EXTRA07" becomes "Extra Thing 07". The length test also
    // keeps MT_EXTRABFG, with its eleven characters, apart from these names; that one is an
    // ordinary row of the table.
    if (enumName.size() == 10 && enumName.substr(0, 8) == "MT_EXTRA")
        return "Extra Thing " + std::string(enumName.substr(8));
    // A slot without an identifier can be told from its neighbours by its number alone, so number
    // 150 gives "Reserved Thing 150". No row has an empty key, which is why such a name gets this
    // far.
    if (enumName.empty()) return "Reserved Thing " + std::to_string(number);
    // A name that is present but unknown ends here. A misspelt "MT_PLAYR" is therefore reported
    // and does not slip through as a reserved slot.
    throw FactsError("no thing name for " + std::string(enumName));
}
// There is no made-up name as there is for things: an identifier outside the nine rows throws, and
// so does an empty one. An engine with a further weapon needs its row in kWeaponNames first.
std::string WeaponName(std::string_view enumName) {
    return Find(kWeaponNames, enumName, "weapon name");
}
// Covers the four kinds that can be carried. The game's marker for a weapon without ammunition,
// am_noammo, has no row and would throw, so a caller has to sort out such weapons before it asks.
std::string AmmoName(std::string_view enumName) {
    return Find(kAmmoNames, enumName, "ammo name");
}

// The answer depends on the mnemonic and not on the bit. For bit 28, "UNUSED2" yields the words
// for a bit without meaning and "TOUCHY" those for the mine-like behaviour, so the caller must
// pass the name that its own engine uses.
FlagWords FlagText(std::string_view mnemonic) {
    return FindFlag(kFlags, mnemonic);
}
// Kept apart from FlagText because the MBF21 flags count their bits from 0 again in a word of
// their own: bit 0 is LOGRAV here and SPECIAL there. A bit number alone would not say which of the
// two is meant.
FlagWords Mbf21ThingFlagText(std::string_view mnemonic) {
    return FindFlag(kMbf21ThingFlags, mnemonic);
}
// For the flags of a weapon, not for those of the projectile it fires, which is a thing and has
// its flags looked up by the two functions above.
FlagWords WeaponFlagText(std::string_view mnemonic) {
    return FindFlag(kWeaponFlags, mnemonic);
}
// For the flags of a single state. They act on that state alone, so an animation is sped up
// throughout only when each of its states has the flag.
FlagWords StateFlagText(std::string_view mnemonic) {
    return FindFlag(kStateFlags, mnemonic);
}

// One entry point for both action tables, so the caller need not know whether an action came with
// MBF21. No mnemonic stands in both, and similar ones are kept apart by the exact comparison:
// "GunFlash" is found in kActions and "GunFlashTo" in kMbf21Actions. The order of the two searches
// therefore does not change any result.
std::string ActionDescription(std::string_view mnemonic) {
    for (const auto& e : kMbf21Actions)
        if (mnemonic == e.key) return e.text;
    // Find has to come last because it throws when it finds nothing. Put first, it would reject
    // the MBF21 actions before their own table had been searched.
    return Find(kActions, mnemonic, "action description");
}

// Takes the action's mnemonic first and the argument's name second. Both are string views, so a
// swapped call compiles and then fails with the exception below, as no action shares its name with
// an argument.
std::string ArgumentText(std::string_view mnemonic, std::string_view argument) {
    // Both halves have to match in the same row. "state" alone would stop at the row of HealChase,
    // whose text speaks of raising a corpse, and give that to each of the jumps as well.
    for (const auto& a : kArguments)
        if (mnemonic == a.mnemonic && argument == a.name) return a.text;
    // Names both halves of the key, for instance "no words for argument speed of WeaponJump",
    // since the argument alone would not show which action lacks a row.
    throw FactsError("no words for argument " + std::string(argument) + " of " + std::string(mnemonic));
}

// Gives pairs of a short identifier and the title to show for it. A vector keeps them in the order
// written here, which a map would not, but it does not reject a repeated identifier either: one
// entered twice would be listed twice. Editions of one game need identifiers of their own, as
// "doom1", "doom" and "doomu" have.
const std::vector<std::pair<std::string, std::string>>& IwadNames() {
    // Built on the first call and kept until the program ends, which is what makes returning a
    // reference sound; without `static` the reference would outlive the list. Later calls return
    // the same object, and the language guarantees a single construction even when two threads
    // make the first call together. Unlike the tables above it holds std::string objects, so it is
    // created on demand and not during static initialisation.
    static const std::vector<std::pair<std::string, std::string>> names{
        {"doom1", "Doom (shareware)"},
        {"doom", "Doom"},
        {"doomu", "The Ultimate Doom"},
        {"doom2", "Doom II"},
        {"doom2f", "Doom II (French)"},
        {"tnt", "Final Doom: TNT"},
        {"plutonia", "Final Doom: Plutonia"},
        {"freedoom1", "Freedoom: Phase 1"},
        {"freedoom2", "Freedoom: Phase 2"},
        {"freedm", "FreeDM"},
        {"chex", "Chex Quest"},
        {"hacx", "HACX"},
    };
    return names;
}

} // namespace enginedata
