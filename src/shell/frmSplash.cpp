#include "shell/frmSplash.h"

#include "shell/PictureWindow.h"

#include <QCoreApplication>
#include <QPainter>

frmSplash::frmSplash(Program& program)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint),
      picture_(picturewindow::LoadPicture(program)) {
    setObjectName("frmSplash");
    picturewindow::Prepare(this);
}

void frmSplash::repaintNow() {
    // Let the window system map and expose the window first, then paint synchronously.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    repaint();
}

void frmSplash::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    picturewindow::PaintBackground(painter, this, picture_);
}
