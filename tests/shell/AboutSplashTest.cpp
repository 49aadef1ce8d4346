/*
 * Checks the splash and about windows: their picture and version label, the about window's log
 * line and its moving credit lines. Each test builds the windows on a Program whose log lies in a
 * temporary folder. The credit tests either call AnimateCredits themselves, which gives exact
 * steps, or show the window and let its timer do it. ExpectCreditsInsideAndApart holds the layout
 * rule that must be true after any step.
 */
#include "core/Version.h"
#include "program/Program.h"
#include "shell/PictureWindow.h"
#include "shell/frmAbout.h"
#include "shell/frmSplash.h"
#include "support/QtTestApplication.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace {

class PictureWindowTest : public ::testing::Test {
protected:
    PictureWindowTest() {
        // Qt needs its application object before the first widget is made, and the test bodies
        // make widgets straight away.
        TestApplication();
        // The slash matters, since file names are appended directly, as in programFolder +
        // "resources/splash.gif".
        program.programFolder = std::string(Z3_PROGRAM_DIR) + "/";
        program.programLog.StartLog(dir.file("zembrak3.log"), false);
    }
    std::string log() {
        // The log is closed before it is read so that all its text is in the file. Call this after
        // the windows have been made.
        program.programLog.CloseLog();
        return ReadAll(dir.file("zembrak3.log"));
    }

    // Members are destroyed from the bottom up: program goes first, while the ui it refers to and
    // the folder with its log still exist.
    TempDir dir;
    ScriptedUserInterface ui;
    Program program{ui};
};

// Built from the version constants, so a new version number needs no change here, but a new
// wording does.
std::string ExpectedVersion() {
    return "Version " + std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + " build " +
           std::to_string(kVersionRevision) + " beta";
}

TEST_F(PictureWindowTest, BothWindowsShowThePictureAndTheVersion) {
    const QImage picture(QString::fromStdString(program.programFolder + "resources/splash.gif"));
    // A picture that fails to load has size 0 x 0; stopping here keeps the pixel reads below
    // within the image.
    ASSERT_EQ(QSize(384, 256), picture.size()) << "the shipped picture";
    for (bool withPicture : {true, false}) {
        SCOPED_TRACE(withPicture ? "picture beside the program" : "picture missing");
        // The folder is not set back, so the pass with the picture has to come first. The windows
        // are made after this line and look for their picture in the temporary folder.
        if (!withPicture) program.programFolder = dir.folder();
        frmSplash splash(program);
        frmAbout about(program);
        for (QWidget* window : {static_cast<QWidget*>(&splash), static_cast<QWidget*>(&about)}) {
            SCOPED_TRACE(window->objectName().toStdString());
            EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
            // The 384 x 256 inner area inside a one-pixel border.
            const QImage shot = window->grab().toImage();
            ASSERT_EQ(QSize(386, 258), shot.size());
            // Points away from the version label and the drifting lines' start positions.
            for (QPoint p :
                 {QPoint(0, 0), QPoint(383, 0), QPoint(300, 20), QPoint(10, 90), QPoint(383, 255)}) {
                // The border shifts everything by one pixel: the inner corner (383, 255) is at
                // (384, 256) in the 386 x 258 shot.
                const QRgb shown = shot.pixel(p + QPoint(1, 1));
                if (withPicture)
                    EXPECT_EQ(picture.pixel(p), shown) << p.x() << "," << p.y();
                else
                    EXPECT_EQ(window->palette().color(QPalette::Window).rgb(), shown)
                        << p.x() << "," << p.y();
            }
            const auto* label = window->findChild<QLabel*>("lblVersion");
            ASSERT_NE(nullptr, label);
            EXPECT_EQ(ExpectedVersion(), label->text().toStdString());
            EXPECT_EQ(QRect(25, 53, 173, 13), label->geometry());
            EXPECT_EQ(QColor(127, 127, 127), label->palette().color(QPalette::WindowText));
        }
    }
}

