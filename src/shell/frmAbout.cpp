/*
 * Animates the credit lines of the About window: eleven slots each hold a text, a position and a
 * speed, and a frame moves them all to the right and starts those that would leave the inner area
 * over at the left. The constructor fills the slots. Showing the window takes over the version
 * label's font, lays the rows out again and starts the loop of AnimateCredits, waitForFrame and
 * frameDue, which runs until animating_ is cleared by a click or by hiding. Painting only reads
 * the slots, and just as many as the font leaves rows for.
 */
#include "shell/frmAbout.h"

#include "program/Program.h"
#include "shell/Latin1.h"
#include "shell/PictureWindow.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>

const std::array<const char*, frmAbout::kCreditCount>& frmAbout::credits() {
    static const std::array<const char*, kCreditCount> lines = {
        "The Doom source code release",
        "The Freedoom project and its artists",
        "The Qt toolkit",
        "Simple DirectMedia Layer (SDL)",
        "Bitstream, for the Vera fonts",
        "The GNU compilers and C++ library",
        "The LLVM and Clang project",
        "CMake and Ninja, for the build",
        "GoogleTest and Google Benchmark",
        "ImageMagick, which drew our picture",
        "The Debian project",
        "Boom, for the extended patch format",
        "Chocolate Doom and Woof!, our test engines",
        "Everyone who documented the WAD format",
        "The Doom modding community",
        "Every modder who shares a patch",
        "Our beta testers",
        "You, for editing with Zembrak3",
    };
    return lines;
}

frmAbout::frmAbout(Program& program, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), picture_(picturewindow::LoadPicture(program)) {
    setObjectName("frmAbout");
    lblVersion_ = picturewindow::Prepare(this);
    QFont design("Segoe UI");
    design.setPointSizeF(6.75);
    setFont(design);

    frameTimer_.setSingleShot(true);
    frameTimer_.setTimerType(Qt::PreciseTimer);
    connect(&frameTimer_, &QTimer::timeout, this, &frmAbout::frameDue);

    // Comes after setFont, since the widths and row heights are measured with the window's font.
    InitCredits();
    program.programLog.Add("  Loaded frmAbout");
}

double frmAbout::random() {
    // Below 1 even where the distribution's rounding could reach it.
    return std::min(std::uniform_real_distribution<double>(0.0, 1.0)(generator_), 0.9999999);
}

void frmAbout::InitCredits() {
    generator_.seed(
        static_cast<std::mt19937::result_type>(std::chrono::system_clock::now().time_since_epoch().count()));
    // Spread along their rows at first, so that they do not set off side by side.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        RespawnCredit(slot);
        CreditSlot& s = creditSlot(slot);
        // A line as wide as the inner area leaves a range of 1, which rounds down to x = 0.
        s.x = static_cast<float>(
            std::floor(random() * std::max(1, picturewindow::kInnerWidth - creditWidth(s))));
    }
    // The clock counts nanoseconds; a frame is a sixtieth of a second.
    const double ticksPerSecond = 1e9;
    const double ticksPerMs = std::round(ticksPerSecond / 1000);
    // 1,000,000 ticks per millisecond times 16.6666667 makes a period of 16,666,667 ns.
    framePeriod_ = static_cast<int64_t>(std::round(ticksPerMs * 16.6666667));
    clock_.start();
}

namespace {
// The credits' part of the inner area: the picture's lower part.
constexpr int kCreditsTop = 96, kCreditsBottom = picturewindow::kInnerHeight;
} // namespace

int frmAbout::creditRows() const {
    const int rowHeight = std::max(1, QFontMetrics(font(), this).height());
    return std::clamp((kCreditsBottom - kCreditsTop) / rowHeight, 1, kSlotCount);
}

int frmAbout::creditWidth(const CreditSlot& s) const {
    // Rounded up: a width rounded down has the painter cut the last letters off.
    const double advance = QFontMetricsF(font(), this).horizontalAdvance(latin1::toQt(s.text));
    // A longer text is held to the inner width here, and paintEvent shortens it with an ellipsis.
    return std::min(static_cast<int>(std::ceil(advance)), picturewindow::kInnerWidth);
}

