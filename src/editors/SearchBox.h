#pragma once
// The filter box above a long list: what is typed narrows the list at once, Escape
// clears it, and Ctrl+F in the editor puts the keyboard there. Ctrl+G asks for a number
// and goes to that entry.
#include <QLineEdit>
#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>

class QWidget;
struct Program;

class SearchBox : public QLineEdit {
    Q_OBJECT
public:
    // `editor` is the window whose Ctrl+F leads here.
    SearchBox(const char* name, QWidget* editor);

    // True when `number` or one of `texts` holds what is typed, ignoring case; always
    // true while the box is empty.
    bool matches(int64_t number, std::initializer_list<QString> texts) const;
    bool active() const { return !text().isEmpty(); }

signals:
    // What is typed changed (also when Escape cleared it).
    void searchChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

namespace editors {

// Ctrl+G in `editor`: asks the user for an entry number and passes it to `go`.
void AddGoTo(QWidget* editor, Program& program, const char* what, std::function<void(int32_t)> go);

} // namespace editors
