// Patches carry whatever a field can hold: the lowest and highest 32-bit numbers, -1,
// numbers just beyond the tables, every flag bit, names and texts with bytes 128-255,
// empty and long ones. Shown in every editor, selector and property dialog, such
// records change nothing; edited through the controls and saved, they read back as
// they were, with the edit.
#include "EditorTesting.h"

#include "core/modParse.h"
#include "editors/NameLabel.h"
#include "editors/frmEditStates.h"
#include "editors/frmPropSound.h"
#include "editors/frmPropString.h"
#include "editors/frmSelectAction.h"
#include "editors/frmSelectSprite.h"
#include "editors/frmSelectState.h"
#include "engine/TableGrowth.h"
#include "patch/PatchDump.h"
#include "patch/modPatchFiles.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>

#include <functional>
#include <set>

namespace {

constexpr int kMbf21Row = 3;

struct EngineCase {
    const char* name;
    int row;
    const char* file;
    size_t
        shift; // moves each field's numbers along the list, so the engines together give every field each one
};
// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// EngineCase; without it a failing parameter is printed as raw bytes.
void PrintTo(const EngineCase& c, std::ostream* out) {
    *out << c.name;
}

// The first, a middle and the last entry of a table of `size` entries.
std::vector<size_t> Samples(size_t size) {
    // For size 0 the last candidate, size - 1, wraps to the largest size_t, and the i < size test
    // drops all three, so the result is empty. Size 1 gives {0}, size 2 gives {0, 1} and size 9
    // gives {0, 4, 8}. The result is ascending and never longer than three, which the callers rely
    // on when they index three-entry arrays with the ordinal.
    std::vector<size_t> picked;
    for (const size_t i : {size_t{0}, size / 2, size - 1})
        if (i < size && std::find(picked.begin(), picked.end(), i) == picked.end()) picked.push_back(i);
    return picked;
}

// The numbers of the fixture, as a patch writes them; "beyond" is the first number past
// the table the field names (65536 where it names none).
const char* const kExtremeTexts[] = {"-2147483648", "2147483647", "-1",         "0",
                                     "beyond",      "2147483648", "&H80000000", "32797"};
// Every bit, written signed and unsigned, and the top bit alone.
const char* const kFlagTexts[] = {"-1", "4294967295", "2147483648"};
// Parallel to kFlagTexts, entry by entry: as 32 bits, 4294967295 is the same pattern as -1, and
// 2147483648 is the lowest signed number.
constexpr int32_t kFlagValues[] = {-1, -1, std::numeric_limits<int32_t>::min()};

// Each fifth character is a space and the rest run from 0xC0 to 0xFF, so a text of 12 has spaces
// at positions 4 and 9. No control character can occur, so the text cannot break the patch line it
// is written on.
std::string Latin1Text(size_t length) {
    std::string text;
    for (size_t i = 0; i < length; ++i) text += static_cast<char>(i % 5 == 4 ? ' ' : 0xC0 + i % 64);
    return text;
}
// Indexed by the sample's ordinal: the first record gets high bytes, the middle one an empty name,
// the last a name of 300 characters.
const std::string kNames[] = {Latin1Text(12), "", std::string(300, 'N')};

// A number the patch sets, and where it lands in the tables.
struct NumberEntry {
    std::string where;
    // Takes the tables as an argument and finds the number by index, so one entry can read the
    // loaded tables or write into them, even after a table has been reallocated.
    std::function<int32_t&(EngineTables&)> field;
    int32_t value;
    // Set by the kind of field, not by the value: a plain 0 in a field that names a table is
    // marked too, and so is left out of the comparison with the tables read.
    bool readerRefuses; // a number beyond the table it names, or the mark for "not set"
};

struct Fixture {
    std::string text;
    std::vector<NumberEntry> numbers;
};

// With 10 entries numbered from 0 the first number beyond is 10; with 10 things, numbered 1 to 10,
// it is 11.
size_t ReferredSize(const EngineTables& tables, Refers refers) {
    if (refers == Refers::Nothing) return 65536;
    // Things are numbered from 1.
    return modTables::TableSize(tables, refers) + (refers == Refers::Thing ? 1 : 0);
}

// Builds the patch text and the list of expected numbers in the same step, so the two cannot drift
// apart. It keeps a reference to the program, whose tables must already be those of the chosen
// engine, because sizes and old texts are taken from them.
struct FixtureWriter {
    const Program& program;
    size_t shift;
    Fixture fixture;

