// The thing editor inside the running program, driven through its own controls.
#include "EditorTesting.h"

#include "config/clsConfiguration.h"
#include "core/FileIO.h"
#include "core/modUtil.h"
#include "editors/EditorFields.h"
#include "editors/NameLabel.h"
#include "editors/frmEditStates.h"
#include "editors/frmEditThings.h"
#include "engine/Flags.h"
#include "engine/modTables.h"
#include "patch/modPatchFiles.h"
#include "resources/BassApi.h"
#include "shell/ShellFonts.h"
#include "support/LogLines.h"
#include "support/WadBuilder.h"

#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <limits>

namespace {

// Each test starts the program in its own ShellWorld and works on the thing editor inside it,
// mostly through helpers that find controls by object name. Input goes in by typing and clicking;
// results are checked both on the form and in program().patchTables, with defaultTables as the
// untouched reference. Whether Save is enabled tells if an action counted as an edit. Answers to
// prompts, messages and file dialogs have to be queued before the click that raises them. Things
// are indexed from 0 here but titled from 1, so index 11 is "Thing 12".
constexpr int kZombieman = 1, kImp = 11, kImpFireball = 31;
constexpr int kProjectileNode = 16; // bit 16, the missile flag

// The editor is asked for on each call and not kept, since it is gone once the program exits. The
// check is an EXPECT_ because ASSERT_ works only in functions that return void.
frmEditThings& Editor(ShellWorld& world) {
    frmEditThings* editor = world.app->thingEditor();
    EXPECT_NE(nullptr, editor);
    return *editor;
}
QLineEdit* Field(ShellWorld& world, const char* name) {
    return Find<QLineEdit>(&Editor(world), name);
}
std::string Text(ShellWorld& world, const char* name) {
    return Field(world, name)->text().toStdString();
}
QComboBox* Things(ShellWorld& world) {
    return Find<QComboBox>(&Editor(world), "cmbThingNames");
}
QTreeWidget* Flags(ShellWorld& world) {
    return Find<QTreeWidget>(&Editor(world), "trvFlags");
}
std::string LabelText(ShellWorld& world, const char* name) {
    return Find<QLabel>(&Editor(world), name)->text().toStdString();
}
// Selects through the list as a user would. QComboBox reports a change only when the index
// differs, so choosing the thing already shown reloads nothing; tests that write to the tables
// directly call updateForm() as well. A failed ASSERT_ leaves only this helper and the calling
// test goes on.
void ShowThing(ShellWorld& world, int thing) {
    Things(world)->setCurrentIndex(thing);
    ASSERT_EQ(thing, Editor(world).currentThing());
}
// Returns a reference into the live table, so a test that wants to compare with an earlier state
// has to copy the record first.
const ThingRecord& PatchThing(ShellWorld& world, int thing) {
    return world.program().patchTables.things[static_cast<size_t>(thing)];
}
const ThingRecord& DefaultThing(ShellWorld& world, int thing) {
    return world.program().defaultTables.things[static_cast<size_t>(thing)];
}
// Builds the name from the patch tables and not from the defaults, so it follows a state whose
// sprite has been edited.
std::string StateName(ShellWorld& world, int32_t state) {
    return modUtil::CleanName(modTables::StateSpriteText(world.program().patchTables, state));
}
// Clicks a node's check box the way the user does: select it and press the space bar.
// Space on the row, or a click on it where the row cannot be made current: Space
// would toggle whichever row is.
void ToggleFlag(ShellWorld& world, int node) {
    QTreeWidget* tree = Flags(world);
    QTreeWidgetItem* item = tree->topLevelItem(node);
    tree->setCurrentItem(item);
    // Rows that stand for no bit may refuse to become current. Pressing Space then would change
    // the row that was current before, hence the check.
    if (tree->currentItem() == item) {
        QTest::keyClick(tree->viewport(), Qt::Key_Space);
        return;
    }
    // visualItemRect() is relative to the viewport, so the row is scrolled into view first;
    // otherwise the click could fall outside the visible part.
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

TEST(ThingEditor, ControlsByNameKindAndText) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    frmEditThings& editor = Editor(world);
    EXPECT_EQ("frmEditThings", editor.objectName().toStdString());
    EXPECT_EQ("Thing editor", editor.windowTitle().toStdString());

    // Each row gives the object name, the widget class, the label and the tool tip, with nullptr
    // where it gives none.
    ExpectEditorControls(
        &editor,
        {
            {"cmbThingNames", "QComboBox", nullptr, nullptr},
            {"txtID", "QLineEdit", "ID", "The map ID of this thing"},
            {"txtHitPoints", "QLineEdit", "Hit points", "This thing's initial health"},
            {"txtSpeed", "QLineEdit", "Speed", "This thing's moving speed"},
            {"txtRadius", "QLineEdit", "Radius", "The radius of this thing"},
            {"txtHeight", "QLineEdit", "Height", "The height of this thing"},
            {"txtMissileDamage", "QLineEdit", "Missile damage",
             "The damage this thing does when it's Projectile flag is set"},
            {"txtPainChance", "QLineEdit", "Pain chance",
             "The chance of this thing being in pain when hit (0-255)"},
            {"txtMass", "QLineEdit", "Mass", "The physical mass of this thing"},
            {"txtReactionTime", "QLineEdit", "Reaction time", "How fast this thing will wake up"},
            {"txtSpawnStateN", "QLineEdit", "Spawn state", "Initial state when placed on a map"},
            {"txtMoveStateN", "QLineEdit", "Move state", "First moving state"},
            {"txtPainStateN", "QLineEdit", "Pain state", "State when in pain"},
            {"txtMeleeStateN", "QLineEdit", "Melee state", "State for a close range attack"},
            {"txtAttackStateN", "QLineEdit", "Attack state", "State for a far range attack"},
            {"txtDeathStateN", "QLineEdit", "Death state", "State for when this things dies"},
            {"txtExplodingStateN", "QLineEdit", "Exploding state", "State for when this thing explodes"},
            {"txtRespawnStateN", "QLineEdit", "Respawn state", "State that is used when this thing respawns"},
            {"txtAlertSoundN", "QLineEdit", "Alert sound", "Sound played when this thing wakes up"},
            {"txtAttackSoundN", "QLineEdit", "Attack sound", "Sound for when this thing attacks"},
            {"txtPainSoundN", "QLineEdit", "Pain sound", "Sound to be played when this thing is in pain"},
            {"txtDeathSoundN", "QLineEdit", "Death sound", "Sound for when this thing dies"},
            {"txtActionSoundN", "QLineEdit", "Action sound",
             "This thing's \"roaming\" sound (background snort\\growl)"},
            {"trvFlags", "QTreeWidget", nullptr, nullptr},
            {"cmdRename", "QPushButton", nullptr, "Rename this thing"},
            {"cmdRestore", "QPushButton", nullptr, "Restore the current thing"},
        });
    // The ampersand marks the letter that works as the button's keyboard shortcut, so it is part
    // of the text.
    EXPECT_EQ("&Rename", Find<QPushButton>(&editor, "cmdRename")->text().toStdString());
    EXPECT_EQ("&Restore", Find<QPushButton>(&editor, "cmdRestore")->text().toStdString());

    // Every state and sound field has its name label, in the editors' fixed-width font
    // even after the platform font was applied at start-up, and its take-over button.
    const std::vector<std::string> stems = {"SpawnState",  "MoveState",   "PainState",      "MeleeState",
                                            "AttackState", "DeathState",  "ExplodingState", "RespawnState",
                                            "AlertSound",  "AttackSound", "PainSound",      "DeathSound",
                                            "ActionSound"};
    for (const std::string& stem : stems) {
        SCOPED_TRACE(stem);
        // One stem gives both names: "SpawnState" leads to lblSpawnStateS and cmdSpawnStateA.
        // findChildren() is used so that a second control of the same name fails the count, where
        // findChild() would hide it.
        const QList<NameLabel*> name =
            editor.findChildren<NameLabel*>(QString::fromStdString("lbl" + stem + "S"));
        ASSERT_EQ(1, name.size());
        // QFontInfo describes the font actually in use after matching, while the QFont alone would
        // only repeat the family asked for.
        EXPECT_EQ("Bitstream Vera Sans Mono", QFontInfo(name.front()->font()).family().toStdString());
        EXPECT_TRUE(QFontInfo(name.front()->font()).fixedPitch());
        EXPECT_EQ(1, editor.findChildren<QPushButton*>(QString::fromStdString("cmd" + stem + "A")).size());
    }
}

TEST(ThingEditor, TypedValuesLandInThePatchTablesClampedAndRewritten) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    Program& p = world.program();
    // The last valid index is one less than the table size; larger numbers typed for a state or a
    // sound are expected to end up there.
    const int32_t lastState = static_cast<int32_t>(p.patchTables.states.size()) - 1;
    const int32_t lastSound = static_cast<int32_t>(p.patchTables.sounds.size()) - 1;
    const int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();

