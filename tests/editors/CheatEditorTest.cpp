// The cheat editor inside the running program, driven through its own controls.
#include "EditorTesting.h"

#include "editors/frmEditCheats.h"
#include "support/LogLines.h"

#include <QLabel>
#include <QPushButton>

namespace {

frmEditCheats& Editor(ShellWorld& world) {
    frmEditCheats* editor = world.app->cheatEditor();
    EXPECT_NE(nullptr, editor);
    return *editor;
}
QLineEdit* Field(ShellWorld& world, const char* name) {
    return Find<QLineEdit>(&Editor(world), name);
}
std::string Shown(ShellWorld& world, const char* name) {
    return Field(world, name)->text().toStdString();
}
std::string Latin1Shown(ShellWorld& world, const char* name) {
    const QByteArray bytes = Field(world, name)->text().toLatin1();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}
const std::string& PatchCheat(ShellWorld& world, int i) {
    return world.program().patchTables.cheats[static_cast<size_t>(i)].text;
}
void ClickRestoreAll(ShellWorld& world, Answer answer) {
    world.ui.expectMessage("Are you sure you want to restore ALL cheat strings?", Icon::Question,
                           Buttons::YesNo, answer);
    Find<QPushButton>(&Editor(world), "cmdRestoreAll")->click();
}

constexpr int kChangeMusic = 0, kGodMode = 2, kAmmo = 4, kNoClip2 = 6;

TEST(CheatEditor, ControlsByNameKindAndText) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    frmEditCheats& editor = Editor(world);
    EXPECT_EQ("frmEditCheats", editor.objectName().toStdString());
    EXPECT_EQ("Cheat editor", editor.windowTitle().toStdString());

    const std::vector<std::pair<const char*, const char*>> fields = {
        {"txtChangeMus", "Change music"},
        {"txtChainsaw", "Chainsaw"},
        {"txtGodMode", "God mode"},
        {"txtAmmokeys", "Ammo and keys"},
        {"txtAmmo", "Ammo"},
        {"txtNoClip1", "No clipping 1"},
        {"txtNoClip2", "No clipping 2"},
        {"txtInvinc", "Invincibility"},
        {"txtBerserk", "Berserk"},
        {"txtInvis", "Invisibility"},
        {"txtRadSuit", "Radiation suit"},
        {"txtAutomap", "Auto-map"},
        {"txtGoggles", "Lite-Amp goggles"},
        {"txtBehold", "BEHOLD menu"},
        {"txtWarp", "Level warp"},
        {"txtPosition", "Player position"},
        {"txtMap", "Map cheat"},
    };
    const QList<QLabel*> labels = editor.findChildren<QLabel*>();
    const std::vector<std::string> defaults = {
        "idmus",     "idchoppers", "iddqd",     "idkfa",     "idfa",      "idspispopd",
        "idclip",    "idbeholdv",  "idbeholds", "idbeholdi", "idbeholdr", "idbeholda",
        "idbeholdl", "idbehold",   "idclev",    "idmypos",   "iddt"};
    for (size_t i = 0; i < fields.size(); ++i) {
        const auto [name, label] = fields[i];
        const QList<QLineEdit*> found = editor.findChildren<QLineEdit*>(name);
        ASSERT_EQ(1, found.size()) << name;
        const auto named = std::find_if(labels.begin(), labels.end(),
                                        [&](QLabel* l) { return l->buddy() == found.front(); });
        ASSERT_NE(labels.end(), named) << name;
        EXPECT_EQ(label, (*named)->text().toStdString());
        // Field i shows cheat i of the patch tables.
        EXPECT_EQ(defaults[i], found.front()->text().toStdString()) << name;
    }
    auto* restore = Find<QPushButton>(&editor, "cmdRestoreAll");
    EXPECT_EQ("&Restore all", restore->text().toStdString());
    EXPECT_EQ("Restore all cheats", restore->toolTip().toStdString());

    const std::vector<std::string> log = LoggedLines(world.settingsFolder + "zembrak3.log");
    const auto things = std::find(log.begin(), log.end(), "  Loaded frmEditThings");
    EXPECT_NE(log.end(), std::find(things, log.end(), "  Loaded frmEditCheats"));
}

