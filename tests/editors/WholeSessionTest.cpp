// A modder's whole session, through the main window's menus and toolbars and the
// editors' own controls, with the modal dialogs scripted through their ports: one change
// in every editor, Save as, the program closed and started again, the patch opened from
// the recent files, every change shown again where it was made, and the saved file
// loaded into real engines, which take every entry without complaint.
#include "EditorTesting.h"

#include "core/FileIO.h"
#include "editors/SoundListModel.h"
#include "editors/frmEditStates.h"
#include "patch/PatchDump.h"
#include "support/RealEngines.h"
#include "support/ScriptedProperties.h"
#include "support/ScriptedSelectors.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTreeView>
#include <QTreeWidget>

namespace {

// These are rows in different tables, which is why the same number recurs: 1 is the zombieman
// among the things, the pistol among the weapons and the shells among the ammunition.
constexpr int kZombieman = 1, kImp = 11, kPistol = 1, kShotgun = 2, kBullets = 0, kShells = 1;
constexpr int kFloatNode = 14;
// Used both as a row of the flag tree and as a shift, so the tree has to list the flags in bit
// order. 1 << 18 is 262144.
constexpr int kShadowNode = 18; // bit 18: partly invisible
// The old name is the key by which FindTargets looks up the string, so it must match the engine's
// text exactly, capitals included.
const std::string kLevelName = "level 1: entryway", kNewLevelName = "level 1: the gate";

// The row picks the engine when a patch is created, and the name is what the program must then
// report for it. The file name's ending goes with the kind of patch: session.bex for the extended
// one and session.deh for the classic one.
struct Session {
    const char* engine;
    int row;
    const char* file;
    bool extended; // with par times; classic patches go to Chocolate Doom as well
};

// What the session changes, found in the engine's own tables.
struct Targets {
    int32_t attack = 0, aim = 0, fire = 0; // the imp's attack chain
    StateRecord aimState, fireState;       // as the engine has them
    int32_t fireAction = 0;
    int32_t next = 0;   // the new next state of the last attack state: the imp's spawn state
    int32_t frame = 7;  // the new frame of the second attack state
    int32_t action = 0; // BruisAttack
    int32_t sound = 0;  // the imp's alert sound
    std::string soundName;
    int32_t string = -1; // the first level's name
    int32_t bits = 0;    // the imp's flags with bit 18 set
};

// The numbers come from the loaded engine and IWAD instead of being fixed here. Records are read
// from the default tables, but the level name is searched in the patch's strings, so this has to
// run before the session renames the level.
Targets FindTargets(const Program& p) {
    Targets t;
    const EngineTables& d = p.defaultTables;
    const ThingRecord& imp = d.things[kImp];
    t.attack = imp.farAttackFrame;
    // The attack is a chain: each state's nextFrame leads to the one after it, from attack to aim
    // to fire. The session changes one thing in each of the first two and two things in the third.
    t.aim = d.states[static_cast<size_t>(t.attack)].nextFrame;
    t.fire = d.states[static_cast<size_t>(t.aim)].nextFrame;
    t.aimState = d.states[static_cast<size_t>(t.aim)];
    t.fireState = d.states[static_cast<size_t>(t.fire)];
    t.fireAction = d.stateActions[static_cast<size_t>(t.fire)];
    t.next = imp.initialFrame;
    // The map's keys are state or action numbers held as text, hence the conversion. If no
    // mnemonic matches, the action stays 0.
    for (const auto& [key, mnemonic] : *p.engine.codePointerMnemonics)
        if (mnemonic.text() == "BruisAttack") t.action = std::stoi(key);
    t.sound = imp.alertSound;
    t.soundName = d.soundNames[static_cast<size_t>(t.sound)];
    // Without a match the number stays -1, which MakeTheChanges rejects before it clicks a row.
    for (size_t s = 0; s < p.patchTables.strings.size(); ++s)
        if (p.patchTables.strings[s].text == kLevelName) t.string = static_cast<int32_t>(s);
    // The flag is added with an OR, so the imp keeps the flags it has. The result is the whole
    // number that the engine's log should report.
    t.bits = imp.bits | (1 << kShadowNode);
    return t;
}

// The state list is filtered, so a row is not a state number: with states 442, 443 and 444 listed,
// state 443 is in row 1. The state has to be in the current filter. One that is not is reported,
// and the row returned is then one past the end.
int RowOfState(frmEditStates& editor, int32_t state) {
    const std::vector<int32_t>& listed = editor.listedStates();
    const auto found = std::find(listed.begin(), listed.end(), state);
    EXPECT_NE(listed.end(), found) << "state " << state << " is not listed";
    return static_cast<int>(found - listed.begin());
}
void ClickState(frmEditStates& editor, int32_t state) {
    ClickListRow(Find<QTreeView>(&editor, "lvwStates"), RowOfState(editor, state));
    ASSERT_EQ(state, editor.currentState());
}
void Click(QWidget* window, const char* button) {
    QTest::mouseClick(Find<QPushButton>(window, button), Qt::LeftButton);
}
void Type(QWidget* window, const char* field, const QString& text) {
    TypeInto(Find<QLineEdit>(window, field), text);
}
std::string Text(QWidget* window, const char* field) {
    return Find<QLineEdit>(window, field)->text().toStdString();
}
std::string Cell(QAbstractItemView* list, int row, int column) {
    return list->model()->index(row, column).data().toString().toStdString();
}
// Opens the thing editor on the imp and the state editor from its attack state's name.
frmEditStates& StatesFromTheImpsAttack(ShellWorld& world) {
    // The session opens some editors by toolbar and others by menu, and ExpectTheChangesShown uses
    // the other way for each of them from the sound editor on. Together the two passes use both
    // commands.
    world.trigger("tlbEditors1");
    QWidget* things = world.app->thingEditor();
    ChooseRow(Find<QComboBox>(things, "cmbThingNames"), kImp);
    // Clicking the state's name is what opens the state editor, filtered to the states of the
    // thing. ClickState depends on that filter to find the rest of the attack chain.
    QTest::mouseClick(Find<QLabel>(things, "lblAttackStateS"), Qt::LeftButton);
    frmEditStates& states = *world.app->stateEditor();
    EXPECT_TRUE(states.isVisible());
    EXPECT_EQ(frmEditStates::ThingStates, states.filterMode());
    return states;
}

void MakeTheChanges(ShellWorld& world, const Session& session, const Targets& t) {
    EditorLinks& links = world.app->editorLinks();
    // The scripts take the place of the modal dialogs, which would otherwise wait for a user. They
    // have to be linked before the first Browse button or Return key.
    ScriptedSelectors selectors;
    selectors.link(links);
    ScriptedSoundProperties soundDialog(links);
    ScriptedStringProperties stringDialog;
    stringDialog.link(links);

    frmEditStates& states = StatesFromTheImpsAttack(world);
    QWidget* things = world.app->thingEditor();
    Type(things, "txtHitPoints", "123");
    auto* flags = Find<QTreeWidget>(things, "trvFlags");
    // Space toggles the check box of the current item, so the item is made current first. The key
    // goes to the viewport, as the mouse clicks on a list do.
    flags->setCurrentItem(flags->topLevelItem(kShadowNode));
    QTest::keyClick(flags->viewport(), Qt::Key_Space);

    ASSERT_EQ(t.attack, states.currentState());
    Type(&states, "txtDuration", "12");
    ClickState(states, t.aim);
    // The first two values are what the selector should be opened with, the state's present sprite
    // and frame. The answer keeps the sprite and changes only the frame, to 7.
    selectors.expectSprite(t.aimState.spriteNumber, t.aimState.spriteSubnumber,
                           SpriteChoice{t.aimState.spriteNumber, t.frame});
    Click(&states, "cmdSpriteBrowse");
    ClickState(states, t.fire);
    // As with the sprite, the state's present next state comes first and the answer second. The
    // imp's spawn state is used because it is sure to be a valid state.
    selectors.expectState(t.fireState.nextFrame, t.next);
    Click(&states, "cmdNextStateBrowse");
    selectors.expectAction(t.fireAction, t.action);
    Click(&states, "cmdActionBrowse");

    world.trigger("ViewSoundEditor");
    auto* sounds = Find<QTableView>(world.app->soundEditor(), "lvwSounds");
    ClickListRow(sounds, t.sound);
    // The answer is a complete record, so it starts as a copy of the engine's sound. Only the
    // priority may differ in the saved patch.
    SoundRecord priority = world.program().defaultTables.sounds[static_cast<size_t>(t.sound)];
    priority.priority = 99;
    soundDialog.expect("Sound " + std::to_string(t.sound) + " (" + t.soundName + ")", priority);
    QTest::keyClick(sounds, Qt::Key_Return);

    world.trigger("tlbEditors4");
    auto* strings = Find<QTreeView>(world.app->stringEditor(), "lvwStrings");
    ASSERT_GE(t.string, 0);
    ClickListRow(strings, t.string);
    stringDialog.answers = {kNewLevelName};
    QTest::keyClick(strings, Qt::Key_Return);

    world.trigger("ViewWeaponEditor");
    QWidget* weapons = world.app->weaponEditor();
    ClickListRow(Find<QListWidget>(weapons, "lstWeapons"), kPistol);
    ChooseRow(Find<QComboBox>(weapons, "cmbAmmoType"), kShells);

    world.trigger("tlbEditors6");
    QWidget* ammo = world.app->ammoEditor();
    ClickListRow(Find<QListWidget>(ammo, "lstAmmo"), kBullets);
    Type(ammo, "txtMaxAmmo", "300");

    world.trigger("ViewCheatEditor");
    Type(world.app->cheatEditor(), "txtGodMode", "idgod");
    world.trigger("tlbEditors8");
    Type(world.app->miscEditor(), "txtIH", "150");
    if (session.extended) {
        world.trigger("ViewParEditor");
        QWidget* pars = world.app->parEditor();
        Click(pars, "cmdAdd");
        // Only the time is typed. The new row keeps the episode and map it was added with, which
        // the second half of the session expects to read as "0 1 45".
        Type(pars, "txtTime", "45");
    } else {
        // A classic patch can't hold par times, so the menu command and the toolbar button must
        // both be disabled.
        EXPECT_FALSE(world.main().findChild<QAction*>("ViewParEditor")->isEnabled());
        EXPECT_FALSE(world.main().findChild<QAction*>("tlbEditors9")->isEnabled());
    }
    // A scripted answer left over would mean that a Browse button did not open its selector.
    EXPECT_TRUE(selectors.allUsed());
    EXPECT_TRUE(SaveEnabled(world));
}

void ExpectTheChangesShown(ShellWorld& world, const Session& session, const Targets& t) {
    frmEditStates& states = StatesFromTheImpsAttack(world);
    QWidget* things = world.app->thingEditor();
    EXPECT_EQ("123", Text(things, "txtHitPoints"));
    EXPECT_EQ(Qt::Checked, Find<QTreeWidget>(things, "trvFlags")->topLevelItem(kShadowNode)->checkState(0));

    // The targets were found before the program was restarted. They still fit because the patch is
    // opened again with the same engine and IWAD.
    EXPECT_EQ(t.attack, states.currentState());
    EXPECT_EQ("12", Text(&states, "txtDuration"));
    ClickState(states, t.aim);
    EXPECT_EQ(std::to_string(t.frame), Text(&states, "txtFrame"));
    ClickState(states, t.fire);
    EXPECT_EQ(std::to_string(t.next), Text(&states, "txtNextState"));
    EXPECT_EQ("BruisAttack", Find<QComboBox>(&states, "cmbActions")->currentText().toStdString());

    world.trigger("tlbEditors3");
    EXPECT_EQ("99", Cell(Find<QTableView>(world.app->soundEditor(), "lvwSounds"), t.sound,
                         SoundListModel::Priority));
    world.trigger("ViewStringEditor");
    // The row is the string's own number, and the text is in column 2.
    EXPECT_EQ(kNewLevelName, Cell(Find<QTreeView>(world.app->stringEditor(), "lvwStrings"), t.string, 2));

    world.trigger("tlbEditors5");
    QWidget* weapons = world.app->weaponEditor();
    ClickListRow(Find<QListWidget>(weapons, "lstWeapons"), kPistol);
    EXPECT_EQ("Shells", Find<QComboBox>(weapons, "cmbAmmoType")->currentText().toStdString());
    world.trigger("ViewAmmoEditor");
    QWidget* ammo = world.app->ammoEditor();
    ClickListRow(Find<QListWidget>(ammo, "lstAmmo"), kBullets);
    EXPECT_EQ("300", Text(ammo, "txtMaxAmmo"));
    world.trigger("tlbEditors7");
    EXPECT_EQ("idgod", Text(world.app->cheatEditor(), "txtGodMode"));
    world.trigger("ViewMiscEditor");
    EXPECT_EQ("150", Text(world.app->miscEditor(), "txtIH"));
    if (session.extended) {
        world.trigger("tlbEditors9");
        auto* pars = Find<QTreeWidget>(world.app->parEditor(), "lvwPars");
        ASSERT_EQ(1, pars->topLevelItemCount());
        EXPECT_EQ("0 1 45", (pars->topLevelItem(0)->text(0) + " " + pars->topLevelItem(0)->text(1) + " " +
                             pars->topLevelItem(0)->text(2))
                                .toStdString());
    }
    // Walking through all these editors may only read. A form that stored while it was being
    // filled would enable Save here.
    EXPECT_FALSE(SaveEnabled(world));
}

// More changes in every editor, of the kinds a patch writes in other ways: names,
// texts with line breaks and quotes, several states at once, full-bright frames, a
// negative duration, flags by a second name, more par times.
void MakeMoreChanges(ShellWorld& world, const Session& session, const Targets& t) {
    Program& p = world.program();
    QWidget* things = world.app->thingEditor();
    world.ui.expectInput("Enter a new name", "Fiend");
    Click(things, "cmdRename");
    Type(things, "txtSpeed", "9");
    // The pain state is pointed at the attack state, a number known to be valid for this engine.
    Type(things, "txtPainStateN", std::to_string(t.attack).c_str());
    auto* flags = Find<QTreeWidget>(things, "trvFlags");
    flags->setCurrentItem(flags->topLevelItem(kFloatNode));
    QTest::keyClick(flags->viewport(), Qt::Key_Space);
    // The rename, speed, pain state and flag above belong to the imp, so they have to come before
    // this change of thing.
    ChooseRow(Find<QComboBox>(things, "cmbThingNames"), kZombieman);
    Type(things, "txtID", "3100");

    // The imp's three first moving states at once; every editor is open from the session.
    frmEditStates& states = *world.app->stateEditor();
    const int32_t walk = p.patchTables.things[kImp].firstMovingFrame;
    ClickState(states, walk);
    // With Shift held, the click extends the selection from the first walking state's row to that
    // of walk + 2. The editor then reports kSeveral instead of a state number, and what is typed
    // next goes to the selected states together.
    ClickListRow(Find<QTreeView>(&states, "lvwStates"), RowOfState(states, walk + 2), Qt::ShiftModifier);
    ASSERT_EQ(frmEditStates::kSeveral, states.currentState());
    Type(&states, "txtDuration", "-1");
    QTest::mouseClick(Find<QCheckBox>(&states, "chkLit"), Qt::LeftButton);
    Type(&states, "txtParameter1", "7");

    ScriptedSoundProperties soundDialog(world.app->editorLinks());
    auto* sounds = Find<QTableView>(world.app->soundEditor(), "lvwSounds");
    ClickListRow(sounds, 1);
    // Taken from the patch's table, not from the defaults, so that anything already changed in the
    // sound is kept.
    SoundRecord singular = p.patchTables.sounds[1];
    singular.singularity = 1;
    soundDialog.expect("Sound 1 (pistol)", singular);
    QTest::keyClick(sounds, Qt::Key_Return);

    ScriptedStringProperties stringDialog;
    stringDialog.link(world.app->editorLinks());
    auto* strings = Find<QTreeView>(world.app->stringEditor(), "lvwStrings");
    ClickListRow(strings, t.string + 1); // the second level's name
    // A line break, two quotation marks and a backslash, the characters that a text format is
    // likeliest to alter on the way out and back in.
    stringDialog.answers = {"lvl 2:\n\"under\"\\x"};
    QTest::keyClick(strings, Qt::Key_Return);

    QWidget* weapons = world.app->weaponEditor();
    world.ui.expectInput("Enter new name", "Blaster");
    // The pistol is still selected from the earlier changes and is the one renamed, so this has to
    // come before the click on the shotgun. The ammo editor below relies on its bullets row in the
    // same way.
    Click(weapons, "cmdRename");
    ClickListRow(Find<QListWidget>(weapons, "lstWeapons"), kShotgun);
    Type(weapons, "txtShootStateN", std::to_string(p.patchTables.weapons[kPistol].shootingFrame).c_str());
    QWidget* ammo = world.app->ammoEditor();
    world.ui.expectInput("Enter a new name", "Clips");
    Click(ammo, "cmdRename");
    ClickListRow(Find<QListWidget>(ammo, "lstAmmo"), kShells);
    Type(ammo, "txtPickupAmmo", "9");

    QWidget* cheats = world.app->cheatEditor();
    Type(cheats, "txtChangeMus", "tune");
    Type(cheats, "txtNoClip1", "walls");
    QWidget* misc = world.app->miscEditor();
    Type(misc, "txtBFGShot", "-1");
    Type(misc, "txtMaxH", "250");
    QTest::mouseClick(Find<QCheckBox>(misc, "chkMonstersInfight"), Qt::LeftButton);
    if (session.extended) {
        QWidget* pars = world.app->parEditor();
        Click(pars, "cmdAdd");
        // This row gets an episode as well as a map, while the one added earlier kept its episode
        // of 0. The patch thus holds both forms of a par time.
        Type(pars, "txtEpisode", "2");
        Type(pars, "txtMap", "3");
        Type(pars, "txtTime", "125");
    }
    EXPECT_TRUE(world.ui.allUsed());
}

// What Woof's patch log says it did with each change.
std::vector<std::string> WoofSays(const Session& session, const Targets& t) {
    const auto frame = [](int32_t s, const std::string& line) {
        // The header and the entry are joined into one text, so a match proves that the value went
        // to this very state and not merely that the line occurs somewhere in the log.
        return "Processing Frame at index " + std::to_string(s) + ": Frame\n - " + line;
    };
    std::vector<std::string> lines = {
        "Assigned 123 to Hit points",
        "Assigned " + std::to_string(t.bits) + " to Bits",
        frame(t.attack, "tics = 12"),
        frame(t.aim, "frame = " + std::to_string((t.aimState.spriteSubnumber & 0x8000) | t.frame)),
        frame(t.fire, "nextstate = " + std::to_string(t.next)),
        "Processing Sounds at index " + std::to_string(t.sound),
        "Processing Weapon at index 1",
        "Processing Ammo at index 0",
        "Processing Misc item 'Initial Health'",
        "Assigned new cheat 'idgod'",
    };
    if (session.extended) {
        lines.push_back("Processing pointer at index " + std::to_string(t.fire) + ": BruisAttack");
        lines.push_back("Assigned key HUSTR_1 => '" + kNewLevelName + "'");
        lines.push_back("Changed par time for MAP01 from 30 to 45");
    } else {
        // Woof tells a classic pointer and text in their extended form.
        lines.push_back("FRAME " + std::to_string(t.fire) + " = BruisAttack");
        lines.push_back("HUSTR_1=" + kNewLevelName);
    }
    return lines;
}

// GoogleTest finds this function by the type of its argument and uses it to show the parameter.
// Without it a Session would be printed as raw bytes.
void PrintTo(const Session& session, std::ostream* out) {
    *out << session.engine;
}

// The fixture holds nothing, because each test builds a ShellWorld of its own and takes only the
// engine from the parameter.
class WholeSession : public ::testing::TestWithParam<Session> {};

TEST_P(WholeSession, EveryEditorsChangeIsSavedOpenedAgainAndTakenByRealEngines) {
    const Session& session = GetParam();
    if (!fileio::FileExists(kEngineIwad)) GTEST_SKIP() << "freedoom is not installed";
    ShellWorld world(true);
    StartWithNewPatch(world, session.row, {kEngineIwad + ";Freedoom: Phase 2"});
    ASSERT_EQ(session.engine, world.program().engine.engineName);
    // Before any change, while the level still has the name that is searched for.
    const Targets t = FindTargets(world.program());
    MakeTheChanges(world, session, t);
    const std::string path = world.dir.file(session.file);
    SaveAs(world, path);

    // The program ends in the ordinary way, so that the recent files are kept as they would be for
    // a user. The app object is then destroyed and the end code reset, or the 0 from this run
    // would still stand during the next. The world stays, and with it the folder holding the
    // settings and the patch.
    world.trigger("FileExit");
    ASSERT_EQ(0, world.endCode);
    world.app.reset();
    world.endCode = -1;
    ASSERT_TRUE(world.start());
    // The newest recent file, opened with the engine and IWAD its header names.
    world.answerNewFile(-1, -1);
    world.trigger("Recent0");
    ASSERT_EQ(path, world.program().patch.patchFileName);
    ASSERT_EQ(session.engine, world.program().engine.engineName);
    ExpectTheChangesShown(world, session, t);

    EngineRunner runner;
    // Each engine is optional. Without it the session through the editors is still tested, and
    // only the check against that engine is left out.
    if (fileio::FileExists(kWoof)) {
        const EngineRun woof = runner.Woof(path);
        EXPECT_TRUE(woof.timed);
        EXPECT_TRUE(woof.complaints.empty()) << ::testing::PrintToString(woof.complaints);
        for (const std::string& line : WoofSays(session, t))
            EXPECT_NE(std::string::npos, woof.log.find(line)) << line << "\n" << woof.log;
    }
    // Only the classic patch goes here, as the extended one holds par times and mnemonics that
    // Chocolate Doom does not read from a patch.
    if (!session.extended && fileio::FileExists(kChocolate)) {
        const EngineRun chocolate = runner.Chocolate(path);
        EXPECT_TRUE(chocolate.timed) << chocolate.log;
        EXPECT_TRUE(chocolate.complaints.empty()) << ::testing::PrintToString(chocolate.complaints);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, WholeSession,
                         ::testing::Values(Session{"Boom 2.02", kBoomRow, "session.bex", true},
                                           Session{"Doom 1.9", kDoomRow, "session.deh", false}),
                         [](const ::testing::TestParamInfo<Session>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "Boom 2.02" can't be used as it stands.
                             return info.param.extended ? "Boom" : "Doom";
                         });

// Saving what was opened gives back the file it came from, byte for byte, and the
// opened patch holds every value that was saved.
TEST_P(WholeSession, ManyChangesSavedOpenedAndSavedAgainGiveTheSameBytes) {
    const Session& session = GetParam();
    if (!fileio::FileExists(kEngineIwad)) GTEST_SKIP() << "freedoom is not installed";
    ShellWorld world(true);
    StartWithNewPatch(world, session.row, {kEngineIwad + ";Freedoom: Phase 2"});
    const Targets t = FindTargets(world.program());
    MakeTheChanges(world, session, t);
    MakeMoreChanges(world, session, t);
    // Taken from memory before the patch is written. Comparing it with the list after opening
    // shows a value lost on the way, which equal bytes alone would not: a change missing from the
    // first file would be missing from the second too.
    const std::vector<std::string> saved = modPatchFiles::PatchDifferences(world.program());
    const std::string first = world.dir.file(std::string("first-") + session.file);
    const std::string written = SaveAs(world, first);

    OpenPatch(world, first, -1);
    EXPECT_EQ(saved, modPatchFiles::PatchDifferences(world.program()));
    // The second save goes to another name, so the file that was opened is not overwritten. The
    // prefix stands in front, which leaves the ending, .bex or .deh, as it was.
    EXPECT_EQ(written, SaveAs(world, world.dir.file(std::string("second-") + session.file)));
}

} // namespace