    struct Case {
        int thing;
        const char* field;
        const char* typed;
        // A pointer to member lets one loop write and compare whichever field the case is about.
        int32_t ThingRecord::*member;
        int32_t stored;
        // It differs from what was typed only where the number was clamped; text such as "12.5" or
        // "&H10" stays as typed although a whole number is stored.
        std::string shown; // the field's text afterwards
        const char* nameLabel = nullptr;
    };
    // Conversion cases: blanks inside a number are dropped ("1 2" is 12), &H10 is hexadecimal 16,
    // empty is 0, 12.5 is stored as 12 and 0.6 as 1. Radius and height are kept times 65536, so
    // 20.5 becomes 20 * 65536 = 1310720 without its fraction. A height of 40000 passes the signed
    // range and wraps to -1673527296; the shift is done unsigned for that reason. Speed is scaled
    // for the fireball, a missile, but not for the imp.
    const std::vector<Case> cases = {
        {kImp, "txtHitPoints", "250", &ThingRecord::hitPoints, 250, "250"},
        {kImp, "txtID", "99999999999", &ThingRecord::idNumber, kMax, "2147483647"},
        {kImp, "txtReactionTime", "-99999999999", &ThingRecord::reactionTime, kMin, "-2147483648"},
        {kImp, "txtMass", "12.5", &ThingRecord::mass, 12, "12.5"},
        {kImp, "txtPainChance", "1 2", &ThingRecord::painChance, 12, "1 2"},
        {kImp, "txtMissileDamage", "&H10", &ThingRecord::missileDamage, 16, "&H10"},
        {kImp, "txtMissileDamage", "", &ThingRecord::missileDamage, 0, ""},
        {kImp, "txtRadius", "20.5", &ThingRecord::width, 20 * 65536, "20.5"},
        {kImp, "txtHeight", "40000", &ThingRecord::height, static_cast<int32_t>(40000u << 16), "40000"},
        {kImp, "txtSpeed", "12", &ThingRecord::speed, 12, "12"},
        {kImpFireball, "txtSpeed", "15", &ThingRecord::speed, 15 * 65536, "15"},
        {kImp, "txtSpawnStateN", "-1", &ThingRecord::initialFrame, 0, "0", "lblSpawnStateS"},
        {kImp, "txtDeathStateN", "99999", &ThingRecord::deathFrame, lastState, std::to_string(lastState),
         "lblDeathStateS"},
        {kImp, "txtMoveStateN", "175", &ThingRecord::firstMovingFrame, 175, "175", "lblMoveStateS"},
        {kImp, "txtAlertSoundN", "0.6", &ThingRecord::alertSound, 1, "0.6", "lblAlertSoundS"},
        {kImp, "txtPainSoundN", "500", &ThingRecord::painSound, lastSound, std::to_string(lastSound),
         "lblPainSoundS"},
        {kImp, "txtDeathSoundN", "-4", &ThingRecord::deathSound, 0, "0", "lblDeathSoundS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- \"" + c.typed + "\"");
        // Every case starts from the default records and an unchanged patch, so an earlier case
        // cannot lend its value or its enabled Save to a later one.
        p.patchTables.things = p.defaultTables.things;
        p.patch.patchChanged = false;
        ShowThing(world, c.thing);
        // Consecutive cases often use the same thing, for which ShowThing() changes nothing;
        // without this call the field would still hold the text of the case before.
        Editor(world).updateForm();
        ASSERT_FALSE(SaveEnabled(world));

        TypeInto(Field(world, c.field), c.typed);
        // The expected record is a copy of the default with one member changed, so comparing whole
        // records also catches a value that landed in a wrong field.
        ThingRecord expected = DefaultThing(world, c.thing);
        expected.*c.member = c.stored;
        EXPECT_TRUE(expected == PatchThing(world, c.thing))
            << "stored " << PatchThing(world, c.thing).*c.member;
        EXPECT_EQ(c.shown, Text(world, c.field));
        EXPECT_TRUE(SaveEnabled(world));
        if (c.nameLabel) {
            // The kind of name is told from the field's own name: "txtAlertSoundN" contains
            // "Sound" and is looked up among the sounds, while the rest are states.
            const bool isSound = std::string(c.field).find("Sound") != std::string::npos;
            const std::string name =
                isSound ? modUtil::CleanName(modTables::SoundNameText(p.patchTables, c.stored))
                        : StateName(world, c.stored);
            EXPECT_EQ(name, LabelText(world, c.nameLabel));
        }
    }
    // Names for what the numbers mean, from the engine's own tables.
    EXPECT_EQ("pistol", modUtil::CleanName(p.patchTables.soundNames[1]));
    // The name is the sprite followed by a letter for its frame, counted from A, so this is the
    // second frame of POSS.
    EXPECT_EQ("POSSB", StateName(world, 175));
}