    void line(const std::string& text) { fixture.text += text + "\r\n"; }

    // Picks the text for field f of the sample numbered ordinal. Flag words ignore f; only other
    // fields can get "beyond", which is replaced here by the actual number.
    std::string valueText(size_t ordinal, size_t f, bool flags, size_t beyond) const {
        // The three samples of a table get the three flag texts, whatever the shift; the shift
        // only changes which record gets which.
        if (flags) return kFlagTexts[(ordinal + shift) % std::size(kFlagTexts)];
        // With three samples and shifts 0, 1 and 2, field 0 gets entries 0, 3, 6, then 1, 4, 7,
        // then 2, 5, 0: all eight texts. The step of 3 is what makes the engines interlock;
        // another step or a fourth sample changes the coverage.
        const std::string text = kExtremeTexts[(f + shift + 3 * ordinal) % std::size(kExtremeTexts)];
        return text == "beyond" ? std::to_string(beyond) : text;
    }
    void number(const std::string& where, const char* label, const std::string& text, bool refuses,
                std::function<int32_t&(EngineTables&)> field, bool flags = false) {
        line(std::string(label) + " = " + text);
        const auto bits = std::find(std::begin(kFlagTexts), std::end(kFlagTexts), text);
        // A flag text gets its value by its position in kFlagTexts, so with flags set the text
        // must be one of that list; otherwise the index would run past kFlagValues.
        const int32_t value =
            flags ? kFlagValues[bits - std::begin(kFlagTexts)] : modParse::LeadingInt32(text);
        fixture.numbers.push_back({where + " " + label, std::move(field), value, refuses});
    }

    template <typename Record, typename Fields>
    void records(const char* block, int firstNumber, std::vector<Record> EngineTables::*table,
                 std::vector<std::string> EngineTables::*names, const Fields& fields) {
        // The same picks are made later by the tests, so the records shown in the editors are
        // those written here.
        const std::vector<size_t> picked = Samples((program.patchTables.*table).size());
        for (size_t ordinal = 0; ordinal < picked.size(); ++ordinal) {
            const size_t i = picked[ordinal];
            // The index counts from 0 while the patch counts from firstNumber: things[0] is
            // written as "Thing 1", states[0] as "Frame 0".
            const std::string header = block + std::string(" ") + std::to_string(i + firstNumber);
            // Of names, only whether it is null matters: it tells if the block header carries a
            // name in brackets. The name comes from kNames.
            line(names ? header + " (" + kNames[ordinal] + ")" : header);
            for (size_t f = 0; f < fields.size(); ++f) {
                const auto& field = fields[f];
                // A field without a label cannot be written in a patch. It still uses up its f, so
                // the fields after it keep their place in the rotation of texts.
                if (!field.label) continue;
                const bool refuses = field.refers != Refers::Nothing || field.mayBeUnset;
                size_t beyond = ReferredSize(program.patchTables, field.refers);
                // The comparison compiles for WeaponRecord alone, hence the constexpr test. For
                // the ammo type the limit is the size of the ammo table, whatever the field's
                // refers says.
                if constexpr (std::is_same_v<Record, WeaponRecord>)
                    if (field.member == &WeaponRecord::ammoType) beyond = program.patchTables.ammo.size();
                number(
                    header, field.label, valueText(ordinal, f, field.flags != FlagWord::None, beyond),
                    refuses,
                    [table, i, member = field.member](EngineTables& t) -> int32_t& {
                        // Table, index and member pointer are captured by value: the list of
                        // fields may be a temporary that is gone by the time a test calls this.
                        return (t.*table)[i].*member;
                    },
                    field.flags != FlagWord::None);
            }
            line("");
        }
    }