// Each edit is typed into a fresh patch, saved, and the saved patch opened again.
TEST(CheatEditor, TypedCodesAreSavedAsEnginesReadThem) {
    struct Case {
        int engine;
        const char* field;
        QString typed;
        std::string shown; // after the edit ends
        std::string line;  // of the Cheat block
    };
    const std::vector<Case> cases = {
        {kDoomRow, "txtGodMode", "abc", "abc", "God mode = abc\xff\xff"},
        // Room for five characters: the sixth and seventh are refused.
        {kDoomRow, "txtGodMode", "abcdefg", "abcde", "God mode = abcde"},
        // A blank at either end would not survive reading the patch.
        {kDoomRow, "txtAmmo", " a b ", "a b", "Ammo = a b\xff"},
        // Byte 255 would read back as a blank: refused; other bytes are kept.
        {kDoomRow, "txtNoClip2", QString::fromLatin1("id\xff\xe9x"), "id\xe9x",
         "No Clipping 2 = id\xe9x\xff\xff"},
        {kBoomRow, "txtGodMode", "iddqdplus", "iddqdplus", "God mode = iddqdplus"},
        {kBoomRow, "txtChangeMus", "", "", "Change music = \xff\xff\xff\xff\xff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.typed.toStdString());
        ShellWorld world(true);
        StartWithNewPatch(world, c.engine);
        ASSERT_FALSE(SaveEnabled(world));
        QLineEdit* field = Field(world, c.field);
        TypeInto(field, c.typed);
        QTest::keyClick(field, Qt::Key_Return); // the edit ends
        EXPECT_EQ(c.shown, Latin1Shown(world, c.field));
        EXPECT_TRUE(SaveEnabled(world));

        const std::string path = world.dir.file(c.engine == kBoomRow ? "cheat.bex" : "cheat.deh");
        EXPECT_EQ("Cheat 0\r\n" + c.line + "\r\n", BlockOf(SaveAs(world, path), "Cheat 0"));
        OpenPatch(world, path, c.engine);
        EXPECT_EQ(c.shown, Latin1Shown(world, c.field));
        EXPECT_FALSE(SaveEnabled(world));
    }
}

TEST(CheatEditor, CodesLongerThanTheirRoomAreKeptAndMayOnlyShrink) {
    ShellWorld world(true);
    world.writeSettings({world.iwadPath + ";Test IWAD"});
    ASSERT_TRUE(world.start());
    const std::string original = kCorpusFolder + "dsda_chex.deh";
    OpenPatch(world, original, kDoomRow);
    EXPECT_FALSE(SaveEnabled(world));
    // God mode has room for 5 characters, Chainsaw for 10.
    EXPECT_EQ("davidbrus", Shown(world, "txtGodMode"));
    EXPECT_EQ("joelkoenigs", Shown(world, "txtChainsaw"));
    EXPECT_EQ("charlesjacobi", Shown(world, "txtNoClip1"));

    // Saved unchanged, every code is written as it was read.
    const std::string before = BlockOf(ReadAll(original), "Cheat 0");
    const std::string saved = BlockOf(SaveAs(world, world.dir.file("chex.deh")), "Cheat 0");
    for (const char* line : {"God mode = davidbrus\r\n", "Chainsaw = joelkoenigs\r\n",
                             "No Clipping 1 = charlesjacobi\r\n", "Map cheat = sherrill\r\n"}) {
        EXPECT_NE(std::string::npos, before.find(line)) << line;
        EXPECT_NE(std::string::npos, saved.find(line)) << line;
    }

    QLineEdit* god = Field(world, "txtGodMode");
    god->setCursorPosition(static_cast<int>(god->text().size()));
    QTest::keyClicks(god, "x");
    EXPECT_EQ("davidbrus", Shown(world, "txtGodMode"));
    EXPECT_FALSE(SaveEnabled(world));
    QTest::keyClick(god, Qt::Key_Backspace);
    EXPECT_EQ("davidbru", PatchCheat(world, kGodMode));
    EXPECT_TRUE(SaveEnabled(world));
    QTest::keyClicks(god, "s");
    EXPECT_EQ("davidbru", Shown(world, "txtGodMode"));
    // Typed over, the code is held to its room again.
    TypeInto(god, "abcdefgh");
    EXPECT_EQ("abcde", PatchCheat(world, kGodMode));
    // A paste keeps what fits; one with nothing a patch line can carry changes nothing.
    TypeInto(god, "ab");
    god->insert(QString::fromUtf8("\xe2\x82\xac\n"));
    EXPECT_EQ("ab", Shown(world, "txtGodMode"));
    god->insert("cd\tefgh");
    EXPECT_EQ("abcde", Shown(world, "txtGodMode"));
    EXPECT_EQ("abcde", PatchCheat(world, kGodMode));
}

TEST(CheatEditor, FieldsFollowTheEnginesCheatTable) {
    ShellWorld world; // its classic engine has one cheat, iddqd with room for 5
    StartWithNewPatch(world, 0);
    frmEditCheats& editor = Editor(world);
    EXPECT_TRUE(Field(world, "txtChangeMus")->isEnabled());
    EXPECT_EQ("iddqd", Shown(world, "txtChangeMus"));
    for (size_t i = 1; i < frmEditCheats::kCheatFields.size(); ++i) {
        QLineEdit* field = Field(world, frmEditCheats::kCheatFields[i].name);
        EXPECT_FALSE(field->isEnabled()) << field->objectName().toStdString();
        EXPECT_EQ("", field->text().toStdString());
    }

    TypeInto(Field(world, "txtChangeMus"), "abcdefgh");
    EXPECT_EQ("abcde", PatchCheat(world, kChangeMusic));
    // A cheat whose length is unknown has no limit; a refill keeps the code as it is.
    for (const int16_t length : {0, -1}) {
        world.program().patchTables.cheats[0].length = length;
        editor.fillStaticData();
        TypeInto(Field(world, "txtChangeMus"), "abcdefghijkl");
        EXPECT_EQ("abcdefghijkl", PatchCheat(world, kChangeMusic)) << length;
    }
    world.program().patchTables.cheats[0].length = 5;
    world.program().patch.patchChanged = false;
    editor.fillStaticData();
    EXPECT_EQ("abcdefghijkl", Shown(world, "txtChangeMus"));
    EXPECT_FALSE(SaveEnabled(world));

    // The extended engine's codes may grow.
    world.answerNewFile(1, 0);
    world.trigger("FileNew");
    TypeInto(Field(world, "txtChangeMus"), "abcdefgh");
    EXPECT_EQ("abcdefgh", PatchCheat(world, kChangeMusic));
}

TEST(CheatEditor, RestoreAllAsksAndPutsBackEveryDefaultCode) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    // Even with nothing to put back, Yes marks the patch as changed.
    ClickRestoreAll(world, Answer::Yes);
    EXPECT_TRUE(SaveEnabled(world));

    world.program().patch.patchChanged = false;
    HeardStores heard(world.app->editorLinks(), PatchTable::Cheats);
    TypeInto(Field(world, "txtGodMode"), "god");
    TypeInto(Field(world, "txtAmmo"), "fa");
    ClickRestoreAll(world, Answer::No);
    EXPECT_EQ("god", PatchCheat(world, kGodMode));
    EXPECT_EQ("fa", Shown(world, "txtAmmo"));

    ClickRestoreAll(world, Answer::Yes);
    EXPECT_TRUE(world.program().patchTables.cheats == world.program().defaultTables.cheats);
    EXPECT_EQ("iddqd", Shown(world, "txtGodMode"));
    EXPECT_EQ("idfa", Shown(world, "txtAmmo"));
    EXPECT_TRUE(SaveEnabled(world));
    // Every keystroke and the restore were announced to the other editors.
    EXPECT_EQ((std::vector<int32_t>{2, 2, 2, 4, 4, -1}), heard.indexes);
    // The restored code has its room back: typing over it stops at 4 again.
    TypeInto(Field(world, "txtAmmo"), "abcdef");
    EXPECT_EQ("abcd", PatchCheat(world, kAmmo));
    EXPECT_EQ("idclip", PatchCheat(world, kNoClip2));
}

} // namespace