TEST(ThingEditor, ShowingThingsOfAnOpenedPatchNeverMarksItChanged) {
    ShellWorld world(true);
    // An IWAD entry is its path and its title with a semicolon between them.
    world.writeSettings({world.iwadPath + ";Test IWAD"});
    ASSERT_TRUE(world.start());
    OpenPatch(world, kCorpusFolder + "batman.deh", kDoomRow);
    // This is a copy of all the tables, taken before anything is shown, to compare with after the
    // browsing.
    const EngineTables opened = world.program().patchTables;
    ASSERT_FALSE(SaveEnabled(world));

    // The patch's own values, a height with a fraction among them.
    ShowThing(world, 1);
    EXPECT_EQ("TROOPER-JOKER", Things(world)->currentText().toStdString());
    EXPECT_EQ("64", Text(world, "txtID"));
    EXPECT_EQ("800", Text(world, "txtHitPoints"));
    EXPECT_EQ("24", Text(world, "txtRadius"));
    // The text is the stored number divided by 65536, here 4187520, written with all its digits. A
    // shortened text would no longer stand for the same stored value.
    EXPECT_EQ("63.896484375", Text(world, "txtHeight"));
    EXPECT_EQ("406", Text(world, "txtSpawnStateN"));
    EXPECT_EQ(StateName(world, 406), LabelText(world, "lblSpawnStateS"));
    EXPECT_EQ("8", Text(world, "txtSpeed"));

    for (int i = 0; i < Things(world)->count(); ++i) {
        ShowThing(world, i);
        ASSERT_FALSE(SaveEnabled(world)) << i;
    }
    // An unchanged flag alone would not show that a field had been written back in a slightly
    // different form, so the whole tables are compared too.
    EXPECT_TRUE(opened == world.program().patchTables);
    EXPECT_FALSE(world.program().patch.patchChanged);

    // After an edit, browsing keeps the patch marked as changed.
    ShowThing(world, 3);
    TypeInto(Field(world, "txtMass"), "7");
    for (int i : {4, 1, 0}) {
        ShowThing(world, i);
        EXPECT_TRUE(SaveEnabled(world)) << i;
    }
}

TEST(ThingEditor, FreedoomsDehackedLumpShowsInTheEditor) {
    // GTEST_SKIP() returns from the test at once, so nothing below runs without the IWAD.
    if (!fileio::FileExists(kFreedoomFolder + "freedoom2.wad")) GTEST_SKIP() << "freedoom is not installed";
    ShellWorld world(true);
    world.writeSettings({kFreedoomFolder + "freedoom2.wad;Freedoom: Phase 2"});
    ASSERT_TRUE(world.start());
    OpenPatch(world, kCorpusFolder + "freedoom2.bex", kBoomRow);
    // The lump holds string mnemonics of other engines, which are passed over.
    EXPECT_TRUE(world.passedOverReported());
    const Program& p = world.program();
    // The list must have one row for each thing, because the loop below uses the row number as the
    // index into the table.
    ASSERT_EQ(p.patchTables.things.size(), static_cast<size_t>(Things(world)->count()));

    for (int i = 0; i < Things(world)->count(); ++i) {
        SCOPED_TRACE(p.patchTables.thingNames[static_cast<size_t>(i)]);
        ShowThing(world, i);
        const ThingRecord& t = PatchThing(world, i);
        EXPECT_EQ(std::to_string(t.hitPoints), Text(world, "txtHitPoints"));
        EXPECT_EQ(editors::FixedPointText(t.width).toStdString(), Text(world, "txtRadius"));
        EXPECT_EQ(std::to_string(t.injuryFrame), Text(world, "txtPainStateN"));
        // Row n of the flag tree stands for bit n of the flags word, and its check mark must agree
        // with that bit for every thing.
        for (int n = 0; n < Flags(world)->topLevelItemCount(); ++n)
            ASSERT_EQ(GetFlag(t.bits, n) == 1, Flags(world)->topLevelItem(n)->checkState(0) == Qt::Checked)
                << n;
    }
    ShowThing(world, kZombieman);
    EXPECT_EQ("POSSA", LabelText(world, "lblSpawnStateS"));
    EXPECT_EQ("popain", LabelText(world, "lblPainSoundS"));
    ShowThing(world, kImpFireball);
    EXPECT_EQ("10", Text(world, "txtSpeed"));
    EXPECT_EQ("-", LabelText(world, "lblRespawnStateS"));
    EXPECT_FALSE(SaveEnabled(world));
}