    void misc() {
        line("Misc 0");
        for (size_t f = 0; f < kMiscFields.size(); ++f) {
            const MiscField& field = kMiscFields[f];
            if (!field.label) continue;
            // Here f % 3 stands in for the sample's ordinal, as there is a single Misc block.
            // Field 1 starts at entry 1 + 3 = 4, so the three engines give it 65536, 2147483648
            // and &H80000000.
            const std::string text = valueText(f % 3, f, false, 65536);
            line(std::string(field.label) + " = " + text);
            // A field 8 bits wide is expected to keep the low byte alone: -1 reads back as 255,
            // and 32797, which is 0x801D, as 29. No misc number is marked as refused, so they are
            // all compared.
            const int32_t v = modParse::LeadingInt32(text);
            fixture.numbers.push_back(
                {std::string("Misc ") + field.label,
                 [member = field.member](EngineTables& t) -> int32_t& { return t.misc.*member; },
                 field.width == 8 ? (v & 0xFF) : v, false});
        }
        line("");
    }

    // Each sampled cheat as long as its room, empty, and longer than its room.
    void cheats() {
        line("Cheat 0");
        // The picks ascend, so ending the loop at the first one without a label loses no later
        // cheat that has one.
        const std::vector<size_t> picked = Samples(program.patchTables.cheats.size());
        for (size_t ordinal = 0; ordinal < picked.size() && picked[ordinal] < kCheatLabels.size();
             ++ordinal) {
            // The length is raised to at least 1 before the cast, since a negative one would turn
            // into a huge size_t.
            const size_t length =
                static_cast<size_t>(std::max<int16_t>(program.patchTables.cheats[picked[ordinal]].length, 1));
            const std::string texts[] = {Latin1Text(length), "", Latin1Text(length + 40)};
            line(std::string(kCheatLabels[picked[ordinal]]) + " = " + texts[ordinal]);
        }
        line("");
    }

    void texts() {
        const std::vector<size_t> picked = Samples(program.patchTables.strings.size());
        const std::string news[] = {Latin1Text(40), "", std::string(5000, 'L')};
        if (!program.engine.extendedMode) {
            for (size_t ordinal = 0; ordinal < picked.size(); ++ordinal) {
                // A Text block finds its string by the old text, so this must be the engine's
                // default and not the text the patch tables hold.
                const std::string& old = program.defaultTables.strings[picked[ordinal]].text;
                line("Text " + std::to_string(old.size()) + " " + std::to_string(news[ordinal].size()));
                // The old and new texts follow each other with nothing between; the two byte
                // counts in the header tell where one ends. A 19-byte text replaced by the first
                // new one has the header "Text 19 40".
                fixture.text += old + news[ordinal] + "\r\n";
            }
            line("");
            return;
        }
        line("[STRINGS]");
        // Without a table of mnemonics the count is 0 and Samples returns nothing, so the loop
        // below never touches the null pointer.
        const size_t mnemonics = program.engine.boomStrings ? program.engine.boomStrings->size() : 0;
        const std::vector<size_t> named = Samples(mnemonics);
        for (size_t ordinal = 0; ordinal < named.size(); ++ordinal)
            line(program.engine.boomStrings->keyAt(named[ordinal]) + " = " + news[ordinal]);
        line("");
        line("[PARS]");
        // Lines of two and of three numbers are mixed, with the extremes in each position.
        for (const char* par : {"par 1 1 2147483647", "par 4 9 0", "par 99 -2147483648", "par -1 -1 -1",
                                "par -2147483648 2147483647 2147483647", "par 2147483647 -2147483648 -1"})
            line(par);
        line("");
    }
};

// Must run before the patch is opened: the numbers beyond the tables are worked out from their
// sizes at this moment, and opening the patch can make them grow.
Fixture WriteFixture(const Program& program, size_t shift) {
    FixtureWriter w{program, shift, {}};
    w.line(modPatchFiles::kPatchHeader);
    w.line("Doom version = " + std::to_string(program.engine.engineVersion));
    w.line("Patch format = 6");
    w.line("");
    const FieldSet set = program.engine.fields;
    w.records("Thing", 1, &EngineTables::things, &EngineTables::thingNames,
              FieldsOf(kThingRecordFields, set));
    w.records("Frame", 0, &EngineTables::states, nullptr, FieldsOf(kStateRecordFields, set));
    w.records("Sound", 0, &EngineTables::sounds, nullptr, std::span(kSoundFields));
    w.records("Weapon", 0, &EngineTables::weapons, &EngineTables::weaponNames,
              FieldsOf(kWeaponRecordFields, set));
    w.records("Ammo", 0, &EngineTables::ammo, &EngineTables::ammoNames, std::span(kAmmoFields));
    w.misc();
    w.cheats();
    w.texts();
    // Tables that grow take the numbers past them as new entries; the new sprites and
    // sounds those name need names for the patch to be saved.
    if (program.engine.growingTables) {
        // In a sprite or sound field "beyond" stands for the table's size, so XTRA names that
        // entry and XTRB names entry 32797.
        for (const auto& [section, size] : {std::pair{"[SPRITES]", program.patchTables.spriteNames.size()},
                                            std::pair{"[SOUNDS]", program.patchTables.sounds.size()}}) {
            w.line(section);
            w.line(std::to_string(size) + " = XTRA");
            w.line("32797 = XTRB");
            w.line("");
        }
    }
    return w.fixture;
}

// What an older table file could hold where the reader refuses it: the refused numbers
// themselves, actions outside the list, a sound name of high bytes, an empty sprite name.
void SetWhatTheReaderRefuses(const Fixture& fixture, EngineTables& tables) {
    // Writes straight into the tables, past the reader's checks. Entries that were not refused are
    // left alone, as they already hold what the patch said.
    for (const NumberEntry& n : fixture.numbers)
        if (n.readerRefuses) n.field(tables) = n.value;
    const std::vector<size_t> states = Samples(tables.stateActions.size());
    const int32_t actions[] = {-1, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()};
    for (size_t k = 0; k < states.size(); ++k) tables.stateActions[states[k]] = actions[k];
    tables.soundNames.back() = "\xE9\xE8\xFF\xC0\xC1\xC2";
    tables.spriteNames[tables.spriteNames.size() / 2].clear();
}

class ExtremeValues : public ::testing::TestWithParam<EngineCase> {
protected:
    // A new patch comes first because it loads the engine's tables, which the fixture is measured
    // against; only then can the text be written and opened.
    void SetUp() override {
        const std::string freedoom = kFreedoomFolder + "freedoom2.wad";
        StartWithNewPatch(
            world, GetParam().row,
            {fileio::FileExists(freedoom) ? freedoom + ";Freedoom" : world.iwadPath + ";Test IWAD"});
        // A failed ASSERT inside a helper ends the helper only, so the failure has to be looked
        // for here before the tables are used.
        if (HasFatalFailure()) return;
        fixture = WriteFixture(world.program(), GetParam().shift);
        const std::string path = world.writePatch(GetParam().file, fixture.text);
        OpenPatch(world, path, GetParam().row);
        // The numbers beyond the tables are passed over.
        EXPECT_TRUE(world.passedOverReported());
        ASSERT_TRUE(world.ui.allUsed());
        // Opening must leave Save disabled, or the later check that looking changes nothing would
        // prove nothing.
        ASSERT_FALSE(SaveEnabled(world));
    }

