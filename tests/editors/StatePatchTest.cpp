// States changed through the state editor, saved, and loaded into real engines: the
// patch holds exactly the expected Frame and Pointer (classic) or Frame and [CODEPTR]
// (extended) entries, and the engines take it without complaint.
#include "EditorTesting.h"

#include "core/FileIO.h"
#include "editors/frmEditStates.h"
#include "support/RealEngines.h"
#include "support/ScriptedSelectors.h"

#include <QComboBox>
#include <QPushButton>
#include <QTreeView>

namespace {

// Works the state editor's own widgets in a running program, saves the patch and compares its
// entries with text rebuilt from the program's tables. EditAndSave does the editing for both tests
// and returns the state numbers, the path and the file's text in an Edited. FrameBlock and Entries
// then give the two sides of the comparison, and the saved path goes to an engine last. Answers to
// dialogs are queued before the click or command that needs them.
constexpr int kImp = 11;

// The row is the state's position in listedStates(), so the state must be listed at that moment.
// It is scrolled into view first, because visualRect gives viewport coordinates and a click on a
// row outside the viewport would miss. A click with a modifier extends the selection, so the
// current state is checked for plain clicks alone.
void ClickState(frmEditStates& editor, int32_t state, Qt::KeyboardModifiers modifiers = {}) {
    auto* list = editor.findChild<QTreeView*>("lvwStates");
    const std::vector<int32_t>& listed = editor.listedStates();
    const auto row = static_cast<int>(std::find(listed.begin(), listed.end(), state) - listed.begin());
    const QModelIndex index = list->model()->index(row, 1);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualRect(index).center());
    ASSERT_TRUE(modifiers || editor.currentState() == state) << state;
}

// setCurrentIndex does not emit QComboBox's activated signal but a key press does, so the row
// above is set and Down takes the last step as a user would. That needs a row above: the check
// stops at -1, an unknown mnemonic, and at row 0.
void ChooseAction(frmEditStates& editor, const char* mnemonic) {
    auto* combo = editor.findChild<QComboBox*>("cmbActions");
    const int row = combo->findText(mnemonic);
    ASSERT_GT(row, 0) << mnemonic;
    combo->setCurrentIndex(row - 1);
    QTest::keyClick(combo, Qt::Key_Down);
}

struct Edited {
    std::string path;
    std::string text;
    int32_t death = 0, pain = 0, walk = 0, screams = 0;
};

// The same edits in either kind of patch: on the imp's states a duration, a next state,
// a sprite and frame from the selector, an action, and a duration for three at once.
Edited EditAndSave(ShellWorld& world, int row, const std::string& name) {
    Edited e;
    StartWithNewPatch(world, row);
    Program& p = world.program();
    const ThingRecord& imp = p.patchTables.things[kImp];
    e.death = imp.deathFrame;
    e.pain = imp.injuryFrame;
    e.walk = imp.firstMovingFrame;
    frmEditStates& editor = *world.app->stateEditor();
    ScriptedSelectors selectors;
    selectors.link(world.app->editorLinks());
    world.trigger("ViewStateEditor");
    editor.selectSingleState(e.death, kImp, -1);

    TypeInto(editor.findChild<QLineEdit*>("txtDuration"), "12");
    // Queued before the click, which runs the browse at once: the editor has to offer death + 1 as
    // the present next state and gets death + 2 back.
    selectors.expectState(e.death + 1, e.death + 2);
    editor.findChild<QPushButton*>("cmdNextStateBrowse")->click();
    const StateRecord& pain = p.defaultTables.states[static_cast<size_t>(e.pain)];
    selectors.expectSprite(p.defaultTables.states[static_cast<size_t>(e.death)].spriteNumber,
                           p.defaultTables.states[static_cast<size_t>(e.death)].spriteSubnumber,
                           SpriteChoice{pain.spriteNumber, pain.spriteSubnumber});
    editor.findChild<QPushButton*>("cmdSpriteBrowse")->click();
    // The second pain state has a built-in action, which even a classic patch can change.
    e.screams = e.pain + 1;
    EXPECT_NE(0, p.defaultTables.states[static_cast<size_t>(e.screams)].baseAction);
    ClickState(editor, e.screams);
    ChooseAction(editor, "Scream");
    ClickState(editor, e.walk);
    // Shift extends the selection from walk to walk + 2, so the duration typed next goes to three
    // states.
    ClickState(editor, e.walk + 2, Qt::ShiftModifier);
    TypeInto(editor.findChild<QLineEdit*>("txtDuration"), "2");
    EXPECT_TRUE(selectors.allUsed());

    e.path = world.dir.file(name);
    world.files().answer(e.path);
    world.trigger("FileSaveAs");
    EXPECT_FALSE(SaveEnabled(world));
    e.text = ReadAll(e.path);
    return e;
}