// Saved after one edit, a real commented patch keeps every line as it was: only the new
// value's block is added, where the editor's own layout puts it.
TEST(ThingEditor, AHitPointsEditSavedIntoFreedoomsLumpAddsOnlyItsBlock) {
    if (!fileio::FileExists(kFreedoomFolder + "freedoom2.wad")) GTEST_SKIP() << "freedoom is not installed";
    ShellWorld world(true);
    world.writeSettings({kFreedoomFolder + "freedoom2.wad;Freedoom: Phase 2"});
    ASSERT_TRUE(world.start());
    const std::string original = ReadAll(kCorpusFolder + "freedoom2.bex");
    // The edit is made on a copy in the test's own folder, which keeps the corpus file as it is.
    const std::string path = world.dir.write("freedoom2.bex", original);
    OpenPatch(world, path, kBoomRow);
    ShowThing(world, kImp);
    TypeInto(Find<QLineEdit>(world.app->thingEditor(), "txtHitPoints"), "77");
    const std::string saved = SaveAs(world, world.dir.file("saved.bex"));

    // Splits a text into lines and leaves out the two header lines that name the engine
    // configuration and the IWAD, so a difference in those does not count as a change to the
    // patch.
    const auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        for (size_t pos = 0; pos < text.size();) {
            // A last line without a line feed makes find() return npos. Taking the smaller value
            // ends that line at the end of the text, and pos then lies past the end, which stops
            // the loop.
            const size_t lf = std::min(text.find('\n', pos), text.size());
            const std::string line = text.substr(pos, lf - pos);
            // rfind() with position 0 looks only at the start of the line, so this is a test for a
            // prefix.
            if (line.rfind("Engine config =", 0) != 0 && line.rfind("IWAD =", 0) != 0) out.push_back(line);
            pos = lf + 1;
        }
        return out;
    };
    const std::vector<std::string> before = lines(original), after = lines(saved);
    std::vector<std::string> added;
    // kept is the index of the next original line still to be met. A saved line that equals it
    // moves it on; any other line counts as added. If an original line was lost, kept stops there,
    // which is how the message below can name it.
    size_t kept = 0;
    for (const std::string& line : after) {
        if (kept < before.size() && line == before[kept])
            ++kept;
        else
            added.push_back(line);
    }
    // When every line was kept, kept equals the size, so the index in the message is held to the
    // last line to stay in range.
    EXPECT_EQ(before.size(), kept) << "lost from line " << kept + 1 << ": "
                                   << before[std::min(kept, before.size() - 1)];
    // The blank line that closes the block is part of what is added.
    EXPECT_EQ((std::vector<std::string>{"Thing 12 (Imp)", "Hit points = 77", ""}), added);
    // The position matters as well: the block goes ahead of the "# Zombie" comment, which has to
    // stay directly above the frame it describes.
    EXPECT_NE(std::string::npos, saved.find("Thing 12 (Imp)\nHit points = 77\n\n# Zombie\nFrame 185\n"));
}

TEST(ThingEditor, TheMissileFlagConvertsTheStoredSpeedBothWays) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    Program& p = world.program();
    // The rest of the test relies on row 16 being this flag, so it stops here if the engine's list
    // says otherwise.
    ASSERT_EQ("Projectile", Flags(world)->topLevelItem(kProjectileNode)->text(0).toStdString());

    // How the same stored speed shows on a missile and on anything else.
    ShowThing(world, kImpFireball);
    EXPECT_EQ(10 * 65536, PatchThing(world, kImpFireball).speed);
    EXPECT_EQ("10", Text(world, "txtSpeed"));
    p.patchTables.things[kZombieman].speed = 10 * 65536;
    ShowThing(world, kZombieman);
    // The zombieman is no missile, so the raw stored number appears: 10 * 65536 = 655360, the same
    // value that shows as 10 on the fireball.
    EXPECT_EQ("655360", Text(world, "txtSpeed"));
    p.patchTables.things[kZombieman].speed = 8;
    // The zombieman is already the thing shown, so selecting it again would not bring in the 8
    // written above; the form has to be refreshed by hand.
    Editor(world).updateForm();

    // The bits are copied before the toggling, to prove later that ticking twice brings back the
    // same word.
    const int32_t bits = PatchThing(world, kZombieman).bits;
    ToggleFlag(world, kProjectileNode);
    EXPECT_EQ(Qt::Checked, Flags(world)->topLevelItem(kProjectileNode)->checkState(0));
    EXPECT_EQ(SetFlag(bits, 16), PatchThing(world, kZombieman).bits);
    // Setting the flag multiplies the stored speed, 8 * 65536 = 524288, and the field goes on
    // showing 8 because a missile's speed is divided again for display.
    EXPECT_EQ(8 * 65536, PatchThing(world, kZombieman).speed);
    EXPECT_EQ("8", Text(world, "txtSpeed"));
    EXPECT_TRUE(SaveEnabled(world));
    TypeInto(Field(world, "txtSpeed"), "9"); // typed as a missile's speed now
    EXPECT_EQ(9 * 65536, PatchThing(world, kZombieman).speed);
    ToggleFlag(world, kProjectileNode);
    EXPECT_EQ(bits, PatchThing(world, kZombieman).bits);
    // Clearing the flag divides what is stored now, 9 * 65536, and not the speed from before the
    // first toggle.
    EXPECT_EQ(9, PatchThing(world, kZombieman).speed);

    // Ceasing to be a missile rounds a fractional speed halves to even.
    struct Case {
        int32_t stored, plain;
    };
    // 10 * 65536 + 32768 is 10.5 and goes to 10, while 11.5 goes to 12. Rounding halves up would
    // give 11 for the first, and cutting them off would give 11 for the second. The last case
    // checks a negative speed.
    for (const Case c : {Case{10 * 65536 + 32768, 10}, Case{11 * 65536 + 32768, 12}, Case{-3 * 65536, -3}}) {
        p.patchTables.things[kImpFireball].speed = c.stored;
        ShowThing(world, kImpFireball);
        Editor(world).updateForm();
        ToggleFlag(world, kProjectileNode);
        EXPECT_EQ(c.plain, PatchThing(world, kImpFireball).speed) << c.stored;
        // Ticks the flag again, so the next case starts with a missile and the first toggle in the
        // loop always clears it.
        ToggleFlag(world, kProjectileNode);
    }
    // Another flag leaves the speed alone.
    const int32_t speed = PatchThing(world, kImpFireball).speed;
    ToggleFlag(world, 1);
    EXPECT_EQ(speed, PatchThing(world, kImpFireball).speed);
    // The projectile flag was toggled an even number of times, so flag 1 is the only difference
    // from the default bits.
    EXPECT_EQ(SetFlag(DefaultThing(world, kImpFireball).bits, 1), PatchThing(world, kImpFireball).bits);
}