    // Every number reaches the tables but those the reader passes over.
    void expectTheNumbersRead() {
        EngineTables& read = world.program().patchTables;
        for (const NumberEntry& n : fixture.numbers)
            if (!n.readerRefuses) {
                EXPECT_EQ(n.value, n.field(read)) << n.where;
            }
    }

    void showEditors() {
        // A disabled button means the engine has no such editor. That editor stays hidden, and the
        // tests pass over it by its visibility.
        for (int n = 1; n <= 9; ++n) {
            const std::string button = "tlbEditors" + std::to_string(n);
            if (world.main().findChild<QAction*>(button.c_str())->isEnabled()) world.trigger(button.c_str());
        }
        // Widgets get the keyboard focus only in an active window, and the checks on boxes depend
        // on which of them has it.
        world.main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&world.main()));
    }

    ShellWorld world{true};
    Fixture fixture;
};

// Chooses a row in either a combo box or an item view; the named control must be one of the two. A
// missing control or row ends this helper with a failure, but the calling test goes on.
void SelectRow(QWidget* editor, const char* name, size_t row) {
    QWidget* control = Find<QWidget>(editor, name);
    ASSERT_NE(nullptr, control);
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        ChooseRow(combo, static_cast<int>(row));
        return;
    }
    auto* list = qobject_cast<QAbstractItemView*>(control);
    const QModelIndex index = list->model()->index(static_cast<int>(row), 0);
    ASSERT_TRUE(index.isValid()) << name << " row " << row;
    list->setFocus();
    // Sets the current index and selects the whole row in one call, so code that asks for the
    // current row and code that asks for the selection agree.
    list->selectionModel()->setCurrentIndex(index,
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->scrollTo(index);
}