TEST_F(PictureWindowTest, OnlyTheAboutWindowLogsItsCreation) {
    frmSplash splash(program);
    frmAbout about(program);
    const std::string text = log();
    // The search starts at the closing bracket, so whatever stands before it in the log line is
    // not compared. Since both windows were made, the missing frmSplash line means something.
    EXPECT_NE(std::string::npos, text.find("]    Loaded frmAbout\r\n"));
    EXPECT_EQ(std::string::npos, text.find("frmSplash"));
}

// Every line drawn lies wholly inside the inner area, on a row no other line shares,
// with room for all of its text where the window has it.
void ExpectCreditsInsideAndApart(const frmAbout& about) {
    const QRect inner = picturewindow::InnerRect();
    const QFontMetrics metrics(about.font(), &about);
    ASSERT_GE(about.creditRows(), 1);
    for (int i = 0; i < about.creditRows(); ++i) {
        const QRect line = about.creditRect(i);
        const QString text = QString::fromLatin1(about.creditSlots()[static_cast<size_t>(i)].text);
        if (metrics.horizontalAdvance(text) < inner.width()) { // a longer one is cut, as it must be
            // elidedText returns the text unchanged only if it fits the given width, so equality
            // proves that the line's rectangle is wide enough.
            EXPECT_EQ(text, metrics.elidedText(text, Qt::ElideRight, line.width())) << "slot " << i;
        }
        EXPECT_TRUE(inner.contains(line)) << "slot " << i << " at " << line.x() << "," << line.y() << " "
                                          << line.width() << "x" << line.height();
        for (int j = i + 1; j < about.creditRows(); ++j)
            EXPECT_FALSE(line.intersects(about.creditRect(j))) << "slots " << i << " and " << j;
    }
    // Slots beyond creditRows have no row and must report an empty rectangle.
    for (int i = about.creditRows(); i < frmAbout::kSlotCount; ++i)
        EXPECT_TRUE(about.creditRect(i).isEmpty());
}

TEST_F(PictureWindowTest, CreditLinesStartInsideTheWindowOnRowsOfTheirOwn) {
    const auto& credits = frmAbout::credits();
    std::set<std::string> distinct;
    for (const char* line : credits) {
        EXPECT_FALSE(std::string(line).empty());
        distinct.insert(line);
    }
    // The set drops repeats, so the sizes agree only if no credit appears twice.
    EXPECT_EQ(credits.size(), distinct.size());

    frmAbout about(program);
    for (const auto& slot : about.creditSlots()) {
        EXPECT_TRUE(distinct.count(slot.text)) << slot.text;
        EXPECT_GE(slot.speed, 1.0f);
        EXPECT_LT(slot.speed, 3.0f);
        // Speeds may have fractions, but a line starts on a whole pixel: floor changes any other
        // value.
        EXPECT_EQ(slot.x, std::floor(slot.x));
    }
    ExpectCreditsInsideAndApart(about);
}

// The desktop's scale shows as larger text in the same window: 1, 1.25 and 2 times
// the design size, and more than the lower part has rows for.
TEST_F(PictureWindowTest, CreditLinesStayInsideAndApartAtEveryScale) {
    for (const double scale : {1.0, 1.25, 2.0, 6.0}) {
        SCOPED_TRACE(scale);
        frmAbout about(program);
        auto* version = about.findChild<QLabel*>("lblVersion");
        QFont font = version->font();
        // Gives text of 9, 11, 18 and 54 pixels; 11.25 is rounded to 11. The font has to be on the
        // label before show, which is when the window takes it over.
        font.setPixelSize(static_cast<int>(std::lrint(9 * scale)));
        version->setFont(font);
        about.show(); // takes the version label's font
        about.hide();
        EXPECT_EQ(font.pixelSize(), about.font().pixelSize());
        // With starting speeds of at least 1 pixel a step, 600 steps are more than the 384 pixels
        // of the inner width, so the lines also start over during the run. The layout is checked
        // at every fiftieth step, beginning with the first.
        for (int step = 0; step < 600; ++step) {
            about.AnimateCredits();
            if (step % 50 == 0) ExpectCreditsInsideAndApart(about);
        }
        if (scale == 6.0) {
            EXPECT_LT(about.creditRows(), frmAbout::kSlotCount);
        }
    }
}

