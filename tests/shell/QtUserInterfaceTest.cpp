// The Qt side of the user-interaction port: the buttons a real message box shows and
// the answer each one gives back.
#include "shell/QtUserInterface.h"
#include "support/QtTestApplication.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct Shown {
    QStringList buttons; // the labels, in the box's order
    QString title;
};

// Shows the message through the port and clicks the button labelled `click` once the
// box is up.
Answer ClickInBox(Buttons buttons, const QString& click, Shown& shown) {
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        shown.title = box->windowTitle();
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* b : box->buttons()) {
            shown.buttons << b->text().remove('&');
            if (b->text().remove('&') == click) chosen = b;
        }
        if (chosen)
            chosen->click();
        else
            box->reject();
    });
    QtUserInterface ui;
    return ui.message("The file a.deh has been changed. Do you want to save it?", Icon::Question, buttons);
}

TEST(QtUserInterface, SaveDiscardCancelShowsThoseButtonsAndAnswersForEach) {
    TestApplication();
    struct Case {
        const char* click;
        Answer answer;
    };
    for (const Case& c :
         {Case{"Save", Answer::Yes}, Case{"Discard", Answer::No}, Case{"Cancel", Answer::Cancel}}) {
        SCOPED_TRACE(c.click);
        Shown shown;
        EXPECT_EQ(c.answer, ClickInBox(Buttons::SaveDiscardCancel, c.click, shown));
        EXPECT_EQ("Zembrak3", shown.title.toStdString());
        shown.buttons.sort();
        EXPECT_EQ(QStringList({"Cancel", "Discard", "Save"}), shown.buttons);
    }
    // Closing the box with Escape or its close button is Cancel.
    Shown shown;
    EXPECT_EQ(Answer::Cancel, ClickInBox(Buttons::SaveDiscardCancel, "", shown));
}

} // namespace