// An engine of the world's own whose flag list runs past the 32 bits of the flags word.
void WriteWideEngine(ShellWorld& world, int names) {
    clsConfiguration c;
    // An existing configuration of the world serves as the base, so everything but the engine's
    // name and its flag lists stays as that file has it.
    ASSERT_TRUE(c.LoadConfiguration(world.programFolder + "config/a_classic.cfg"));
    SettingsMap& root = *c.Root(true);
    root.get("engine").map()->set("name", SettingsValue::Text("Test Wide"));
    auto flagNames = std::make_shared<SettingsMap>();
    auto flagTips = std::make_shared<SettingsMap>();
    // Names and tips share the keys F0, F1 and so on, and each text carries its number, so a tip
    // shown for the wrong row can be told at once.
    for (int i = 0; i < names; ++i) {
        flagNames->set("F" + std::to_string(i), SettingsValue::Text("Flag " + std::to_string(i)));
        flagTips->set("F" + std::to_string(i), SettingsValue::Text("Tip " + std::to_string(i)));
    }
    root.set("flagnames", SettingsValue::Map(flagNames));
    root.set("flagtooltips", SettingsValue::Map(flagTips));
    // Saved under a name of its own next to the file it was made from, which is not overwritten.
    ASSERT_TRUE(c.SaveConfiguration(world.programFolder + "config/d_wide.cfg", "\r\n", true));
}
// The row that picks this engine when a new patch is made.
constexpr int kWideRow = 3;

TEST(ThingEditor, FlagToolTipsFollowThePointer) {
    ShellWorld world;
    // The configuration has to be on disk before the program is started and asked for a patch that
    // uses it.
    WriteWideEngine(world, 34);
    StartWithNewPatch(world, kWideRow);
    world.trigger("tlbEditors1");
    QTreeWidget* tree = Flags(world);
    ASSERT_EQ(34, tree->topLevelItemCount());
    // Room below the last row.
    world.main().resize(1200, 1600);
    // Both the main window and the editor's frame are made tall, so that all 34 rows and some
    // empty space below them fit without scrolling.
    FrameOf(&Editor(world))->resize(1000, 1400);

    QWidget* viewport = tree->viewport();
    // Row 31 is the last one with a bit behind it and row 33 the last of the list, so tips are
    // checked on both sides of that border.
    for (int node : {0, 5, 31, 33}) {
        const QRect row = tree->visualItemRect(tree->topLevelItem(node));
        // A row outside the viewport would get no mouse move, and the tip of the row before it
        // would be compared instead.
        ASSERT_TRUE(viewport->rect().contains(row.center())) << node;
        // Anywhere along the row, the check box included.
        for (int x : {2, row.center().x(), viewport->width() - 3}) {
            QTest::mouseMove(viewport, QPoint(x, row.center().y()));
            EXPECT_EQ("Tip " + std::to_string(node), tree->toolTip().toStdString()) << node << " at " << x;
        }
    }
    const QRect last = tree->visualItemRect(tree->topLevelItem(33));
    ASSERT_LT(last.bottom() + 10, viewport->height());
    QTest::mouseMove(viewport, QPoint(40, last.bottom() + 10));
    // Over empty space the tip of the last row must be taken away and not linger.
    EXPECT_EQ("", tree->toolTip().toStdString());

    // Names past the 32nd stand for no bit: they cannot be ticked and change nothing.
    for (int node : {32, 33}) {
        EXPECT_FALSE(tree->topLevelItem(node)->flags() & Qt::ItemIsUserCheckable) << node;
        ToggleFlag(world, node);
    }
    // The toggles aim at rows without a bit. A shift by 32 or more could have hit some other bit,
    // so the whole table is compared.
    EXPECT_TRUE(world.program().patchTables.things == world.program().defaultTables.things);
    EXPECT_FALSE(SaveEnabled(world));
    ToggleFlag(world, 31);
    // XOR leaves only the bits that differ. Bit 31 is the sign bit, so ticking it alone gives the
    // smallest int32_t.
    EXPECT_EQ(std::numeric_limits<int32_t>::min(), PatchThing(world, 0).bits ^ DefaultThing(world, 0).bits);
}