TEST_F(PictureWindowTest, ALineStartsOverAtTheLeftOnceItWouldRunPastTheRightEdge) {
    frmAbout about(program);
    const int width = about.creditRect(4).width();
    // A slot without a row has an empty rectangle, and the edge positions below would then be
    // wrong.
    ASSERT_GT(width, 0);
    const float last = static_cast<float>(384 - width); // the last place where it fits
    // Suppose the line is 100 pixels wide, so last is 284. From 282 at speed 2 it reaches 284 and
    // stays. From 282.5 it would reach 284.5, half a pixel too far, and starts over at 0.
    struct Case {
        float x, speed;
        bool startsOver;
    } cases[] = {
        {last - 2, 2, false}, // ends exactly at the right edge
        {last - 1.5f, 2, true},
        {0, 2.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        auto& slot = about.creditSlot(4);
        slot.x = c.x;
        slot.speed = c.speed;
        // Copied before the step, because only a line that keeps going has to keep its text.
        const std::string text = slot.text;
        about.AnimateCredits();
        if (c.startsOver) {
            EXPECT_EQ(0.0f, about.creditSlots()[4].x);
        } else {
            EXPECT_EQ(c.x + c.speed, about.creditSlots()[4].x);
            EXPECT_EQ(text, about.creditSlots()[4].text);
        }
    }
}

TEST_F(PictureWindowTest, AboutAnimatesOnItsTimerWithoutBusyWaitingAndStopsOnClick) {
    frmAbout about(program);
    about.show();
    // The first frame is drawn as soon as the window shows.
    EXPECT_GE(about.frameCount(), 1);
    EXPECT_TRUE(about.animating());
    // The lines are drawn in the version label's font.
    EXPECT_EQ(about.findChild<QLabel*>("lblVersion")->font(), about.font());

    const auto wallStart = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    const int64_t framesBefore = about.frameCount();
    QTest::qWait(300);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const int64_t frames = about.frameCount() - framesBefore;
    EXPECT_GE(frames, 3) << "frames keep coming while the window is shown";
    // The limit uses the time that really passed, as a busy machine may wait longer than asked:
    // 0.3 seconds allow 18 + 3 = 21 frames.
    EXPECT_LE(frames, static_cast<int64_t>(wall * 60) + 3) << "about 60 frames per second";
    EXPECT_LT(cpu, wall / 2) << "waiting between frames must not keep the processor busy";

    QTest::mouseClick(&about, Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_FALSE(about.isVisible());
    EXPECT_FALSE(about.animating());
    const int64_t stopped = about.frameCount();
    // The wait runs the event loop, so a timer that was still active would raise the frame count.
    QTest::qWait(100);
    EXPECT_EQ(stopped, about.frameCount());
}

TEST_F(PictureWindowTest, AModalShowingReturnsOnAClickAndTheNextContinuesWhereItStopped) {
    frmAbout about(program);
    bool clicked = false;
    // exec does not return until the window closes, so the click has to be scheduled beforehand
    // and is delivered by exec's own event loop.
    QTimer::singleShot(100, &about, [&] {
        clicked = true;
        QTest::mouseClick(&about, Qt::LeftButton, {}, QPoint(50, 200));
    });
    QTimer::singleShot(10000, &about, [&] { about.reject(); }); // a hung test ends anyway
    about.exec();
    EXPECT_TRUE(clicked);

    // A copy, so that the positions stay as they were while the next showing moves the slots.
    const auto before = about.creditSlots();
    const int64_t frames = about.frameCount();
    about.show();
    ASSERT_GT(about.frameCount(), frames);
    // Showing draws a frame at once, so there is at least one step. Each frame adds the speed
    // once: from 40 at speed 1.5, two frames lead to 43.
    const int64_t steps = about.frameCount() - frames;
    for (size_t i = 0; i < static_cast<size_t>(about.creditRows()); ++i) {
        const auto& now = about.creditSlots()[i];
        // Speeds are positive, so a smaller x can only come from a restart, after which neither
        // the old text nor the old position applies.
        if (now.x < before[i].x) continue; // started over at the left
        EXPECT_EQ(before[i].text, now.text);
        EXPECT_FLOAT_EQ(before[i].x + static_cast<float>(steps) * before[i].speed, now.x);
    }
    about.hide();
}

} // namespace
