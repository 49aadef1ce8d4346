/*
 * Lets the user pick a sprite and a frame, with a live preview, and add or rename sprites while
 * the engine's tables grow. Clicks, typing and the arrows all end in sprite_ and frame_, from
 * which preview draws. frame_ carries the kFullBright flag beside the frame number; the field
 * shows the number alone and edits keep the flag. updating_ is raised while the code itself
 * changes the widgets, so that their signals are not taken for user input. begin must run before
 * each showing, as it loads the shown state and forgets the last choice.
 */
#include "editors/frmSelectSprite.h"

#include "core/modUtil.h"
#include "editors/EditorFields.h"
#include "editors/SearchBox.h"
#include "editors/StateTexts.h"
#include "engine/TableGrowth.h"
#include "program/Program.h"
#include "resources/modPicture.h"
#include "shell/Latin1.h"
#include "shell/PictureBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using editors::kFullBright;

frmSelectSprite::frmSelectSprite(Program& program, QWidget* parent)
    : SelectorDialog("frmSelectSprite", "Sprites", parent), program_(program) {

    lstSprites = new QListWidget(this);
    lstSprites->setObjectName("lstSprites");
    lstSprites->setUniformItemSizes(true);
    editors::UseEditorFont(lstSprites);
    lstSprites->setFixedWidth(QFontMetrics(editors::EditorFont()).horizontalAdvance("MMMMMM") + 40);
    // A focused list may have a current row that is not chosen: the selection counts.
    connect(lstSprites, &QListWidget::itemSelectionChanged, this, [this] {
        // Without this check, begin selecting a row would run spriteClicked and throw away the
        // frame it was given.
        if (updating_) return;
        const QList<QListWidgetItem*> items = lstSprites->selectedItems();
        if (!items.isEmpty()) spriteClicked(lstSprites->row(items.front()));
    });
    connect(lstSprites, &QListWidget::itemDoubleClicked, this, [this] { accept(); });

    lblFrame = new QLabel("Frame", this);
    lblFrame->setObjectName("lblFrame");
    txtFrame = new QLineEdit(this);
    txtFrame->setObjectName("txtFrame");
    txtFrame->setFixedWidth(QFontMetrics(font()).horizontalAdvance("000") + 20);
    lblFrame->setBuddy(txtFrame);
    editors::SelectAllOnFocus(txtFrame);
    connect(txtFrame, &QLineEdit::textChanged, this, [this] {
        if (!updating_) frameEdited();
    });

    udFrame = new QWidget(this);
    udFrame->setObjectName("udFrame");
    udFrameUp = new QToolButton(udFrame);
    udFrameUp->setObjectName("udFrameUp");
    udFrameUp->setArrowType(Qt::UpArrow);
    udFrameDown = new QToolButton(udFrame);
    udFrameDown->setObjectName("udFrameDown");
    udFrameDown->setArrowType(Qt::DownArrow);
    for (QToolButton* arrow : {udFrameUp, udFrameDown}) {
        arrow->setAutoRepeat(true);
        arrow->setFixedSize(18, 12);
        // The arrows take no focus, so a click on them leaves the keyboard where it was.
        arrow->setFocusPolicy(Qt::NoFocus);
    }
    auto* arrows = new QVBoxLayout(udFrame);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    arrows->addWidget(udFrameUp);
    arrows->addWidget(udFrameDown);
    connect(udFrameUp, &QToolButton::clicked, this, [this] { stepFrame(1); });
    connect(udFrameDown, &QToolButton::clicked, this, [this] { stepFrame(-1); });

    // 4395 x 3975 twips.
    picPreview = new PictureBox(this);
    picPreview->setObjectName("picPreview");
    // At 15 twips to a pixel, 4395 / 15 = 293 and 3975 / 15 = 265.
    picPreview->setFixedSize(293, 265);
    picPreview->setBackground(Qt::black);
    lblSpriteName = new QLabel("-", this);
    lblSpriteName->setObjectName("lblSpriteName");
    editors::UseEditorFont(lblSpriteName);

    auto* frameRow = new QHBoxLayout;
    frameRow->addWidget(lblFrame);
    frameRow->addWidget(txtFrame);
    frameRow->addWidget(udFrame);
    frameRow->addStretch(1);
    frameRow->addWidget(lblSpriteName);
    auto* right = new QVBoxLayout;
    right->addLayout(frameRow);
    right->addWidget(picPreview);
    right->addStretch(1);
    QHBoxLayout* buttons = buttonRow();
    right->addLayout(buttons);
    auto* root = new QHBoxLayout(this);
    txtSearch = editors::AddListSearch(this, program, "sprite", lstSprites);
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(txtSearch);
    listColumn->addWidget(lstSprites, 1);
    // Starts empty; fillStaticData puts the buttons in and takes them out as the engine changes.
    spriteButtons_ = new QHBoxLayout;
    listColumn->addLayout(spriteButtons_);
    root->addLayout(listColumn);
    root->addLayout(right);
    setMinimumHeight(360);

    loaded(program, lstSprites);
}

