#pragma once
// The About window: the program's picture and version with credit lines drifting from
// left to right across its lower part, each on a row of its own and wholly inside the
// window at any font size, until the user clicks it.
#include <QDialog>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTimer>

#include <array>
#include <cstdint>
#include <random>
#include <string>

class QLabel;
struct Program;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    frmAbout(Program& program, QWidget* parent = nullptr);

    struct CreditSlot {
        std::string text;
        float x = 0;     // left edge in pixels from the inner area's left edge
        float y = 0;     // top edge, from the inner area's top
        float speed = 0; // pixels per frame
    };
    static constexpr int kCreditCount = 18;
    static constexpr int kSlotCount = 11;
    static const std::array<const char*, kCreditCount>& credits();

    const std::array<CreditSlot, kSlotCount>& creditSlots() const { return creditSlots_; }
    CreditSlot& creditSlot(int slot) { return creditSlots_.at(static_cast<size_t>(slot)); }
    bool animating() const { return animating_; }
    // Frames drawn since the window was created.
    int64_t frameCount() const { return frameCount_; }
    // One step of the animation: every line moves on; a line that would run past the
    // right edge starts over at the left.
    void AnimateCredits();
    // Where slot `slot` draws its line, in window coordinates; empty for a slot the
    // window's font leaves no row for.
    QRect creditRect(int slot) const;
    // How many rows of lines the lower part holds in the window's font.
    int creditRows() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void InitCredits();
    void RespawnCredit(int slot);
    // Puts every slot on its own row for the window's font, inside the window.
    void layOutCredits();
    int creditWidth(const CreditSlot& s) const;
    double random();
    // The wait between frames: a timer runs until the next frame is due.
    void waitForFrame();
    void frameDue();

    QPixmap picture_;
    QLabel* lblVersion_;
    std::array<CreditSlot, kSlotCount> creditSlots_;
    bool animating_ = false;
    int64_t frameCount_ = 0;

    std::mt19937 generator_;
    QElapsedTimer clock_;
    int64_t framePeriod_ = 0; // nanoseconds
    int64_t nextDue_ = 0;
    QTimer frameTimer_;
};