// Expected entry for state `s`: the fields that differ from the default tables, in the order the
// file must have them. Pass changed states, since one with no difference would still give a bare
// header. A changed action is not seen here; it belongs to another kind of entry.
std::string FrameBlock(const Program& p, int32_t s) {
    const StateRecord& now = p.patchTables.states[static_cast<size_t>(s)];
    const StateRecord& was = p.defaultTables.states[static_cast<size_t>(s)];
    std::string block = "Frame " + std::to_string(s) + "\r\n";
    if (now.spriteNumber != was.spriteNumber)
        block += "Sprite number = " + std::to_string(now.spriteNumber) + "\r\n";
    if (now.spriteSubnumber != was.spriteSubnumber)
        block += "Sprite subnumber = " + std::to_string(now.spriteSubnumber) + "\r\n";
    if (now.duration != was.duration) block += "Duration = " + std::to_string(now.duration) + "\r\n";
    if (now.nextFrame != was.nextFrame) block += "Next frame = " + std::to_string(now.nextFrame) + "\r\n";
    return block + "\r\n";
}

// The text from the first "Frame " block to the end, without the blank lines between sections.
std::string Entries(const std::string& text) {
    // Without a "Frame " find gives npos, and min turns that into an empty result instead of an
    // exception from substr.
    std::string entries = text.substr(std::min(text.find("Frame "), text.size()));
    while (entries.find("\r\n\r\n\r\n") != std::string::npos)
        entries.replace(entries.find("\r\n\r\n\r\n"), 6, "\r\n\r\n");
    return entries;
}

TEST(StatePatches, AClassicPatchHoldsFrameAndPointerEntriesAndChocolateDoomTakesIt) {
    ShellWorld world(true);
    const Edited e = EditAndSave(world, kDoomRow, "states.deh");
    const Program& p = world.program();
    const auto& engine = p.engine;
    // A Pointer entry is numbered by its place in codePointerStates, not by state, so the position
    // is looked up there.
    const int32_t pointer = static_cast<int32_t>(
        std::find(engine.codePointerStates.begin(), engine.codePointerStates.end(), e.screams) -
        engine.codePointerStates.begin());
    // A classic entry names no action; it names a frame that has it, here the first one in the
    // default tables.
    int32_t donor = 0;
    while (p.defaultTables.states[static_cast<size_t>(donor)].baseAction != 33) ++donor; // Scream
    // The walk states come before death although death was edited first. screams has no Frame
    // entry, as its action is the one thing changed on it.
    const std::string expected = FrameBlock(p, e.walk) + FrameBlock(p, e.walk + 1) +
                                 FrameBlock(p, e.walk + 2) + FrameBlock(p, e.death) + "Pointer " +
                                 std::to_string(pointer) + " (Frame " + std::to_string(e.screams) +
                                 ")\r\nCodep Frame = " + std::to_string(donor) + "\r\n\r\n";
    EXPECT_EQ(expected, Entries(e.text));
    // FrameBlock takes its values from the edited tables, so a lost edit would be missing on both
    // sides; these literal values show that the typing and browsing took hold.
    EXPECT_NE(std::string::npos,
              expected.find("Duration = 12\r\nNext frame = " + std::to_string(e.death + 2)));

    // The skip comes after the text checks, so those run on a machine without engines too.
    if (!fileio::FileExists(kEngineIwad) || !fileio::FileExists(kChocolate)) GTEST_SKIP() << "no engine or IWAD";
    EngineRunner runner;
    const EngineRun run = runner.Chocolate(e.path);
    EXPECT_TRUE(run.timed) << run.log;
    EXPECT_TRUE(run.complaints.empty()) << ::testing::PrintToString(run.complaints);
}

TEST(StatePatches, AnExtendedPatchHoldsFrameAndCodePointerEntriesAndWoofTakesIt) {
    ShellWorld world(true);
    const Edited e = EditAndSave(world, kMbfRow, "states.bex");
    const Program& p = world.program();
    // The extended form names the action itself, so it needs no pointer number and no donor frame.
    const std::string expected = FrameBlock(p, e.walk) + FrameBlock(p, e.walk + 1) +
                                 FrameBlock(p, e.walk + 2) + FrameBlock(p, e.death) + "[CODEPTR]\r\nFrame " +
                                 std::to_string(e.screams) + " = Scream\r\n\r\n";
    EXPECT_EQ(expected, Entries(e.text));

    if (!fileio::FileExists(kEngineIwad) || !fileio::FileExists(kWoof)) GTEST_SKIP() << "no engine or IWAD";
    EngineRunner runner;
    const EngineRun run = runner.Woof(e.path);
    EXPECT_TRUE(run.timed) << run.log;
    EXPECT_TRUE(run.complaints.empty()) << ::testing::PrintToString(run.complaints);
    // Woof says what it applied.
    for (const std::string& applied :
         {"Processing Frame at index " + std::to_string(e.death) + ": Frame\n - frame = " +
              std::to_string(p.patchTables.states[static_cast<size_t>(e.death)].spriteSubnumber) +
              "\n - tics = 12\n - nextstate = " + std::to_string(e.death + 2),
          "Processing pointer at index " + std::to_string(e.screams) + ": Scream"})
        EXPECT_NE(std::string::npos, run.log.find(applied)) << applied << "\n" << run.log;
}

} // namespace