void frmSelectSprite::fillStaticData() {
    const bool grows = program_.engine.growingTables;
    // The two buttons are created and deleted together, so cmdNewSprite alone tells whether both
    // exist.
    if (grows && !cmdNewSprite) {
        const auto button = [this](const char* name, const char* text, const char* tip,
                                   void (frmSelectSprite::*run)()) {
            auto* b = new QPushButton(text, this);
            b->setObjectName(name);
            b->setToolTip(tip);
            // In a dialog a push button is otherwise auto-default, and Enter could press it
            // instead of accepting.
            b->setAutoDefault(false);
            connect(b, &QPushButton::clicked, this, run);
            spriteButtons_->addWidget(b);
            return b;
        };
        cmdNewSprite = button("cmdNewSprite", "&New", "Add a new sprite name", &frmSelectSprite::newSprite);
        cmdNameSprite = button("cmdNameSprite", "N&ame", "Rename the selected added sprite",
                               &frmSelectSprite::nameSprite);
    } else if (!grows && cmdNewSprite) {
        delete cmdNewSprite;
        delete cmdNameSprite;
        // Cleared after the delete, so that a later engine with growing tables gets new buttons
        // rather than dangling pointers.
        cmdNewSprite = cmdNameSprite = nullptr;
    }
    // Refilling must not count as a click: sprite_ and frame_ stay untouched although row 0 gets
    // selected.
    updating_ = true;
    lstSprites->clear();
    // An added sprite without a name is held as NUL bytes.
    for (const std::string& name : program_.patchTables.spriteNames)
        lstSprites->addItem(latin1::toQt(grows ? modUtil::CleanName(name) : name));
    lstSprites->setCurrentRow(lstSprites->count() > 0 ? 0 : -1);
    updating_ = false;
}

std::optional<SpriteChoice> frmSelectSprite::selectSprite(int32_t sprite, int32_t frame) {
    begin(sprite, frame);
    exec();
    return choice_;
}

void frmSelectSprite::begin(int32_t sprite, int32_t frame) {
    choice_.reset();
    // Sprites a typed number added since the list was filled.
    const auto& names = program_.patchTables.spriteNames;
    // Only the missing tail is appended. With 138 rows and 140 names, rows 138 and 139 are added
    // and the existing rows keep their numbers, which are the sprite numbers.
    for (size_t i = static_cast<size_t>(lstSprites->count()); i < names.size(); ++i)
        lstSprites->addItem(latin1::toQt(modUtil::CleanName(names[i])));
    // Both are stored as given, even for a sprite outside the list: the preview uses them, while
    // accept goes by the selected row.
    sprite_ = sprite;
    frame_ = frame;
    updating_ = true;
    if (sprite >= 0 && sprite < lstSprites->count()) {
        lstSprites->setCurrentRow(sprite);
        lstSprites->scrollToItem(lstSprites->item(sprite), QAbstractItemView::PositionAtCenter);
    } else {
        // Not a sprite of the list: none is selected.
        lstSprites->setCurrentRow(-1);
        lstSprites->clearSelection();
    }
    // The flag is masked off for display only; frame_ still holds it.
    txtFrame->setText(editors::FrameToText(frame & ~kFullBright, editors::FramesAsLetters(program_)));
    updating_ = false;
    preview();
    lstSprites->setFocus();
}

void frmSelectSprite::spriteClicked(int row) {
    // A new sprite starts at its first frame.
    updating_ = true;
    // Done under updating_, or frameEdited would run while sprite_ is still the old sprite and
    // draw a needless preview.
    txtFrame->setText(editors::FrameToText(0, editors::FramesAsLetters(program_)));
    updating_ = false;
    sprite_ = row;
    // Drops the frame number to 0 and keeps the full-bright flag, so a bright state stays bright
    // when its sprite changes.
    frame_ &= kFullBright;
    preview();
}

void frmSelectSprite::frameEdited() {
    const bool letters = editors::FramesAsLetters(program_);
    const std::optional<int32_t> frame = editors::FrameFromText(txtFrame->text(), letters);
    if (!frame) return; // an emptied letter field keeps the frame
    // Rewriting the text below sends textChanged again; the flag stops this method from calling
    // itself.
    updating_ = true;
    const QString shown = editors::FrameToText(*frame, letters);
    // Rewritten when out of range, with a fraction, or a lower-case letter.
    if (letters ? txtFrame->text() != shown : static_cast<double>(*frame) != editors::TextValue(txtFrame)) {
        txtFrame->setText(shown);
        txtFrame->setCursorPosition(static_cast<int>(shown.size()));
    }
    updating_ = false;
    // Only the number part is replaced: with the flag set and frame 3 stored, typing 5 gives the
    // flag plus 5.
    frame_ = (frame_ & kFullBright) | *frame;
    preview();
}

