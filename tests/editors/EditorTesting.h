#pragma once
// What the editor tests share: the program started with an engine and a patch, typing
// into fields as a user does, and stand-ins for the editors that others jump to.
#include "ShellWorld.h"

#include "core/FileIO.h"
#include "editors/EditorLinks.h"
#include "editors/frmEditStates.h"
#include "editors/frmSelectAction.h"
#include "editors/frmSelectSprite.h"
#include "editors/frmSelectState.h"
#include "resources/BassApi.h"
#include "support/WadBuilder.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Rows of the shipped engine configurations, listed by file name.
inline constexpr int kBoomRow = 0, kDoomRow = 1, kMbfRow = 2;

inline const std::string kFreedoomFolder = "/usr/share/games/doom/";
inline const std::string kCorpusFolder = std::string(Z3_SHARED_DIR) + "/corpus/patches/";

// Starts the program and creates a patch with engine `row` and the first listed IWAD
// (the world's own small IWAD unless `iwads` names others).
inline void StartWithNewPatch(ShellWorld& world, int row, std::vector<std::string> iwads = {}) {
    if (iwads.empty()) iwads = {world.iwadPath + ";Test IWAD"};
    world.writeSettings(iwads);
    ASSERT_TRUE(world.start());
    world.answerNewFile(row, 0);
    world.trigger("FileNew");
    ASSERT_TRUE(world.main().patchLoaded);
}

// Opens a patch through File > Open with engine `row` chosen in the new-file dialog.
inline void OpenPatch(ShellWorld& world, const std::string& path, int row) {
    world.files().answer(path);
    world.answerNewFile(row, 0);
    world.trigger("FileOpen");
    ASSERT_EQ(path, world.program().patch.patchFileName);
}

inline bool SaveEnabled(ShellWorld& world) {
    const bool button = world.main().findChild<QAction*>("tlbProgramSave")->isEnabled();
    EXPECT_EQ(button, world.main().findChild<QAction*>("FileSave")->isEnabled());
    return button;
}

template <typename Control> Control* Find(QWidget* window, const char* name) {
    auto* control = window->findChild<Control*>(name);
    EXPECT_NE(nullptr, control) << name;
    return control;
}

// The editor's commands wait for a patch: a new one enables its toolbar button and its
// View menu item. Its frame starts hidden; the View menu item shows it and presses the
// button; closing the frame hides it again and releases the button.
inline void ExpectEditorCommandsAndFrame(ShellWorld& world, QWidget* editor, const char* buttonName,
                                         const char* viewItem) {
    QAction* button = world.main().findChild<QAction*>(buttonName);
    QAction* view = world.main().findChild<QAction*>(viewItem);
    ASSERT_TRUE(button && view);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(view->isEnabled());
    world.answerNewFile(kDoomRow, 0);
    world.trigger("FileNew");
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(view->isEnabled());

    auto* frame = FrameOf(editor);
    ASSERT_NE(nullptr, frame);
    EXPECT_TRUE(frame->isHidden());
    world.trigger(viewItem);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(button->isChecked());
    frame->close();
    EXPECT_TRUE(frame->isHidden());
    EXPECT_FALSE(button->isChecked());
}

