/*
 * Loads font files and gives existing controls the platform's font families. ApplySystemFont walks
 * all top-level windows and their children, and Apply changes a control only if its kind qualifies
 * and it lacks the mark set by KeepDesignedFont. Marks must therefore be set before the walk, and
 * windows built later need another call.
 */
#include "shell/ShellFonts.h"

#include "core/clsLog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace modUtil {

void InstallFont(clsLog& log, const std::string& path) {
    if (QFontDatabase::addApplicationFont(QString::fromLocal8Bit(path.c_str())) < 0)
        log.Add("Unable to install font " + path);
}

void KeepDesignedFont(QWidget* control) {
    control->setProperty(kFontTagProperty, 2);
}

namespace {
// The kinds of control whose font follows the platform: buttons (push, check, option),
// labels, text boxes, combo and list boxes, pictures and date pickers.
bool TakesSystemFont(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QDateTimeEdit*>(w);
}

// The tag is compared as trimmed text, so the number 2 and the string " 2 " both count as the
// mark.
bool KeepsDesignedFont(const QWidget* w) {
    const QVariant tag = w->property(kFontTagProperty);
    return tag.isValid() && tag.toString().trimmed() == QLatin1String("2");
}

void Apply(QWidget* w, const QFont& system) {
    if (TakesSystemFont(w) && !KeepsDesignedFont(w)) {
        QFont f = w->font();
        // Only the families are replaced in a copy of the control's font, which keeps its size and
        // style.
        f.setFamilies(system.families());
        w->setFont(f);
    }
}
} // namespace

bool ApplySystemFont() {
    const QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (system.family().isEmpty()) return false;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        Apply(window, system);
        // The search is recursive and also reaches dialogs owned by a window; meeting those twice
        // changes nothing.
        for (QWidget* control : window->findChildren<QWidget*>()) Apply(control, system);
    }
    return true;
}

} // namespace modUtil