void frmSelectSprite::stepFrame(int by) {
    const bool letters = editors::FramesAsLetters(program_);
    // Counts from the text in the field; when that gives no frame, as with an emptied letter
    // field, it counts from the stored frame without its flag.
    const int32_t n = editors::FrameFromText(txtFrame->text(), letters).value_or(frame_ & ~kFullBright);
    const int32_t next = n + by;
    // The arrows stop at both ends instead of wrapping: a step down from 0 does nothing.
    if (next < 0 || next > editors::kLastFrame) return;
    txtFrame->setText(editors::FrameToText(next, letters)); // the change handler stores it
}

void frmSelectSprite::preview() {
    // Drawing and naming come from one call, so the label belongs to the sprite just drawn; an
    // empty name shows as "-".
    const std::string name = modPicture::DrawSprite(program_, *picPreview, sprite_, frame_ & ~kFullBright);
    lblSpriteName->setText(name.empty() ? QStringLiteral("-") : latin1::toQt(name));
}

// Returns nullopt for Cancel, for an empty entry and for a refused name alike. A refused name is
// explained once and not asked for again, so callers simply stop.
std::optional<std::string> frmSelectSprite::askSpriteName(const std::string& title,
                                                          const std::string& current) {
    const std::optional<std::string> name =
        program_.ui->input("Enter the sprite's lump name (4 characters)", title, current);
    if (!name || name->empty()) return std::nullopt;
    if (const std::string problem = modTables::SpriteNameProblem(*name); !problem.empty()) {
        program_.ui->message("\"" + *name + "\" cannot be the name: " + problem + ".", Icon::Exclamation,
                             Buttons::OK);
        return std::nullopt;
    }
    return name;
}

void frmSelectSprite::newSprite() {
    // The next free index is the present size: with 138 names the title reads "Sprite 138".
    const size_t next = program_.patchTables.spriteNames.size();
    const std::optional<std::string> name = askSpriteName("Sprite " + std::to_string(next), "");
    if (!name) return;
    // The table grows only after a valid name is in hand, so cancelling the question leaves no
    // nameless entry behind.
    const std::optional<size_t> added = modTables::AddEntry(program_, Refers::Sprite);
    if (!added) {
        program_.ui->message("No further sprite can be added: the table holds as many as it can.",
                             Icon::Exclamation, Buttons::OK);
        return;
    }
    program_.patchTables.spriteNames[*added] = *name;
    lstSprites->addItem(latin1::toQt(*name));
    // Selecting the row runs spriteClicked through the selection signal, which shows the new
    // sprite at frame 0. The name must be in the table by then, because the preview reads the
    // program's data.
    lstSprites->setCurrentRow(static_cast<int>(*added));
    lstSprites->scrollToItem(lstSprites->item(static_cast<int>(*added)));
    if (spriteNamed) spriteNamed();
}

void frmSelectSprite::nameSprite() {
    const int row = lstSprites->currentRow();
    const auto i = static_cast<size_t>(row);
    auto& names = program_.patchTables.spriteNames;
    // Both tables are indexed by the row below, so it has to lie within each of them.
    if (row < 0 || i >= names.size() || i >= program_.defaultTables.spriteNames.size()) return;
    // The default tables tell the two kinds apart: the engine's own sprites have a name there,
    // while an added one is blank once cleaned.
    if (!modUtil::CleanName(program_.defaultTables.spriteNames[i]).empty()) {
        program_.ui->message("Only a sprite added to the engine's table takes a name of its own.",
                             Icon::Exclamation, Buttons::OK);
        return;
    }
    const std::optional<std::string> name =
        askSpriteName("Sprite " + std::to_string(row), modUtil::CleanName(names[i]));
    if (!name) return;
    names[i] = *name;
    lstSprites->item(row)->setText(latin1::toQt(*name));
    // Renaming does not change the selection, so no signal would refresh the preview; the direct
    // call does. It also puts the frame back to 0.
    spriteClicked(row);
    if (spriteNamed) spriteNamed();
}

void frmSelectSprite::accept() {
    const QList<QListWidgetItem*> items = lstSprites->selectedItems();
    // Accept with nothing selected is Cancel.
    if (!items.isEmpty())
        choice_ = SpriteChoice{lstSprites->row(items.front()), frame_};
    else
        choice_.reset();
    QDialog::accept();
}

void frmSelectSprite::reject() {
    // Only the choice is dropped. Sprites added or renamed while the dialog was open stay in the
    // patch tables.
    choice_.reset();
    QDialog::reject();
}
