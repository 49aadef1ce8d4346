// The miscellaneous editor inside the running program, driven through its own controls.
#include "EditorTesting.h"

#include "editors/frmEditMisc.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <functional>

namespace {

frmEditMisc& Editor(ShellWorld& world) {
    frmEditMisc* editor = world.app->miscEditor();
    EXPECT_NE(nullptr, editor);
    return *editor;
}
QLineEdit* Field(ShellWorld& world, const char* name) {
    return Find<QLineEdit>(&Editor(world), name);
}
std::string Shown(ShellWorld& world, const char* name) {
    return Field(world, name)->text().toStdString();
}
QCheckBox* Infight(ShellWorld& world) {
    return Find<QCheckBox>(&Editor(world), "chkMonstersInfight");
}
// Gives a reference to the live record, not a snapshot. A test that wants to compare with an
// earlier state has to copy it first.
const MiscRecord& PatchMisc(ShellWorld& world) {
    return world.program().patchTables.misc;
}
// The answer is registered before the click, because the click runs the button's handler at once
// and the question comes up inside it.
void ClickRestoreAll(ShellWorld& world, Answer answer) {
    world.ui.expectMessage("Are you sure you want to restore ALL miscellaneous values?", Icon::Question,
                           Buttons::YesNo, answer);
    Find<QPushButton>(&Editor(world), "cmdRestoreAll")->click();
}

TEST(MiscEditor, ControlsByNameKindAndText) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    frmEditMisc& editor = Editor(world);
    EXPECT_EQ("frmEditMisc", editor.objectName().toStdString());
    EXPECT_EQ("Miscellaneous editor", editor.windowTitle().toStdString());

    const std::vector<std::pair<const char*, const char*>> fields = {
        {"txtIH", "Initial health"},          {"txtIB", "Initial bullets"},
        {"txtMaxH", "Max. health"},           {"txtMaxA", "Max. armor"},
        {"txtGreenAC", "Green armor class"},  {"txtBlueAC", "Blue armor class"},
        {"txtMaxSP", "Max. soulsphere"},      {"txtSPHealth", "Soulsphere health"},
        {"txtMegaH", "Megasphere health"},    {"txtGMHealth", "God mode health"},
        {"txtIDFAArmor", "IDFA armor"},       {"txtIDFAClass", "IDFA armor class"},
        {"txtIDKFAArmor", "IDKFA armor"},     {"txtIDKFAClass", "IDKFA armor class"},
        {"txtBFGShot", "BFG cells per shot"},
    };
    const QList<QLabel*> labels = editor.findChildren<QLabel*>();
    // Each caption is found through the label's buddy, the field it is tied to, and not by
    // position. The two ASSERTs guard the uses of front() and *named after them, and the first
    // also rejects a second field of the same name.
    for (const auto& [name, label] : fields) {
        const QList<QLineEdit*> found = editor.findChildren<QLineEdit*>(name);
        ASSERT_EQ(1, found.size()) << name;
        const auto named = std::find_if(labels.begin(), labels.end(),
                                        [&](QLabel* l) { return l->buddy() == found.front(); });
        ASSERT_NE(labels.end(), named) << name;
        EXPECT_EQ(label, (*named)->text().toStdString());
    }
    EXPECT_EQ("Monsters infight", Infight(world)->text().toStdString());
    auto* restore = Find<QPushButton>(&editor, "cmdRestoreAll");
    EXPECT_EQ("&Restore all", restore->text().toStdString());
    EXPECT_EQ("Restore all values", restore->toolTip().toStdString());

    // The engine's own values.
    const MiscRecord& misc = PatchMisc(world);
    EXPECT_EQ(std::to_string(misc.initialHealth), Shown(world, "txtIH"));
    EXPECT_EQ("200", Shown(world, "txtMaxSP"));
    EXPECT_EQ("40", Shown(world, "txtBFGShot"));
    // 202 is the engine's value for no infighting, and the box shows it as cleared. Ticking the
    // box stores 221.
    EXPECT_EQ(202, misc.monstersInfight);
    EXPECT_FALSE(Infight(world)->isChecked());
}