// A number longer than its box shows its sign and leading digits: every box the user
// is not typing in shows the start of its text.
void ExpectTheBoxesShowTheirStart(QWidget* editor) {
    for (QLineEdit* box : editor->findChildren<QLineEdit*>()) {
        if (!box->isVisible() || box->hasFocus()) continue;
        EXPECT_EQ(0, box->cursorPosition())
            << box->objectName().toStdString() << " " << box->text().toStdString();
    }
}

// Every name label of the editor clicked (a jump to the state or sound editor) and
// double-clicked (a sound played).
void ClickTheNames(QWidget* editor) {
    // The clicks can move the selection in the state and sound editors, so a caller that still
    // needs its row there must select it again afterwards.
    for (NameLabel* label : editor->findChildren<NameLabel*>()) {
        if (!label->isVisible()) continue;
        QTest::mouseClick(label, Qt::LeftButton);
        QTest::mouseDClick(label, Qt::LeftButton);
    }
}

// The values in which `tables` differ from the program's default tables, one a line.
std::vector<std::string> Listing(Program& program, const EngineTables& tables) {
    // PatchDifferences looks at the program's own patch tables, so the given ones are swapped in
    // for the call and swapped out after it. Working on a copy leaves the caller's tables as they
    // were.
    EngineTables held = tables;
    std::swap(held, program.patchTables);
    std::vector<std::string> lines = modPatchFiles::PatchDifferences(program);
    std::swap(held, program.patchTables);
    return lines;
}

void CancelDialog(QDialog* dialog) {
    dialog->findChild<QPushButton*>("cmdCancel")->click();
}

TEST_P(ExtremeValues, LookingAtEveryExtremeRecordChangesNothing) {
    // Has to come before the next step, which overwrites the refused fields with the numbers they
    // are not expected to hold.
    expectTheNumbersRead();
    SetWhatTheReaderRefuses(fixture, world.program().patchTables);
    world.app->RefreshStaticData();
    // A copy taken after the tables were altered and the static data refreshed; the end of the
    // test compares with it, so a value that an editor clamps or rewrites merely by showing it is
    // caught.
    const EngineTables shown = world.program().patchTables;
    const PatchValues values = world.program().patch;
    ASSERT_NO_FATAL_FAILURE(showEditors());
    const EngineTables& tables = shown;
    auto* app = world.app.get();

    WalkRows(app->thingEditor(), "cmbThingNames");
    for (const size_t i : Samples(tables.things.size())) {
        SCOPED_TRACE("thing " + std::to_string(i + 1));
        SelectRow(app->thingEditor(), "cmbThingNames", i);
        ExpectTheBoxesShowTheirStart(app->thingEditor());
        TabThrough(app->thingEditor());
        WalkRows(app->thingEditor(), "trvFlags");
        ClickTheNames(app->thingEditor());
    }

    frmEditStates& states = *app->stateEditor();
    // The jumps from the thing editor left the list showing one thing's states.
    Find<QRadioButton>(&states, "optFilterDisabled")->click();
    WalkRows(&states, "lvwStates");
    bool walked = false;
    for (const size_t i : Samples(tables.states.size())) {
        SCOPED_TRACE("state " + std::to_string(i));
        SelectRow(&states, "lvwStates", i);
        ExpectTheBoxesShowTheirStart(&states);
        TabThrough(&states);
        ClickTheNames(&states);
        // Tabbing and clicking names may have led to another state; the selectors must open for
        // this one.
        SelectRow(&states, "lvwStates", i);
        if (!Find<QPushButton>(&states, "cmdSpriteBrowse")->isEnabled()) continue; // the null state
        // The flag is true for the first state that gets here and false for the later ones.
        OpenAndCancelTheSelectors(world, !walked);
        walked = true;
    }

    WalkRows(app->soundEditor(), "lvwSounds");
    for (const size_t i : Samples(tables.sounds.size())) {
        SCOPED_TRACE("sound " + std::to_string(i));
        SelectRow(app->soundEditor(), "lvwSounds", i);
        TabThrough(app->soundEditor());
        SelectRow(app->soundEditor(), "lvwSounds", i);
        if (i == 0) continue; // sound 0 has no properties
        // The answer is registered before the key press, because the dialog opens during it and
        // has to be closed from within.
        world.modals.on<frmPropSound>(CancelDialog);
        QTest::keyClick(Find<QWidget>(app->soundEditor(), "lvwSounds"), Qt::Key_Return);
        EXPECT_TRUE(world.modals.done());
    }

    WalkRows(app->stringEditor(), "lvwStrings");
    for (const size_t i : Samples(tables.strings.size())) {
        SCOPED_TRACE("string " + std::to_string(i));
        SelectRow(app->stringEditor(), "lvwStrings", i);
        TabThrough(app->stringEditor());
        SelectRow(app->stringEditor(), "lvwStrings", i);
        world.modals.on<frmPropString>(CancelDialog);
        QTest::keyClick(Find<QWidget>(app->stringEditor(), "lvwStrings"), Qt::Key_Return);
        EXPECT_TRUE(world.modals.done());
    }

    for (const auto& [editor, list, size] :
         {std::tuple<QWidget*, const char*, size_t>{app->weaponEditor(), "lstWeapons", tables.weapons.size()},
          std::tuple<QWidget*, const char*, size_t>{app->ammoEditor(), "lstAmmo", tables.ammo.size()},
          std::tuple<QWidget*, const char*, size_t>{app->parEditor(), "lvwPars",
                                                    static_cast<size_t>(values.parCount)}}) {
        // An engine without par times leaves that editor hidden; its list is then not walked.
        if (!editor->isVisible()) continue;
        WalkRows(editor, list);
        for (const size_t i : Samples(size)) {
            SCOPED_TRACE(std::string(list) + " row " + std::to_string(i));
            SelectRow(editor, list, i);
            ExpectTheBoxesShowTheirStart(editor);
            TabThrough(editor);
            ClickTheNames(editor);
        }
    }
    TabThrough(app->cheatEditor());
    TabThrough(app->miscEditor());

    EXPECT_FALSE(SaveEnabled(world));
    EXPECT_TRUE(shown == world.program().patchTables);
    EXPECT_EQ(values.parCount, world.program().patch.parCount);
    EXPECT_EQ(values.parTimes, world.program().patch.parTimes);
}

