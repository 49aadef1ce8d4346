#pragma once
// The sprite selector: every sprite name, a frame field with up and down arrows and a
// preview of the chosen frame. Modal; Accept, Enter and a double-click choose, Cancel,
// Escape and the close box do not.
#include "editors/SelectorDialog.h"
#include "editors/SelectorPorts.h"

#include <functional>
#include <optional>

class PictureBox;
class SearchBox;
class QLabel;
class QLineEdit;
class QHBoxLayout;
class QListWidget;
class QPushButton;
class QToolButton;
struct Program;

class frmSelectSprite : public SelectorDialog, public SpriteSelector {
    Q_OBJECT
public:
    explicit frmSelectSprite(Program& program, QWidget* parent = nullptr);

    void fillStaticData();
    std::optional<SpriteChoice> selectSprite(int32_t sprite, int32_t frame) override;

    // Opening: shows sprite `sprite` (none selected when outside the list) and frame
    // `frame` as they are.
    void begin(int32_t sprite, int32_t frame);
    // What the last Accept chose; nullopt after Cancel or with no sprite selected.
    std::optional<SpriteChoice> choice() const { return choice_; }
    // The sprite and frame shown now.
    int32_t shownSprite() const { return sprite_; }
    int32_t shownFrame() const { return frame_; }

    void accept() override;
    void reject() override;

    // Told when the selector added or named a sprite in the patch tables.
    std::function<void()> spriteNamed;

private:
    void spriteClicked(int row);
    void frameEdited();
    void stepFrame(int by);
    void preview();
    // A growing table's sprites: the next one added with a name, or an added one renamed.
    void newSprite();
    void nameSprite();
    std::optional<std::string> askSpriteName(const std::string& title, const std::string& current);

    Program& program_;
    bool updating_ = false;
    int32_t sprite_ = -1;
    int32_t frame_ = 0;
    std::optional<SpriteChoice> choice_;

    SearchBox* txtSearch;
    QListWidget* lstSprites;
    QLabel* lblFrame;
    QLineEdit* txtFrame;
    QWidget* udFrame;
    QToolButton* udFrameUp;
    QToolButton* udFrameDown;
    PictureBox* picPreview;
    QLabel* lblSpriteName;
    // While the engine's tables grow.
    QPushButton* cmdNewSprite = nullptr;
    QPushButton* cmdNameSprite = nullptr;
    QHBoxLayout* spriteButtons_ = nullptr;
};
