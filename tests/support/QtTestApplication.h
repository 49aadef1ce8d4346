#pragma once
// The one QApplication of a GUI test program, created by whichever test needs it first.
// Header only, so the Qt-free support library stays free of Qt.
#include <QApplication>

inline QApplication& TestApplication() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
    static int argc = 1;
    static char name[] = "z3tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's own statics may be gone when function statics are torn down.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}