// Each edit is made in a fresh patch, saved, and the saved patch opened again.
TEST(MiscEditor, EditsAreClampedAndSavedAsTheirMiscLine) {
    // One edit and its four results: what the field shows afterwards, how the record differs from
    // the defaults, and the only line expected in the saved Misc block. The stored function is
    // applied to a copy of the default record.
    struct Case {
        const char* control;
        QString typed; // a check box is clicked instead
        std::string shown;
        std::function<void(MiscRecord&)> stored;
        std::string line; // of the Misc block
    };
    // Some values live in two or three fields that must change together, such as maxHealth and
    // maxHealth2, but are saved as one line. Numbers are brought into range or rounded: 99999
    // becomes 9999, -5 becomes 0 and 3.5 becomes 4. The BFG value is shown as a signed byte but
    // stored as 0 to 255, so -1 is kept as 255 and 500 stops at 127.
    const std::vector<Case> cases = {
        {"txtMaxH", "99999", "9999", [](MiscRecord& m) { m.maxHealth = m.maxHealth2 = 9999; },
         "Max Health = 9999"},
        {"txtMaxA", "150", "150", [](MiscRecord& m) { m.maxArmor = m.maxArmor2 = 150; }, "Max Armor = 150"},
        {"txtMaxSP", "300", "300", [](MiscRecord& m) { m.maxSoulsphere = m.maxSoulsphere2 = 300; },
         "Max Soulsphere = 300"},
        {"txtGMHealth", "666", "666", [](MiscRecord& m) { m.godModeHealth = m.godModeHealth2 = 666; },
         "God Mode Health = 666"},
        {"txtIH", "-5", "0", [](MiscRecord& m) { m.initialHealth = 0; }, "Initial Health = 0"},
        {"txtSPHealth", "300", "255", [](MiscRecord& m) { m.soulsphereHealth = 255; },
         "Soulsphere Health = 255"},
        {"txtIDKFAClass", "3.5", "4", [](MiscRecord& m) { m.idkfaArmorClass = 4; }, "IDKFA Armor Class = 4"},
        {"txtBFGShot", "-1", "-1",
         [](MiscRecord& m) { m.bfgCellsPerShot = m.bfgCellsPerShot2 = m.bfgCellsPerShot3 = 255; },
         "BFG Cells/Shot = 255"},
        {"txtBFGShot", "500", "127",
         [](MiscRecord& m) { m.bfgCellsPerShot = m.bfgCellsPerShot2 = m.bfgCellsPerShot3 = 127; },
         "BFG Cells/Shot = 127"},
        {"chkMonstersInfight", "", "", [](MiscRecord& m) { m.monstersInfight = 221; },
         "Monsters Infight = 221"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " <- " + c.typed.toStdString());
        ShellWorld world(true);
        StartWithNewPatch(world, kDoomRow);
        const bool box = std::string(c.control) == "chkMonstersInfight";
        if (box) {
            QTest::mouseClick(Infight(world), Qt::LeftButton);
        } else {
            TypeInto(Field(world, c.control), c.typed);
            EXPECT_EQ(c.shown, Shown(world, c.control));
        }
        // Starting from the defaults and changing only the edited fields lets one comparison of
        // whole records also catch an edit that spills into other values.
        MiscRecord expected = world.program().defaultTables.misc;
        c.stored(expected);
        EXPECT_TRUE(expected == PatchMisc(world));
        EXPECT_TRUE(SaveEnabled(world));

        const std::string path = world.dir.file("misc.deh");
        // The block must match in full, so a second line for an untouched value would fail the
        // test as well.
        EXPECT_EQ("Misc 0\r\n" + c.line + "\r\n", BlockOf(SaveAs(world, path), "Misc 0"));
        // Reading the one saved line has to fill all the fields that share the value again, which
        // the comparison of the whole record checks.
        OpenPatch(world, path, kDoomRow);
        EXPECT_TRUE(expected == PatchMisc(world));
        if (box) {
            EXPECT_TRUE(Infight(world)->isChecked());
        } else {
            EXPECT_EQ(c.shown, Shown(world, c.control));
        }
    }
}

