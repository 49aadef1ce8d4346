/*
 * Sets up and paints a fixed-size window around a picture and a version label, keeping no state of
 * its own. Prepare() is meant for one call per window, since each call adds another label. It also
 * tells Qt that the window paints all its pixels itself, so the paint code must cover them, as
 * PaintBackground() does.
 */
#include "shell/PictureWindow.h"

#include "core/FileIO.h"
#include "core/Version.h"
#include "program/Program.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace picturewindow {

QPixmap LoadPicture(const Program& program) {
    // The program folder must end in a separator, because none is added before "resources".
    const std::string path = program.programFolder + "resources" + fileio::kSeparator + "splash.gif";
    QPixmap picture;
    picture.load(QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size()))));
    return picture;
}

QString VersionCaption() {
    return QString("Version %1.%2 build %3 beta").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}

QRect InnerRect() {
    return QRect(kBorder, kBorder, kInnerWidth, kInnerHeight);
}

QLabel* Prepare(QWidget* window) {
    window->setFixedSize(kInnerWidth + 2 * kBorder, kInnerHeight + 2 * kBorder);
    window->setAttribute(Qt::WA_OpaquePaintEvent);

    auto* label = new QLabel(window);
    label->setObjectName("lblVersion");
    label->setText(VersionCaption());
    // 360, 780 twips by 2595 x 195: 24, 52 by 173 x 13 pixels.
    label->setGeometry(kBorder + 24, kBorder + 52, 173, 13);
    QFont font("Tahoma");
    font.setPointSizeF(6.75);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(127, 127, 127));
    label->setPalette(palette);
    label->setAttribute(Qt::WA_TransparentForMouseEvents); // a click anywhere belongs to the window

    if (const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        // This relies on the size fixed above. The available area leaves out space the desktop
        // reserves, such as a taskbar.
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    return label;
}

void PaintBackground(QPainter& painter, const QWidget* window, const QPixmap& picture) {
    // The inner fill that follows leaves a rim of this colour, kBorder pixels wide, as the border.
    painter.fillRect(window->rect(), window->palette().color(QPalette::Mid));
    painter.fillRect(InnerRect(), window->palette().color(QPalette::Window));
    if (!picture.isNull()) painter.drawPixmap(InnerRect().topLeft(), picture);
}

} // namespace picturewindow
