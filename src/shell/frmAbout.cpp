#include "shell/frmAbout.h"

#include "program/Program.h"
#include "shell/Latin1.h"
#include "shell/PictureWindow.h"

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
    for (int slot = 0; slot < kSlotCount; ++slot) RespawnCredit(slot);
    // The clock counts nanoseconds; a frame is a sixtieth of a second.
    const double ticksPerSecond = 1e9;
    const double ticksPerMs = std::round(ticksPerSecond / 1000);
    framePeriod_ = static_cast<int64_t>(std::round(ticksPerMs * 16.6666667));
    clock_.start();
}

void frmAbout::RespawnCredit(int slot) {
    CreditSlot& s = creditSlot(slot);
    const double r1 = random(), r2 = random(), r3 = random(), r4 = random();
    s.text = credits()[static_cast<size_t>(std::floor(r1 * kCreditCount))];
    s.speed = static_cast<float>(2 * r2 + 1);
    const int width = picturewindow::kInnerWidth;
    s.x = static_cast<float>(-std::floor(r3 * width) - width);
    s.y = static_cast<float>(std::floor(r4 * 160) + 96);
}

void frmAbout::AnimateCredits() {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        CreditSlot& s = creditSlot(slot);
        s.x += s.speed;
        // Past the right edge of the whole window, border included.
        if (s.x > static_cast<float>(width())) RespawnCredit(slot);
    }
    ++frameCount_;
    update();
}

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
    nextDue_ = clock_.nsecsElapsed() + framePeriod_;
    if (!animating_) return;
    AnimateCredits();
    waitForFrame();
}

void frmAbout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    setFont(lblVersion_->font());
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
    for (const CreditSlot& s : creditSlots_) {
        const QPoint topLeft(picturewindow::kBorder + static_cast<int>(std::lrint(s.x)),
                             picturewindow::kBorder + static_cast<int>(std::lrint(s.y)));
        painter.drawText(QRect(topLeft, QSize(1000, 100)), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         latin1::toQt(s.text));
    }
}