// Replaces the field's text key by key, as typing over a selected value does. Keys
// beyond ASCII arrive as the text they type.
inline void TypeInto(QLineEdit* field, const QString& text) {
    field->setFocus(Qt::OtherFocusReason); // a user types into the box that has the focus
    field->selectAll();
    if (text.isEmpty()) QTest::keyClick(field, Qt::Key_Delete);
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(field, static_cast<char>(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Clicks row `row` of a list (with `modifiers` held) as the user does, scrolled into
// view first.
inline void ClickListRow(QAbstractItemView* list, int row, Qt::KeyboardModifiers modifiers = {}) {
    const QModelIndex index = list->model()->index(row, 0);
    ASSERT_TRUE(index.isValid()) << "row " << row;
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualRect(index).center());
}

// Selects rows first..last of a list, as a shift-click does, with the focus in the list.
inline void SelectRows(QAbstractItemView* list, int first, int last) {
    list->selectionModel()->select(
        QItemSelection(list->model()->index(first, 0), list->model()->index(last, 0)),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->setFocus();
}

// Picks row `row` of a drop-down as a user who steps onto it with the arrow keys does:
// the box reports it chosen, not just shown.
inline void ChooseRow(QComboBox* combo, int row) {
    ASSERT_GE(combo->count(), 2);
    ASSERT_LT(row, combo->count());
    combo->setCurrentIndex(row > 0 ? row - 1 : 1);
    QTest::keyClick(combo, row > 0 ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(row, combo->currentIndex());
}

inline int RowCount(QWidget* control) {
    if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->count();
    return qobject_cast<QAbstractItemView*>(control)->model()->rowCount();
}
inline int CurrentRow(QWidget* control) {
    if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->currentIndex();
    return qobject_cast<QAbstractItemView*>(control)->currentIndex().row();
}

// Every row of a list or drop-down, one arrow key at a time, down to the last and back
// to the first.
inline void WalkRows(QWidget* editor, const char* name) {
    auto* control = Find<QWidget>(editor, name);
    ASSERT_NE(nullptr, control);
    control->setFocus();
    QTest::keyClick(control, Qt::Key_Home);
    ASSERT_EQ(RowCount(control) > 0 ? 0 : -1, CurrentRow(control)) << name;
    for (int row = 1; row < RowCount(control); ++row) QTest::keyClick(control, Qt::Key_Down);
    EXPECT_EQ(RowCount(control) - 1, CurrentRow(control)) << name;
    QTest::keyClick(control, Qt::Key_Home);
}

// The focus taken through the editor's controls with Tab, each control entered and left.
inline void TabThrough(QWidget* editor) {
    editor->setFocus();
    for (int i = 0; i < 80; ++i) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused || !editor->isAncestorOf(focused)) break;
        QTest::keyClick(focused, Qt::Key_Tab);
    }
}

// Opens the sprite, state and action selectors from the state editor's shown state
// and cancels each, walking their lists first when `walk` is set.
inline void OpenAndCancelTheSelectors(ShellWorld& world, bool walk) {
    frmEditStates& states = *world.app->stateEditor();
    const auto cancel = [walk](const char* list) {
        return [walk, list](QDialog* dialog) {
            if (walk) WalkRows(dialog, list);
            dialog->findChild<QPushButton*>("cmdCancel")->click();
        };
    };
    world.modals.on<frmSelectSprite>(cancel("lstSprites"));
    QTest::mouseClick(Find<QPushButton>(&states, "cmdSpriteBrowse"), Qt::LeftButton);
    world.modals.on<frmSelectState>(cancel("lvwSelectStates"));
    QTest::mouseClick(Find<QPushButton>(&states, "cmdNextStateBrowse"), Qt::LeftButton);
    if (Find<QPushButton>(&states, "cmdActionBrowse")->isEnabled()) {
        world.modals.on<frmSelectAction>(cancel("lstActions"));
        QTest::mouseClick(Find<QPushButton>(&states, "cmdActionBrowse"), Qt::LeftButton);
    }
    EXPECT_TRUE(world.modals.done());
}

// A control of an editor window: its objectName, its Qt class, the text of the label
// that names it and its tool tip (null: not checked).
struct EditorControl {
    const char* name;
    const char* kind;
    const char* label;
    const char* toolTip;
};
// Each control exists exactly once, is of its kind, and has its label and tool tip.
inline void ExpectEditorControls(QWidget* editor, const std::vector<EditorControl>& controls) {
    const QList<QLabel*> labels = editor->findChildren<QLabel*>();
    for (const EditorControl& c : controls) {
        const QList<QWidget*> found = editor->findChildren<QWidget*>(c.name);
        ASSERT_EQ(1, found.size()) << c.name;
        QWidget* w = found.front();
        EXPECT_TRUE(w->inherits(c.kind)) << c.name << " is a " << w->metaObject()->className();
        if (c.toolTip) {
            EXPECT_EQ(c.toolTip, w->toolTip().toStdString()) << c.name;
        }
        if (c.label) {
            const auto named =
                std::find_if(labels.begin(), labels.end(), [w](QLabel* l) { return l->buddy() == w; });
            ASSERT_NE(labels.end(), named) << c.name;
            EXPECT_EQ(c.label, (*named)->text().toStdString()) << c.name;
        }
    }
}

// Stands in for the state and sound editors: records the jumps and answers with the
// selection it is given.
struct RecordingLinks : StateEditorLink, SoundEditorLink {
    std::vector<std::string> calls;
    std::optional<int32_t> state;
    std::optional<int32_t> soundRow;

    void selectSingleState(int32_t stateIndex, int32_t thingIndex, int32_t weaponIndex) override {
        calls.push_back("selectSingleState " + std::to_string(stateIndex) + " " + std::to_string(thingIndex) +
                        " " + std::to_string(weaponIndex));
    }
    std::optional<int32_t> selectedState() const override { return state; }
    void ShowSoundInEditor(int32_t row) override {
        calls.push_back("ShowSoundInEditor " + std::to_string(row));
    }
    std::optional<int32_t> selectedRow() const override { return soundRow; }

    void link(EditorLinks& links) {
        links.states = this;
        links.sounds = this;
    }
};

// The world's IWAD with the pistol's sound lump: format 3, 11025 Hz, four samples.
inline void WritePistolIwad(ShellWorld& world) {
    const std::string lump = std::string("\x03\x00\x11\x2b\x04\x00\x00\x00", 8) + "\x80\x90\x70\x80";
    fileio::WriteFileAtomic(
        world.iwadPath,
        WadBuilder("IWAD").lump("PLAYPAL", std::string(768, '\0')).lump("DSPISTOL", lump).bytes());
}

// An audio layer that records the length of every sample it is asked to create.
struct CountingAudio : BassApi {
    std::vector<uint32_t> created;
    int32_t BASS_Init(int32_t, uint32_t, uint32_t, void*, const void*) override { return 1; }
    bool BASS_Free() override { return true; }
    uint32_t BASS_SampleCreate(uint32_t length, uint32_t, uint32_t, uint32_t, uint32_t) override {
        created.push_back(length);
        return 5;
    }
    bool BASS_SampleSetData(uint32_t, std::string_view) override { return true; }
    uint32_t BASS_SampleGetChannel(uint32_t, bool) override { return 6; }
    bool BASS_ChannelPlay(uint32_t, bool) override { return true; }
    bool BASS_SampleFree(uint32_t) override { return true; }
    int32_t BASS_ErrorGetCode() override { return bass::kOk; }
};

// Saves the patch through File > Save as and returns the written file's text.
inline std::string SaveAs(ShellWorld& world, const std::string& path) {
    world.files().answer(path);
    world.trigger("FileSaveAs");
    EXPECT_FALSE(SaveEnabled(world)) << "not saved: " << path;
    return ReadAll(path);
}

// The block of a written patch that starts with the line `header`, from that line to the
// empty line after it (each line with its CR LF); empty when the patch has no such block.
inline std::string BlockOf(const std::string& text, const std::string& header) {
    const size_t at = text.find("\r\n" + header + "\r\n");
    if (at == std::string::npos) return {};
    const size_t begin = at + 2;
    const size_t end = text.find("\r\n\r\n", begin);
    return end == std::string::npos ? text.substr(begin) : text.substr(begin, end + 2 - begin);
}

// Records what the editors announce they stored into `table`: the entry indexes, -1
// for several or all.
struct HeardStores {
    std::vector<int32_t> indexes;
    QMetaObject::Connection connection;
    HeardStores(EditorLinks& links, PatchTable table) {
        connection = QObject::connect(&links.events, &PatchEvents::changed,
                                      [this, table](PatchTable t, int32_t index, const QObject*) {
                                          if (t == table) indexes.push_back(index);
                                      });
    }
    ~HeardStores() { QObject::disconnect(connection); }
    HeardStores(const HeardStores&) = delete;
    HeardStores& operator=(const HeardStores&) = delete;
};

// What the editors edit: the patch tables and the par times, to compare as a whole.
struct EditedTables {
    EngineTables tables;
    std::vector<ParRecord> pars;
    int32_t parCount;
    bool operator==(const EditedTables&) const = default;
};
inline EditedTables TablesNow(ShellWorld& world) {
    return {world.program().patchTables, world.program().patch.parTimes, world.program().patch.parCount};
}

// Runs what the last events left to do (an edit becomes an undo step once its event ends).
inline void Settle() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}
