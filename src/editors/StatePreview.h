#pragma once
// The animated preview of a sequence of states: Play runs it as the game does, each
// state's sprite for its duration at 35 tics a second, following next states, until a
// state that lasts for good (or state 0, when the thing is gone). States that are not
// full bright are drawn in a sector's light. It reads the patch tables on every tic, so
// an edit shows at once.
#include <QObject>
#include <QString>

#include <cstdint>

class PictureBox;
class QLabel;
class QPushButton;
class QTimer;
class QWidget;
struct Program;

class StatePreview : public QObject {
    Q_OBJECT
public:
    static constexpr int kTicsPerSecond = 35;

    // Draws into `picture`; makes the Play and Stop buttons and the label that names the
    // state shown, as children of `parent`.
    StatePreview(const Program& program, PictureBox* picture, QWidget* parent);

    // The state the preview starts from, shown still; -1 clears it. Stops playing.
    void setStart(int32_t state);
    void play();
    void stop();
    bool playing() const;
    // One game tic of the sequence.
    void tick();
    // Draws the shown state again (after an edit).
    void refresh();

    int32_t shownState() const { return shown_; }
    int32_t ticsLeft() const { return ticsLeft_; }

    QPushButton* playButton() const { return cmdPlay_; }
    QPushButton* stopButton() const { return cmdStop_; }
    QLabel* stateLabel() const { return lblPlaying_; }

signals:
    // The shown state changed while playing.
    void stepped(int32_t state);

private:
    void show(int32_t state);
    void enableButtons();

    const Program& program_;
    PictureBox* picture_;
    QPushButton* cmdPlay_;
    QPushButton* cmdStop_;
    QLabel* lblPlaying_;
    QTimer* timer_;
    int32_t start_ = -1;
    int32_t shown_ = -1;
    int32_t ticsLeft_ = 0;
};

namespace editors {

// Draws state `state`'s sprite into `box`, full bright or in a sector's light.
void DrawState(const Program& program, PictureBox& box, int32_t state);

} // namespace editors