QRect frmAbout::creditRect(int slot) const {
    if (slot < 0 || slot >= creditRows()) return {};
    const CreditSlot& s = creditSlots_.at(static_cast<size_t>(slot));
    return QRect(picturewindow::kBorder + static_cast<int>(std::lrint(s.x)),
                 picturewindow::kBorder + static_cast<int>(std::lrint(s.y)), creditWidth(s),
                 QFontMetrics(font(), this).height());
}

void frmAbout::RespawnCredit(int slot) {
    CreditSlot& s = creditSlot(slot);
    const double r1 = random(), r2 = random();
    // random() stays below 1, so the index runs from 0 to 17: 0.9999999 * 18 rounds down to 17.
    // Nothing compares the slots, so two rows can show the same line.
    s.text = credits()[static_cast<size_t>(std::floor(r1 * kCreditCount))];
    s.speed = static_cast<float>(2 * r2 + 1);
    s.x = 0;
    s.y = static_cast<float>(kCreditsTop + slot * std::max(1, QFontMetrics(font(), this).height()));
}

void frmAbout::layOutCredits() {
    const int rowHeight = std::max(1, QFontMetrics(font(), this).height());
    for (int slot = 0; slot < kSlotCount; ++slot) {
        CreditSlot& s = creditSlot(slot);
        s.y = static_cast<float>(kCreditsTop + slot * rowHeight);
        const float room = static_cast<float>(picturewindow::kInnerWidth - creditWidth(s));
        s.x = std::clamp(s.x, 0.0f, std::max(0.0f, room));
    }
}

void frmAbout::AnimateCredits() {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        CreditSlot& s = creditSlot(slot);
        s.x += s.speed;
        // A line as wide as the inner area passes the edge at its first step and so starts over on
        // each frame.
        if (s.x + static_cast<float>(creditWidth(s)) > static_cast<float>(picturewindow::kInnerWidth))
            RespawnCredit(slot);
    }
    ++frameCount_;
    update();
}

// The wait is rounded up to whole milliseconds so that the timer does not fire early: 16,666,667
// ns become 17 ms.
void frmAbout::waitForFrame() {
    const int64_t remaining = nextDue_ - clock_.nsecsElapsed();
    if (remaining <= 0) {
        frameDue();
        return;
    }
    // Sleep until the frame is due instead of spinning on the clock.
    frameTimer_.start(static_cast<int>((remaining + 999999) / 1000000));
}

void frmAbout::frameDue() {
    // Set before the drawing work, so that this work counts as part of the period. It starts from
    // the present time, so a late frame delays those after it instead of being made up for by a
    // burst.
    nextDue_ = clock_.nsecsElapsed() + framePeriod_;
    if (!animating_) return;
    AnimateCredits();
    waitForFrame();
}

void frmAbout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The new font changes the widths and row heights, so layOutCredits has to follow before the
    // first frame.
    setFont(lblVersion_->font());
    layOutCredits();
    animating_ = true;
    nextDue_ = 0; // so the first wait ends at once
    AnimateCredits();
    waitForFrame();
}

void frmAbout::hideEvent(QHideEvent* event) {
    animating_ = false;
    frameTimer_.stop();
    QDialog::hideEvent(event);
}

void frmAbout::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    animating_ = false;
    hide();
}

void frmAbout::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    picturewindow::PaintBackground(painter, this, picture_);
    painter.setClipRect(picturewindow::InnerRect());
    painter.setFont(font());
    painter.setPen(Qt::white);
    const QFontMetrics metrics(font(), this);
    // Slots beyond creditRows() still move but have no row to be drawn on.
    for (int slot = 0; slot < creditRows(); ++slot) {
        const QRect place = creditRect(slot);
        const QString text = metrics.elidedText(latin1::toQt(creditSlots_[static_cast<size_t>(slot)].text),
                                                Qt::ElideRight, place.width());
        painter.drawText(place, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    }
}
