/*
 * Plays a chain of states in a picture box: a timer calls tick, which counts down the shown
 * state's tics and then follows next-state numbers to the next one with a duration to show. Each
 * change of state goes through show, which loads the count and has refresh draw the sprite and the
 * label. The running timer is the only record that a sequence is playing, so whatever starts or
 * stops it calls enableButtons afterwards. A state number of -1 stands for nothing to show.
 */
#include "editors/StatePreview.h"

#include "editors/StateTexts.h"
#include "program/Program.h"
#include "resources/modPicture.h"
#include "shell/Latin1.h"
#include "shell/PictureBox.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// Null for a negative number or one past the table, so callers test the pointer instead of the
// range. It points into the table itself and must not be kept across a change to the table's size.
const StateRecord* StateOf(const Program& program, int32_t state) {
    const auto& states = program.patchTables.states;
    return state >= 0 && static_cast<size_t>(state) < states.size() ? &states[static_cast<size_t>(state)]
                                                                    : nullptr;
}

} // namespace

namespace editors {

void DrawState(const Program& program, PictureBox& box, int32_t state) {
    const StateRecord* record = StateOf(program, state);
    if (!record) return box.clearPicture();
    // The full-bright flag shares the field with the frame: 0x8002 draws frame 2 undimmed, plain 2
    // draws the same frame dimmed. The flag is masked off below so it does not reach the sprite
    // lookup as part of the frame.
    box.setDimmed(!(record->spriteSubnumber & kFullBright));
    modPicture::DrawSprite(program, box, record->spriteNumber, record->spriteSubnumber & ~kFullBright);
}

} // namespace editors

StatePreview::StatePreview(const Program& program, PictureBox* picture, QWidget* parent)
    : QObject(parent), program_(program), picture_(picture), timer_(new QTimer(this)) {
    cmdPlay_ = new QPushButton("&Play", parent);
    cmdPlay_->setObjectName("cmdPlay");
    cmdPlay_->setToolTip("Play this state and the states after it as the game does");
    cmdPlay_->setAutoDefault(false);
    cmdStop_ = new QPushButton("S&top", parent);
    cmdStop_->setObjectName("cmdStop");
    cmdStop_->setToolTip("Stop playing and show the state to start from");
    cmdStop_->setAutoDefault(false);
    lblPlaying_ = new QLabel(parent);
    lblPlaying_->setObjectName("lblPlaying");
    // The text changes with every state shown; were the panel to follow its width, the
    // picture would move under the drawn sprite.
    lblPlaying_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    connect(cmdPlay_, &QPushButton::clicked, this, [this] { play(); });
    connect(cmdStop_, &QPushButton::clicked, this, [this] { stop(); });
    timer_->setTimerType(Qt::PreciseTimer);
    // Integer division makes this 28 ms. The precise timer type matters at so short an interval,
    // since Qt's default coarse timers may drift by some 5 percent.
    timer_->setInterval(1000 / kTicsPerSecond);
    connect(timer_, &QTimer::timeout, this, [this] { tick(); });
    enableButtons();
}

void StatePreview::setStart(int32_t state) {
    timer_->stop();
    start_ = StateOf(program_, state) ? state : -1;
    show(start_);
    enableButtons();
}

void StatePreview::play() {
    if (start_ < 0) return;
    show(start_);
    // A negative duration lasts for good, so such a start state is shown without the timer. Zero
    // still starts it, and the first tick moves on.
    if (ticsLeft_ >= 0) timer_->start();
    enableButtons();
}

void StatePreview::stop() {
    timer_->stop();
    show(start_);
    enableButtons();
}

bool StatePreview::playing() const {
    return timer_->isActive();
}

void StatePreview::tick() {
    if (shown_ < 0 || ticsLeft_ < 0) return;
    // A state of 4 tics stays through three ticks and gives way on the fourth. A start state of 0
    // drops to -1 here and gives way at once.
    if (--ticsLeft_ > 0) return;
    // States of no duration pass within the same tic; a loop of them stops the preview.
    int32_t state = shown_;
    // The bound lets a chain pass through every state of the table once, yet ends a ring of
    // zero-duration states that would otherwise hang the program.
    for (size_t passed = 0; passed <= program_.patchTables.states.size(); ++passed) {
        const StateRecord* record = StateOf(program_, state);
        if (!record) break;
        state = record->nextFrame;
        const StateRecord* next = StateOf(program_, state);
        if (state == 0 || !next) {
            // The thing is gone: the preview stops on the last state it showed.
            timer_->stop();
            enableButtons();
            return;
        }
        if (next->duration != 0) {
            show(state);
            // show has just loaded the new duration; a negative one ends playing, but stepped is
            // still emitted for this last state.
            if (ticsLeft_ < 0) timer_->stop();
            enableButtons();
            emit stepped(state);
            return;
        }
    }
    timer_->stop();
    enableButtons();
}

// Leaves ticsLeft_ alone, so redrawing after an edit does not restart the count of the state on
// show.
void StatePreview::refresh() {
    const StateRecord* record = StateOf(program_, shown_);
    // No endless recursion: show calls back here only for a state that exists.
    if (!record) return show(-1);
    editors::DrawState(program_, *picture_, shown_);
    QString action = "no action";
    const auto& actions = program_.patchTables.stateActions;
    if (static_cast<size_t>(shown_) < actions.size() && program_.engine.codePointerMnemonics)
        if (const SettingsValue* mnemonic = program_.engine.codePointerMnemonics->find(
                std::to_string(actions[static_cast<size_t>(shown_)]));
            mnemonic && !mnemonic->text().empty())
            action = latin1::toQt(mnemonic->text());
    const QString tics =
        record->duration < 0 ? QString("for good") : QString("%1 tics").arg(record->duration);
    // The action and tics go in with one call, so a percent sign and digit inside a mnemonic is
    // not taken for a placeholder.
    lblPlaying_->setText(QString("State %1: %2, %3").arg(shown_).arg(action, tics));
}

void StatePreview::show(int32_t state) {
    shown_ = state;
    const StateRecord* record = StateOf(program_, state);
    ticsLeft_ = record ? record->duration : 0;
    if (!record) {
        picture_->clearPicture();
        lblPlaying_->clear();
        return;
    }
    refresh();
}

void StatePreview::enableButtons() {
    cmdPlay_->setEnabled(start_ >= 0 && !playing());
    cmdStop_->setEnabled(playing());
}