TEST(ThingEditor, RenameAsksForTheNameAndKeepsTheOldOneWithoutAnAnswer) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    Program& p = world.program();
    const int last = static_cast<int>(p.patchTables.things.size()) - 1;
    // The state editor's thing filter list follows.
    auto* filter = world.app->stateEditor()->findChild<QComboBox*>("cmbFilterThings");

    // No value stands for a cancelled prompt and the empty string for one confirmed without text;
    // both must keep the old name.
    for (const std::optional<std::string>& answer :
         {std::optional<std::string>{}, std::optional<std::string>{""}}) {
        ShowThing(world, kImp);
        // After the prompt and the scripted answer come the expected title, counted from 1, and
        // the text the prompt should start with.
        world.ui.expectInput("Enter a new name", answer, "Thing 12", "Imp");
        Find<QPushButton>(&Editor(world), "cmdRename")->click();
        EXPECT_EQ("Imp", p.patchTables.thingNames[kImp]);
        EXPECT_EQ("Imp", Things(world)->itemText(kImp).toStdString());
        EXPECT_EQ("Imp", filter->itemText(kImp).toStdString());
        EXPECT_FALSE(SaveEnabled(world));
    }

    struct Case {
        int thing;
        std::string title, oldName, newName;
    };
    // The second case takes the last thing, where an index off by one would show, and a name with
    // an equals sign, which is allowed.
    for (const Case& c : {Case{kImp, "Thing 12", "Imp", "Bat"},
                          Case{last, "Thing " + std::to_string(last + 1), p.patchTables.thingNames.back(),
                               "Last one = renamed"}}) {
        SCOPED_TRACE(c.title);
        ShowThing(world, c.thing);
        world.ui.expectInput("Enter a new name", c.newName, c.title, c.oldName);
        Find<QPushButton>(&Editor(world), "cmdRename")->click();
        EXPECT_EQ(c.newName, p.patchTables.thingNames[static_cast<size_t>(c.thing)]);
        EXPECT_EQ(c.newName, Things(world)->itemText(c.thing).toStdString());
        EXPECT_EQ(c.newName, Things(world)->currentText().toStdString());
        EXPECT_EQ(c.newName, filter->itemText(c.thing).toStdString());
        EXPECT_TRUE(SaveEnabled(world));
    }
    // Names are kept apart from the records, so renaming must leave every record as it was.
    EXPECT_TRUE(p.patchTables.things == p.defaultTables.things);

    // A name a saved patch could not give back is refused and asked for again with the
    // refused text, until the user mends it or gives up.
    ShowThing(world, kImp);
    p.patch.patchChanged = false;
    // The flag was cleared behind the program's back, so the Save command has to be told.
    world.main().UpdateSaveCommands();
    // A name is written in brackets, as in "Thing 12 (Bat)", so a bracket within it would be taken
    // for the end. The other cases are a number sign, a blank at the start or the end, and a line
    // break.
    for (const std::string refused : {"Imp (fast)", "Imp)", "Imp #2", " Imp", "Imp\t", "two\nlines"}) {
        SCOPED_TRACE(refused);
        // The script runs in order: the bad name, the message, then a second prompt that must
        // start with the refused text and not with "Bat". The empty answer there gives up.
        world.ui.expectInput("Enter a new name", refused, "Thing 12", "Bat")
            .expectMessage(EditorWindow::kUnreadableName, Icon::Exclamation)
            .expectInput("Enter a new name", std::nullopt, "Thing 12", refused);
        Find<QPushButton>(&Editor(world), "cmdRename")->click();
        // Checked in each round, so a prompt that never came is reported for the name that caused
        // it and not at the end of the test.
        world.ui.verify();
        EXPECT_EQ("Bat", p.patchTables.thingNames[kImp]);
        EXPECT_EQ("Bat", Things(world)->itemText(kImp).toStdString());
        EXPECT_EQ("Bat", filter->itemText(kImp).toStdString());
    }
    // None of the six refused names may have marked the patch as changed on the way.
    EXPECT_FALSE(SaveEnabled(world));
    world.ui.expectInput("Enter a new name", "Imp (fast)", "Thing 12", "Bat")
        .expectMessage(EditorWindow::kUnreadableName, Icon::Exclamation)
        .expectInput("Enter a new name", "Imp, fast", "Thing 12", "Imp (fast)");
    Find<QPushButton>(&Editor(world), "cmdRename")->click();
    // A comma is allowed, so the mended name is taken from the second prompt and now counts as an
    // edit.
    EXPECT_EQ("Imp, fast", p.patchTables.thingNames[kImp]);
    EXPECT_TRUE(SaveEnabled(world));
}

TEST(ThingEditor, RestoreAsksAndPutsBackTheDefaultRecordAndName) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    Program& p = world.program();

    // Even with nothing to put back, Yes marks the patch as changed.
    ShowThing(world, kImp);
    world.ui.expectMessage("Are you sure you want to restore this thing?", Icon::Question, Buttons::YesNo,
                           Answer::Yes);
    Find<QPushButton>(&Editor(world), "cmdRestore")->click();
    EXPECT_TRUE(SaveEnabled(world));
    p.patch.patchChanged = false;
    // Refreshes the form after the flag was cleared directly, so the edits below start from an
    // unmarked patch.
    Editor(world).updateForm();

    TypeInto(Field(world, "txtHitPoints"), "1");
    TypeInto(Field(world, "txtRadius"), "64");
    ToggleFlag(world, kProjectileNode);
    world.ui.expectInput("Enter a new name", "Bat", "Thing 12", "Imp");
    Find<QPushButton>(&Editor(world), "cmdRename")->click();
    // A copy is needed here: a reference would follow the table, and the comparison after No would
    // then always hold.
    const ThingRecord edited = PatchThing(world, kImp);

    // The name, the record and the form are all edited by now, so answering No has to leave each
    // of them alone.
    world.ui.expectMessage("Are you sure you want to restore this thing?", Icon::Question, Buttons::YesNo,
                           Answer::No);
    Find<QPushButton>(&Editor(world), "cmdRestore")->click();
    EXPECT_TRUE(edited == PatchThing(world, kImp));
    EXPECT_EQ("Bat", p.patchTables.thingNames[kImp]);
    EXPECT_EQ("1", Text(world, "txtHitPoints"));

    world.ui.expectMessage("Are you sure you want to restore this thing?", Icon::Question, Buttons::YesNo,
                           Answer::Yes);
    Find<QPushButton>(&Editor(world), "cmdRestore")->click();
    EXPECT_TRUE(DefaultThing(world, kImp) == PatchThing(world, kImp));
    EXPECT_EQ("Imp", p.patchTables.thingNames[kImp]);
    // The name stands in the table and in the list, and restoring has to put back both.
    EXPECT_EQ("Imp", Things(world)->itemText(kImp).toStdString());
    EXPECT_EQ(std::to_string(DefaultThing(world, kImp).hitPoints), Text(world, "txtHitPoints"));
    EXPECT_EQ("20", Text(world, "txtRadius"));
    EXPECT_EQ(Qt::Unchecked, Flags(world)->topLevelItem(kProjectileNode)->checkState(0));
    EXPECT_TRUE(SaveEnabled(world));
}