TEST(MiscEditor, AnOpenedPatchShowsItsValuesAndIsSavedAsItWasRead) {
    ShellWorld world(true);
    world.writeSettings({world.iwadPath + ";Test IWAD"});
    ASSERT_TRUE(world.start());
    const std::string misc = "Misc 0\r\n"
                             "Max Health = 150\r\n"
                             "BFG Cells/Shot = 200\r\n"
                             "Monsters Infight = 0\r\n";
    const std::string path = world.writePatch(
        "values.deh", "Patch File for DeHackEd v3.0\r\nDoom version = 21\r\nPatch format = 6\r\n\r\n" + misc);
    OpenPatch(world, path, kDoomRow);
    EXPECT_EQ("150", Shown(world, "txtMaxH"));
    // The file's 200 is above 127, so as a signed byte it is shown as 200 - 256 = -56.
    EXPECT_EQ("-56", Shown(world, "txtBFGShot"));
    EXPECT_TRUE(Infight(world)->isChecked()); // anything but 202
    EXPECT_FALSE(SaveEnabled(world));

    const std::string saved = SaveAs(world, world.dir.file("resaved.deh"));
    // Displaying the values must not normalise them: 200 is not written back as -56, and the 0 for
    // infighting does not become 221.
    EXPECT_EQ(misc, BlockOf(saved, "Misc 0"));
    EXPECT_EQ("", BlockOf(saved, "Cheat 0"));

    // Clearing and ticking the box by hand stores the engine's two values.
    QTest::mouseClick(Infight(world), Qt::LeftButton);
    EXPECT_EQ(202, PatchMisc(world).monstersInfight);
    EXPECT_TRUE(SaveEnabled(world));
    QTest::mouseClick(Infight(world), Qt::LeftButton);
    EXPECT_EQ(221, PatchMisc(world).monstersInfight);
    // A refill shows every value again and marks nothing.
    world.program().patch.patchChanged = false;
    world.app->RefreshStaticData();
    EXPECT_TRUE(Infight(world)->isChecked());
    EXPECT_EQ(221, PatchMisc(world).monstersInfight);
    EXPECT_FALSE(SaveEnabled(world));
}

TEST(MiscEditor, RestoreAllAsksAndPutsBackTheWholeRecord) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    // Nothing has been edited yet, but a confirmed restore still marks the patch as changed.
    ClickRestoreAll(world, Answer::Yes);
    EXPECT_TRUE(SaveEnabled(world));

    world.program().patch.patchChanged = false;
    // Created after the first restore, so that one is not among the stores counted at the end.
    HeardStores heard(world.app->editorLinks(), PatchTable::Misc);
    TypeInto(Field(world, "txtMaxH"), "50");
    TypeInto(Field(world, "txtBFGShot"), "-2");
    QTest::mouseClick(Infight(world), Qt::LeftButton);
    // A copy, since PatchMisc returns the live record and comparing that with itself would prove
    // nothing.
    const MiscRecord edited = PatchMisc(world);
    ClickRestoreAll(world, Answer::No);
    EXPECT_TRUE(edited == PatchMisc(world));
    EXPECT_EQ("50", Shown(world, "txtMaxH"));

    ClickRestoreAll(world, Answer::Yes);
    EXPECT_TRUE(world.program().defaultTables.misc == PatchMisc(world));
    EXPECT_EQ("200", Shown(world, "txtMaxH"));
    EXPECT_EQ("40", Shown(world, "txtBFGShot"));
    EXPECT_FALSE(Infight(world)->isChecked());
    EXPECT_TRUE(SaveEnabled(world));
    // The fields store at every key press, so "50" gives two stores and "-2" two more, the lone
    // minus sign included. The box and the confirmed restore add one each, which makes six, and
    // the refused restore adds none. The index is 0 each time because there is only one Misc
    // record.
    EXPECT_EQ((std::vector<int32_t>{0, 0, 0, 0, 0, 0}), heard.indexes); // 5, 50, -, -2, the box, restore
}

} // namespace
