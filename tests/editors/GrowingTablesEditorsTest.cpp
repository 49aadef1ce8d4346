// New things and states in the editors of an engine whose tables grow: "New" adds the
// next entry with the values engines give it, every editor lists it at once, and the
// patch saved with it opens again and plays in real engines. The other engines have no
// "New".
#include "EditorTesting.h"

#include "core/modUtil.h"
#include "editors/frmEditSounds.h"
#include "editors/frmEditStates.h"
#include "editors/frmEditThings.h"
#include "editors/frmSelectSprite.h"
#include "editors/frmSelectState.h"
#include "support/RealEngines.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTreeView>

namespace {

constexpr int kMbf21Row = 3;

QPushButton* NewButton(QWidget* editor, const char* name) {
    return editor->findChild<QPushButton*>(name);
}

// Types a number and presses Enter, as a user who means it does.
void Commit(QWidget* editor, const char* field, const QString& text) {
    QLineEdit* box = Find<QLineEdit>(editor, field);
    TypeInto(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

} // namespace

TEST(GrowingTablesEditors, OnlyAnEngineWhoseTablesGrowOffersNew) {
    ShellWorld world(true);
    StartWithNewPatch(world, kBoomRow);
    const std::pair<QWidget*, const char*> buttons[] = {
        {world.app->thingEditor(), "cmdNewThing"},     {world.app->stateEditor(), "cmdNewState"},
        {world.app->soundEditor(), "cmdNewSound"},     {world.app->soundEditor(), "cmdNameSound"},
        {world.app->spriteSelector(), "cmdNewSprite"}, {world.app->spriteSelector(), "cmdNameSprite"},
        {world.app->stateSelector(), "cmdNewState"}};
    for (const auto& [window, name] : buttons) EXPECT_EQ(nullptr, NewButton(window, name)) << name;
    world.answerNewFile(kMbf21Row, 0);
    world.trigger("FileNew");
    for (const auto& [window, name] : buttons) EXPECT_NE(nullptr, NewButton(window, name)) << name;
    EXPECT_EQ("&New", NewButton(world.app->thingEditor(), "cmdNewThing")->text());
    world.answerNewFile(kDoomRow, 0);
    world.trigger("FileNew");
    for (const auto& [window, name] : buttons) EXPECT_EQ(nullptr, NewButton(window, name)) << name;
}

TEST(GrowingTablesEditors, ANewMonsterIsListedEverywhereSavedOpenedAgainAndPlayed) {
    ShellWorld world(true);
    StartWithNewPatch(world, kMbf21Row);
    Program& program = world.program();
    frmEditStates* states = world.app->stateEditor();
    frmEditThings* things = world.app->thingEditor();
    world.main().ToggleEditForm(states);
    world.main().ToggleEditForm(things);

    // Two new states, each shown when added, with a new state's values.
    NewButton(states, "cmdNewState")->click();
    EXPECT_EQ(4000, states->currentState());
    NewButton(states, "cmdNewState")->click();
    EXPECT_EQ(4001, states->currentState());
    ASSERT_EQ(4002u, program.patchTables.states.size());
    ASSERT_EQ(4002u, program.defaultTables.states.size());
    EXPECT_EQ(4001, program.patchTables.states[4001].nextFrame);
    EXPECT_EQ(-1, program.patchTables.states[4001].duration);
    EXPECT_EQ("-1", Find<QLineEdit>(states, "txtDuration")->text().toStdString());
    EXPECT_EQ(4002, RowCount(Find<QTreeView>(states, "lvwStates")));
    EXPECT_TRUE(SaveEnabled(world));

    // A new sprite, named in the sprite selector, for both new states.
    world.ui.expectInput("Enter the sprite's lump name (4 characters)", "DROK", "Sprite 245");
    NewButton(world.app->spriteSelector(), "cmdNewSprite")->click();
    TypeInto(Find<QLineEdit>(states, "txtSprite"), "245");
    TypeInto(Find<QLineEdit>(states, "txtDuration"), "6");
    TypeInto(Find<QLineEdit>(states, "txtNextState"), "4000");
    ClickListRow(Find<QTreeView>(states, "lvwStates"), 4000);
    EXPECT_EQ(4000, states->currentState());
    TypeInto(Find<QLineEdit>(states, "txtSprite"), "245");
    TypeInto(Find<QLineEdit>(states, "txtDuration"), "5");
    TypeInto(Find<QLineEdit>(states, "txtNextState"), "4001");
    EXPECT_EQ("DROK", Find<QLabel>(states, "lblSpriteName")->text().left(4).toStdString());

    // A new sound, named in the sound editor, for the new thing.
    world.ui.expectInput("Enter the sound's lump name, without DS (1 to 6 characters)", "MBLD00",
                         "Sound 700");
    NewButton(world.app->soundEditor(), "cmdNewSound")->click();
    EXPECT_TRUE(world.ui.allUsed());

    // A new thing, listed in the thing editor and in the state editor's filter.
    const int thingsBefore = RowCount(Find<QComboBox>(things, "cmbThingNames"));
    NewButton(things, "cmdNewThing")->click();
    EXPECT_EQ(250, things->currentThing());
    EXPECT_EQ(thingsBefore + 1, RowCount(Find<QComboBox>(things, "cmbThingNames")));
    EXPECT_EQ(thingsBefore + 1, RowCount(Find<QComboBox>(states, "cmbFilterThings")));
    EXPECT_EQ("64", Find<QLineEdit>(things, "txtMeleeRange")->text().toStdString());
    TypeInto(Find<QLineEdit>(things, "txtID"), "31000");
    TypeInto(Find<QLineEdit>(things, "txtHitPoints"), "77");
    TypeInto(Find<QLineEdit>(things, "txtSpawnStateN"), "4000");
    TypeInto(Find<QLineEdit>(things, "txtAlertSoundN"), "700");
    EXPECT_EQ(4000, program.patchTables.things[250].initialFrame);
    EXPECT_EQ(700, program.patchTables.things[250].alertSound);
    EXPECT_EQ(77, program.patchTables.things[250].hitPoints);

    // The thing filter follows the new thing into its new states (state 0 is its others).
    states->selectSingleState(4000, 250, -1);
    EXPECT_EQ((std::vector<int32_t>{0, 4000, 4001}), states->listedStates());

    const EngineTables made = program.patchTables;
    const std::string path = world.dir.file("monster.bex");
    const std::string text = SaveAs(world, path);
    for (const char* block : {"Thing 251 ()\r\nID # = 31000\r\nInitial frame = 4000\r\nHit points = 77\r\n"
                              "Alert sound = 700\r\n",
                              "Frame 4000\r\nSprite number = 245\r\nDuration = 5\r\nNext frame = 4001\r\n",
                              "Frame 4001\r\nSprite number = 245\r\nDuration = 6\r\nNext frame = 4000\r\n",
                              "[SPRITES]\r\n245 = DROK\r\n", "[SOUNDS]\r\n700 = MBLD00\r\n"})
        EXPECT_NE(std::string::npos, text.find(block)) << block << "\n" << text;

    OpenPatch(world, path, kMbf21Row);
    EXPECT_TRUE(world.ui.allUsed());
    EXPECT_EQ(made.things, program.patchTables.things);
    EXPECT_EQ(made.states, program.patchTables.states);
    EXPECT_EQ(made.spriteNames, program.patchTables.spriteNames);
    EXPECT_EQ(made.soundNames, program.patchTables.soundNames);
    EXPECT_EQ(4002, RowCount(Find<QTreeView>(states, "lvwStates")));
    EXPECT_EQ(thingsBefore + 1, RowCount(Find<QComboBox>(things, "cmbThingNames")));

    EngineRunner runner;
    // woof-doom 10.5.1 applies the whole patch, names too, and then stops with a
    // segmentation fault on a sprite past its table; dsda-doom plays it.
    const EngineRun woof = runner.Woof(path, true);
    for (const char* applied :
         {"Assigned 77 to Hit points(250)", "Assigned 4000 to Initial frame(250)",
          "Assigned 700 to Alert sound(250)", "Processing Frame at index 4001", " - nextstate = 4000",
          " - sprite = 245", "Substituting 'DROK' for sprite '245'", "Substituting 'MBLD00' for sound '700'"})
        EXPECT_NE(std::string::npos, woof.log.find(applied)) << applied << "\n" << woof.log;
    const EngineRun dsda = runner.Dsda(path);
    EXPECT_TRUE(dsda.timed) << dsda.log;
    EXPECT_TRUE(dsda.complaints.empty()) << ::testing::PrintToString(dsda.complaints);
}

// New sounds and sprite names take lump names by the engines' length rules; the
// engine's own entries keep theirs; a saved patch names them by number.
TEST(GrowingTablesEditors, NewSoundsAndSpritesAreNamedByTheLengthRulesAndSaved) {
    ShellWorld world(true);
    StartWithNewPatch(world, kMbf21Row);
    Program& program = world.program();
    auto* sounds = world.app->soundEditor();
    world.main().ToggleEditForm(sounds);
    QTableView* list = Find<QTableView>(sounds, "lvwSounds");
    const char* const soundPrompt = "Enter the sound's lump name, without DS (1 to 6 characters)";

    world.ui.expectInput(soundPrompt, "TOOLONG", "Sound 700")
        .expectMessage("\"TOOLONG\" cannot be the name: a sound name has 1 to 6 characters.",
                       Icon::Exclamation);
    NewButton(sounds, "cmdNewSound")->click();
    EXPECT_TRUE(world.ui.allUsed());
    ASSERT_EQ(701u, program.patchTables.sounds.size());
    EXPECT_EQ(701, RowCount(list));
    EXPECT_EQ(700, list->currentIndex().row());
    EXPECT_EQ(127, program.patchTables.sounds[700].priority);
    EXPECT_EQ("", modUtil::CleanName(program.patchTables.soundNames[700]));

    world.ui.expectInput(soundPrompt, "MBLD00", "Sound 700");
    NewButton(sounds, "cmdNameSound")->click();
    EXPECT_EQ(std::string("MBLD00"), program.patchTables.soundNames[700]);
    // The engine's own sounds keep their lumps.
    ClickListRow(list, 1);
    world.ui.expectMessage("Only a sound added to the engine's table takes a name of its own.",
                           Icon::Exclamation);
    NewButton(sounds, "cmdNameSound")->click();
    EXPECT_TRUE(world.ui.allUsed());

    frmSelectSprite* sprites = world.app->spriteSelector();
    QListWidget* spriteList = Find<QListWidget>(sprites, "lstSprites");
    const char* const spritePrompt = "Enter the sprite's lump name (4 characters)";
    world.ui.expectInput(spritePrompt, "DRK", "Sprite 245")
        .expectMessage("\"DRK\" cannot be the name: a sprite name has 4 characters.", Icon::Exclamation);
    NewButton(sprites, "cmdNewSprite")->click();
    EXPECT_EQ(245u, program.patchTables.spriteNames.size()); // refused: nothing added
    world.ui.expectInput(spritePrompt, "DROK", "Sprite 245");
    NewButton(sprites, "cmdNewSprite")->click();
    EXPECT_TRUE(world.ui.allUsed());
    ASSERT_EQ(246u, program.patchTables.spriteNames.size());
    EXPECT_EQ("DROK", program.patchTables.spriteNames[245]);
    EXPECT_EQ(246, spriteList->count());
    EXPECT_EQ(245, spriteList->currentRow());
    world.ui.expectInput(spritePrompt, "DRAK", "Sprite 245", "DROK");
    NewButton(sprites, "cmdNameSprite")->click();
    EXPECT_EQ("DRAK", program.patchTables.spriteNames[245]);
    EXPECT_TRUE(SaveEnabled(world));

    const std::string text = SaveAs(world, world.dir.file("names.bex"));
    EXPECT_NE(std::string::npos, text.find("[SPRITES]\r\n245 = DRAK\r\n")) << text;
    EXPECT_NE(std::string::npos, text.find("[SOUNDS]\r\n700 = MBLD00\r\n")) << text;
}

// "New" in the state selector adds a state that every list shows, and leaves it chosen.
TEST(GrowingTablesEditors, TheStateSelectorAddsANewStateToChoose) {
    ShellWorld world(true);
    StartWithNewPatch(world, kMbf21Row);
    Program& program = world.program();
    frmEditStates* states = world.app->stateEditor();
    world.main().ToggleEditForm(states);
    frmSelectState* selector = world.app->stateSelector();
    QTreeView* list = Find<QTreeView>(selector, "lvwSelectStates");
    selector->begin(5);
    QTest::keyClicks(Find<QLineEdit>(selector, "txtSearch"), "TROO");
    NewButton(selector, "cmdNewState")->click();
    ASSERT_EQ(4001u, program.patchTables.states.size());
    EXPECT_EQ(4001, RowCount(list));
    EXPECT_EQ(4001, RowCount(Find<QTreeView>(states, "lvwStates")));
    EXPECT_FALSE(list->isRowHidden(4000, {})); // the search that would hide it is cleared
    EXPECT_EQ(4000, list->selectionModel()->selectedRows().value(0).row());
    EXPECT_TRUE(SaveEnabled(world));
    selector->accept();
    EXPECT_EQ(std::optional<int32_t>(4000), selector->choice());
}

// A number committed past the end of a table makes the entries up to it exist, and every
// list shows them; the keystrokes on the way do not. Past the most a table takes, the
// number is refused with a message. Fixed tables clamp as they always have.
TEST(GrowingTablesEditors, NumbersCommittedPastTheTablesGrowThemUpToTheLimit) {
    ShellWorld world(true);
    StartWithNewPatch(world, kMbf21Row);
    Program& program = world.program();
    frmEditStates* states = world.app->stateEditor();
    frmEditThings* things = world.app->thingEditor();
    world.main().ToggleEditForm(states);
    world.main().ToggleEditForm(things);
    world.main().activateWindow(); // the field typed in has the focus and keeps its text
    ASSERT_TRUE(QTest::qWaitForWindowActive(&world.main()));
    const auto& tables = program.patchTables;

    states->selectSingleState(1, -1, -1);
    TypeInto(Find<QLineEdit>(states, "txtNextState"), "45000");
    EXPECT_EQ(4000u, tables.states.size()); // typed, not yet committed
    TypeInto(Find<QLineEdit>(states, "txtNextState"), "4500");
    QTest::keyClick(Find<QLineEdit>(states, "txtNextState"), Qt::Key_Return);
    ASSERT_EQ(4501u, tables.states.size());
    EXPECT_EQ(4501u, program.defaultTables.states.size());
    EXPECT_EQ(4500, tables.states[1].nextFrame);
    EXPECT_EQ(4500, tables.states[4500].nextFrame); // a new state's own values
    EXPECT_EQ(4501, RowCount(Find<QTreeView>(states, "lvwStates")));
    EXPECT_EQ(1, states->currentState());
    // Undo takes the new states away from the list too; Redo brings them back.
    world.trigger("EditUndo");
    EXPECT_EQ(4000, RowCount(Find<QTreeView>(states, "lvwStates")));
    world.trigger("EditRedo");
    EXPECT_EQ(4501, RowCount(Find<QTreeView>(states, "lvwStates")));
    EXPECT_EQ(4500, tables.states[1].nextFrame);

    Commit(states, "txtSprite", "250");
    ASSERT_EQ(251u, tables.spriteNames.size());
    EXPECT_EQ(250, tables.states[1].spriteNumber);
    world.app->spriteSelector()->begin(250, 0);
    EXPECT_EQ(251, RowCount(Find<QListWidget>(world.app->spriteSelector(), "lstSprites")));

    const auto thing = static_cast<size_t>(things->currentThing());
    Commit(things, "txtSpawnStateN", "5000");
    Commit(things, "txtAlertSoundN", "800");
    EXPECT_EQ(5000, tables.things[thing].initialFrame);
    EXPECT_EQ(800, tables.things[thing].alertSound);
    EXPECT_EQ(5001u, tables.states.size());
    EXPECT_EQ(801u, tables.sounds.size());
    EXPECT_EQ(127, tables.sounds[800].priority);
    EXPECT_EQ(5001, RowCount(Find<QTreeView>(states, "lvwStates")));
    EXPECT_EQ(5001, RowCount(Find<QTreeView>(world.app->stateSelector(), "lvwSelectStates")));
    EXPECT_EQ(801, RowCount(Find<QTableView>(world.app->soundEditor(), "lvwSounds")));

    world.ui.expectMessage(
        "State 300000 cannot be added: it is beyond the 262144 entries a table can grow to.",
        Icon::Exclamation);
    Commit(things, "txtSpawnStateN", "300000");
    EXPECT_TRUE(world.ui.allUsed());
    EXPECT_EQ(5001u, tables.states.size());
    EXPECT_EQ(5000, tables.things[thing].initialFrame);
    EXPECT_EQ("5000", Find<QLineEdit>(things, "txtSpawnStateN")->text().toStdString());

    world.ui.expectMessage("All changes will be lost. Are you sure?", Icon::Question, Buttons::YesNo,
                           Answer::Yes);
    world.answerNewFile(kBoomRow, 0);
    world.trigger("FileNew");
    const size_t boomStates = tables.states.size();
    states->selectSingleState(1, -1, -1);
    Commit(states, "txtNextState", "5000");
    Commit(things, "txtAlertSoundN", "800");
    EXPECT_EQ(boomStates, tables.states.size());
    EXPECT_EQ(static_cast<int32_t>(boomStates) - 1, tables.states[1].nextFrame);
    EXPECT_EQ(static_cast<int32_t>(tables.sounds.size()) - 1, tables.things[thing].alertSound);
    EXPECT_TRUE(world.ui.allUsed());
}