TEST(ThingEditor, AnEditedThingIsWrittenAsExactlyItsBlockAndReadBack) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    ShowThing(world, kImp);
    TypeInto(Field(world, "txtHitPoints"), "100");
    TypeInto(Field(world, "txtRadius"), "21");
    TypeInto(Field(world, "txtSpawnStateN"), "175");
    TypeInto(Field(world, "txtAlertSoundN"), "1");
    ToggleFlag(world, 0); // Can be picked up
    world.ui.expectInput("Enter a new name", "Bat", "Thing 12", "Imp");
    Find<QPushButton>(&Editor(world), "cmdRename")->click();
    // The imp's default bits with flag 0 added, the value the Bits line of the file must carry.
    const int32_t bits = SetFlag(DefaultThing(world, kImp).bits, 0);

    const std::string path = world.dir.file("bat.deh");
    // The path is queued first, because the save dialog asks for it while the command runs.
    world.files().answer(path);
    world.trigger("FileSaveAs");
    ASSERT_FALSE(SaveEnabled(world));
    const std::string text = ReadAll(path);
    // Only the fields that differ from the defaults are written, in the file's own order and not
    // the order of typing. The radius appears as stored, 21 * 65536 = 1376256. Lines end in a
    // carriage return and a line feed, and a blank line closes the block.
    const std::string block = "Thing 12 (Bat)\r\n"
                              "Initial frame = 175\r\n"
                              "Hit points = 100\r\n"
                              "Alert sound = 1\r\n"
                              "Width = 1376256\r\n"
                              "Bits = " +
                              std::to_string(bits) + "\r\n\r\n";
    const size_t at = text.find("Thing ");
    ASSERT_NE(std::string::npos, at) << text;
    EXPECT_EQ(block, text.substr(at, block.size()));
    // A second match would mean that another thing was written too.
    EXPECT_EQ(std::string::npos, text.find("Thing ", at + 1));
    // The search is case-sensitive and wants a capital, so the "Initial frame" line of the block
    // does not match; the same goes for "Alert sound" in the next check.
    EXPECT_EQ(std::string::npos, text.find("Frame ")); // nothing else changed
    EXPECT_EQ(std::string::npos, text.find("Sound "));

    // A fresh patch shows the defaults again; opening the written one shows the edits.
    world.answerNewFile(kDoomRow, 0);
    world.trigger("FileNew");
    // Selects the imp before the patch is opened, since the check below expects it to be still
    // shown after the load.
    ShowThing(world, kImp);
    EXPECT_EQ("Imp", Things(world)->currentText().toStdString());
    OpenPatch(world, path, kDoomRow);
    EXPECT_EQ(kImp, Editor(world).currentThing()); // kept across the refresh
    EXPECT_EQ("Bat", Things(world)->currentText().toStdString());
    EXPECT_EQ("100", Text(world, "txtHitPoints"));
    EXPECT_EQ("21", Text(world, "txtRadius"));
    EXPECT_EQ("175", Text(world, "txtSpawnStateN"));
    EXPECT_EQ("POSSB", LabelText(world, "lblSpawnStateS"));
    EXPECT_EQ("pistol", LabelText(world, "lblAlertSoundS"));
    EXPECT_EQ(Qt::Checked, Flags(world)->topLevelItem(0)->checkState(0));
    EXPECT_FALSE(SaveEnabled(world));
}

TEST(ThingEditor, NameLabelsAndTakeOverButtonsReachTheStateAndSoundEditors) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    Program& p = world.program();
    ShowThing(world, kImp);
    // The numbers are read from the form before any click, to compare with what the jumps pass on.
    const std::string painState = Text(world, "txtPainStateN");
    const std::string meleeState = Text(world, "txtMeleeStateN");
    // Looks the control up as a plain QWidget, so the same helper clicks labels and buttons.
    auto click = [&](const char* name) {
        QTest::mouseClick(Find<QWidget>(&Editor(world), name), Qt::LeftButton);
    };

    // Without those editors every jump and take-over does nothing.
    world.app->editorLinks().states = nullptr;
    for (const char* name : {"lblPainStateS", "cmdSpawnStateA", "lblAlertSoundS", "cmdAlertSoundA"})
        click(name);
    EXPECT_TRUE(DefaultThing(world, kImp) == PatchThing(world, kImp));
    EXPECT_FALSE(SaveEnabled(world));

    RecordingLinks links;
    // From here on jumps are written down in links.calls and no other editor is opened; what is
    // selected there comes from the fields of links.
    links.link(world.app->editorLinks());
    click("lblPainStateS");
    click("lblMeleeStateS");
    click("lblDeathSoundS");
    // A jump to a state passes the state, the index of the thing and -1. A jump to a sound passes
    // the number plus one, since the sound list is counted one row further.
    EXPECT_EQ((std::vector<std::string>{
                  "selectSingleState " + painState + " 11 -1", "selectSingleState " + meleeState + " 11 -1",
                  "ShowSoundInEditor " + std::to_string(DefaultThing(world, kImp).deathSound + 1)}),
              links.calls);
    EXPECT_FALSE(SaveEnabled(world));

    // Nothing selected there: nothing taken over.
    click("cmdSpawnStateA");
    click("cmdAlertSoundA");
    EXPECT_TRUE(DefaultThing(world, kImp) == PatchThing(world, kImp));
    EXPECT_FALSE(SaveEnabled(world));

    links.state = 175;
    // The row is one more than the sound number, the reverse of the step made when jumping to a
    // sound.
    links.soundRow = 2; // sound 1
    click("cmdSpawnStateA");
    click("cmdAlertSoundA");
    EXPECT_EQ("175", Text(world, "txtSpawnStateN"));
    EXPECT_EQ("POSSB", LabelText(world, "lblSpawnStateS"));
    EXPECT_EQ(175, PatchThing(world, kImp).initialFrame);
    EXPECT_EQ("1", Text(world, "txtAlertSoundN"));
    EXPECT_EQ("pistol", LabelText(world, "lblAlertSoundS"));
    EXPECT_EQ(1, PatchThing(world, kImp).alertSound);
    EXPECT_TRUE(SaveEnabled(world));
    // A taken-over number is clamped like a typed one.
    links.state = 1 << 20;
    // The number handed over is 1048576, far past the last state, so the last valid index is
    // stored.
    click("cmdMoveStateA");
    EXPECT_EQ(static_cast<int32_t>(p.patchTables.states.size()) - 1,
              PatchThing(world, kImp).firstMovingFrame);
}

