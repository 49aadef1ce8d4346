#include "editors/SearchBox.h"

#include "core/modParse.h"
#include "program/Program.h"

#include <QKeyEvent>
#include <QShortcut>

SearchBox::SearchBox(const char* name, QWidget* editor) : QLineEdit(editor) {
    setObjectName(name);
    setPlaceholderText("Search (Ctrl+F)");
    setToolTip("Lists only the entries whose number, name or text holds this; Escape clears it");
    setClearButtonEnabled(true);
    connect(this, &QLineEdit::textChanged, this, &SearchBox::searchChanged);
    auto* find = new QShortcut(QKeySequence::Find, editor);
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        setFocus(Qt::ShortcutFocusReason);
        selectAll();
    });
}

bool SearchBox::matches(int64_t number, std::initializer_list<QString> texts) const {
    const QString typed = text().trimmed();
    if (typed.isEmpty() || QString::number(number).startsWith(typed)) return true;
    for (const QString& t : texts)
        if (t.contains(typed, Qt::CaseInsensitive)) return true;
    return false;
}

void SearchBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && !text().isEmpty()) {
        clear();
        return event->accept();
    }
    QLineEdit::keyPressEvent(event);
}

namespace editors {

void AddGoTo(QWidget* editor, Program& program, const char* what, std::function<void(int32_t)> go) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), editor);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    const std::string prompt = std::string("Go to ") + what + " number:";
    QObject::connect(shortcut, &QShortcut::activated, editor, [&program, prompt, go] {
        const std::optional<std::string> typed = program.ui->input(prompt, "Go to", "");
        if (!typed || typed->find_first_of("0123456789") == std::string::npos) return;
        go(modParse::LeadingInt32(*typed));
    });
}

} // namespace editors