// One edit per editor, each on the middle record, through the editor's own controls.
TEST_P(ExtremeValues, OneEditPerEditorSavesThatEditAndEveryExtremeAsItWasRead) {
    ASSERT_NO_FATAL_FAILURE(showEditors());
    auto* app = world.app.get();
    // Each edit below is made twice, through the controls and by hand in this copy, and the two
    // must end up equal. The refused values are not forced in here, since the saved patch is read
    // again by the same reader.
    EngineTables expected = world.program().patchTables;
    std::vector<ParRecord> expectedPars = world.program().patch.parTimes;
    // The same index as the second pick of Samples, so the record edited is one that the fixture
    // filled with extremes.
    const auto middle = [](size_t size) { return size / 2; };

    const size_t thing = middle(expected.things.size());
    SelectRow(app->thingEditor(), "cmbThingNames", thing);
    TypeInto(Find<QLineEdit>(app->thingEditor(), "txtHitPoints"), "123");
    expected.things[thing].hitPoints = 123;

    frmEditStates& states = *app->stateEditor();
    Find<QRadioButton>(&states, "optFilterDisabled")->click();
    const size_t state = middle(expected.states.size());
    SelectRow(&states, "lvwStates", state);
    TypeInto(Find<QLineEdit>(&states, "txtDuration"), "7");
    expected.states[state].duration = 7;

    const size_t sound = middle(expected.sounds.size());
    SelectRow(app->soundEditor(), "lvwSounds", sound);
    world.modals.on<frmPropSound>([](frmPropSound* d) {
        // End takes the scroll bar to its maximum, which is the 127 expected below; the number the
        // patch gave is replaced.
        QTest::keyClick(d->findChild<QScrollBar*>("scrlPriority"), Qt::Key_End);
        d->findChild<QPushButton*>("cmdAccept")->click();
    });
    QTest::keyClick(Find<QWidget>(app->soundEditor(), "lvwSounds"), Qt::Key_Return);
    EXPECT_TRUE(world.modals.done());
    expected.sounds[sound].priority = 127;

    const size_t text = middle(expected.strings.size());
    SelectRow(app->stringEditor(), "lvwStrings", text);
    world.modals.on<frmPropString>([](frmPropString* d) {
        auto* box = d->findChild<QPlainTextEdit*>("txtNewString");
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, "Edited");
        d->findChild<QPushButton*>("cmdAccept")->click();
    });
    QTest::keyClick(Find<QWidget>(app->stringEditor(), "lvwStrings"), Qt::Key_Return);
    EXPECT_TRUE(world.modals.done());
    // Kept before the edit overwrites it, because it is needed again after the patch is reopened.
    const int32_t readLength = expected.strings[text].length;
    expected.strings[text].text = "Edited";
    expected.strings[text].length = 6;

    const size_t weapon = middle(expected.weapons.size());
    SelectRow(app->weaponEditor(), "lstWeapons", weapon);
    ChooseRow(Find<QComboBox>(app->weaponEditor(), "cmbAmmoType"), 0);
    expected.weapons[weapon].ammoType = 0;

    const size_t ammo = middle(expected.ammo.size());
    SelectRow(app->ammoEditor(), "lstAmmo", ammo);
    TypeInto(Find<QLineEdit>(app->ammoEditor(), "txtMaxAmmo"), "250");
    expected.ammo[ammo].maxAmmo = 250;

    TypeInto(Find<QLineEdit>(app->cheatEditor(), "txtGodMode"), "abc");
    // The cheats table follows the order of kCheatLabels, so the label's position is also the
    // index of the record.
    const auto godMode = std::find(kCheatLabels.begin(), kCheatLabels.end(), std::string_view("God mode"));
    expected.cheats[static_cast<size_t>(godMode - kCheatLabels.begin())].text = "abc";

    TypeInto(Find<QLineEdit>(app->miscEditor(), "txtIH"), "150");
    expected.misc.initialHealth = 150;

    // The editor is visible only for an engine that has par times, and the row edited is the
    // middle of the pars in use.
    if (app->parEditor()->isVisible()) {
        const size_t par = middle(static_cast<size_t>(world.program().patch.parCount));
        SelectRow(app->parEditor(), "lvwPars", par);
        TypeInto(Find<QLineEdit>(app->parEditor(), "txtTime"), "300");
        expectedPars[par].seconds = 300;
    }

    // The lists of differences are compared first because a mismatch there names the values; the
    // whole-table comparison after it also covers what the listing leaves out.
    EXPECT_EQ(Listing(world.program(), expected), modPatchFiles::PatchDifferences(world.program()));
    EXPECT_TRUE(expected == world.program().patchTables);
    EXPECT_EQ(expectedPars, world.program().patch.parTimes);
    // The engine's own file name is kept behind the prefix, so the extension stays .deh or .bex
    // and the fixture is not overwritten.
    const std::string saved = (world.dir.path() / (std::string("saved-") + GetParam().file)).string();
    SaveAs(world, saved);
    // The lines passed over are saved as they were, and passed over again.
    OpenPatch(world, saved, GetParam().row);
    EXPECT_TRUE(world.passedOverReported());
    EXPECT_TRUE(world.ui.allUsed());
    // An extended patch's [STRINGS] entry carries no length; the read leaves the old one.
    if (world.program().engine.extendedMode) expected.strings[text].length = readLength;
    EXPECT_EQ(Listing(world.program(), expected), modPatchFiles::PatchDifferences(world.program()));
    EXPECT_TRUE(expected == world.program().patchTables);
    EXPECT_EQ(expectedPars, world.program().patch.parTimes);
}

// The shifts 0, 1 and 2 belong together: they spread the extreme texts over the engines, so
// dropping a case also drops values from fields. The last argument names the tests, and GoogleTest
// accepts only unique names of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engines, ExtremeValues,
                         ::testing::Values(EngineCase{"Doom19", kDoomRow, "extremes.deh", 0},
                                           EngineCase{"Boom202", kBoomRow, "extremes.bex", 1},
                                           EngineCase{"Mbf21", kMbf21Row, "extremes21.bex", 2}),
                         [](const ::testing::TestParamInfo<EngineCase>& info) { return info.param.name; });

} // namespace