TEST(ThingEditor, ShowsWhatOtherEditorsStoredWithoutMarkingAnything) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    Program& p = world.program();
    ShowThing(world, kImp);
    PatchEvents& events = world.app->editorLinks().events;
    // Both numbers are copied, because the tables are written to directly from here on.
    const int32_t spawn = PatchThing(world, kImp).initialFrame;
    const int32_t alert = PatchThing(world, kImp).alertSound;

    // Another editor gives the imp's spawn state a new frame and its alert sound a new
    // name, then the imp a new name and hit points.
    p.patchTables.states[static_cast<size_t>(spawn)].spriteSubnumber = 5;
    // The test has changed the table directly, so this signal is the only thing that tells the
    // thing editor to read the name again.
    events.stored(PatchTable::States, spawn, nullptr);
    EXPECT_EQ(StateName(world, spawn), LabelText(world, "lblSpawnStateS"));
    // Frame letters count from A for 0, so subnumber 5 is F.
    EXPECT_EQ('F', LabelText(world, "lblSpawnStateS").back());
    p.patchTables.soundNames[static_cast<size_t>(alert)] = "newsnd";
    events.stored(PatchTable::Sounds, alert, nullptr);
    EXPECT_EQ("newsnd", LabelText(world, "lblAlertSoundS"));
    p.patchTables.thingNames[kImp] = "Fiend";
    p.patchTables.things[kImp].hitPoints = 77;
    // One signal for the thing covers both its name in the list and the fields of the form.
    events.stored(PatchTable::Things, kImp, nullptr);
    EXPECT_EQ("Fiend", Things(world)->itemText(kImp).toStdString());
    EXPECT_EQ("77", Text(world, "txtHitPoints"));
    // The editor that stored marks the patch; showing it marks nothing.
    EXPECT_FALSE(SaveEnabled(world));

    // The thing editor's own stores are announced.
    std::vector<int32_t> heard;
    QObject::connect(&events, &PatchEvents::changed, [&](PatchTable table, int32_t index, const QObject*) {
        if (table == PatchTable::Things) heard.push_back(index);
    });
    TypeInto(Field(world, "txtHitPoints"), "9");
    TypeInto(Field(world, "txtPainStateN"), "3");
    // One entry for each field typed, both for the imp: a store must be announced once and not
    // again when the form is refreshed.
    EXPECT_EQ((std::vector<int32_t>{kImp, kImp}), heard);
    EXPECT_TRUE(SaveEnabled(world));
}

TEST(ThingEditor, DoubleClickingASoundNamePlaysTheSound) {
    ShellWorld world(true);
    WritePistolIwad(world);
    // The world takes ownership through the unique_ptr, while the test keeps this pointer to look
    // at the counts. It is valid only as long as the world holds the object.
    auto* audio = new CountingAudio;
    // Set before the start, so that the program gets the counting audio and not a real one.
    world.makeAudio = [audio] { return std::unique_ptr<BassApi>(audio); };
    StartWithNewPatch(world, kDoomRow);
    ShowThing(world, kImp);
    TypeInto(Field(world, "txtAlertSoundN"), "1");
    TypeInto(Field(world, "txtPainSoundN"), "0");
    // The two typed sounds marked the patch, so the mark is removed to show below that playing a
    // sound does not set it.
    world.program().patch.patchChanged = false;
    world.main().UpdateSaveCommands();

    QTest::mouseDClick(Find<QWidget>(&Editor(world), "lblPainSoundS"), Qt::LeftButton); // sound 0: silence
    // Sound 0 must not reach the audio library at all.
    EXPECT_TRUE(audio->created.empty());
    QTest::mouseDClick(Find<QWidget>(&Editor(world), "lblAlertSoundS"), Qt::LeftButton);
    EXPECT_EQ(std::vector<uint32_t>{4}, audio->created);
    const std::vector<std::string> log = LoggedLines(world.settingsFolder + "zembrak3.log");
    EXPECT_NE(log.end(), std::find(log.begin(), log.end(), "Playing sound lump 1 (DSpistol)"));
    // Playing a sound only reads the patch and is no edit.
    EXPECT_FALSE(SaveEnabled(world));
}

TEST(ThingEditor, LivesInTheMainWindowFromStartUpToShutdown) {
    ShellWorld world(true);
    world.writeSettings({world.iwadPath + ";Test IWAD"});
    ASSERT_TRUE(world.start());
    // The log is read again from disk at the end of the test, since this copy holds only the lines
    // written up to now.
    const std::vector<std::string> log = LoggedLines(world.settingsFolder + "zembrak3.log");
    const auto loaded = std::find(log.begin(), log.end(), "  Loaded frmEditThings");
    ASSERT_NE(log.end(), loaded);
    // The line directly before must be the main window's, so the editor is loaded straight after
    // it.
    EXPECT_EQ("  Loaded frmMain", *(loaded - 1));

    frmEditThings* editor = &Editor(world);
    ExpectEditorCommandsAndFrame(world, editor, "tlbEditors1", "ViewThingEditor");
    EXPECT_EQ(editor, world.app->thingEditor()); // hidden, not destroyed
    // With 137 things the valid indexes run from 0 to 136, which the refresh checks below depend
    // on.
    EXPECT_EQ(137, Things(world)->count());
    EXPECT_EQ(0, Editor(world).currentThing());
    EXPECT_EQ("Player", Things(world)->currentText().toStdString());

    // A refresh keeps the thing shown while it still exists, else shows thing 0.
    ShowThing(world, 136);
    // Applying the settings refreshes the editors without changing the patch, so the last thing
    // must stay selected.
    world.app->ApplyProgramSettings();
    EXPECT_EQ(136, Editor(world).currentThing());
    world.answerNewFile(kBoomRow, 0);
    world.trigger("FileNew");
    // The other engine has a thing 136 too, so the selection is kept, but its name has to come
    // from the new tables.
    EXPECT_EQ(136, Editor(world).currentThing());
    EXPECT_EQ(world.program().patchTables.thingNames[136], Things(world)->currentText().toStdString());
    // Index 138 exists in the Boom engine but not among the 137 things of the next patch, so the
    // selection has to fall back to 0.
    ShowThing(world, 138);
    world.answerNewFile(kDoomRow, 0);
    world.trigger("FileNew");
    EXPECT_EQ(0, Editor(world).currentThing());
    EXPECT_EQ("Player", Things(world)->currentText().toStdString());
    EXPECT_EQ("100", Text(world, "txtHitPoints"));

    world.trigger("FileExit");
    // Exit destroys the editor, so the pointer taken at the start must not be used from here on.
    EXPECT_EQ(nullptr, world.app->thingEditor());
    const std::vector<std::string> after = LoggedLines(world.settingsFolder + "zembrak3.log");
    // The farewell has to be the last line: nothing may write to the log after it.
    EXPECT_EQ("Buh-bye...", after.back());
}

} // namespace
