#pragma once
// The filter box above a long list: what is typed narrows the list at once, Escape
// clears it, and Ctrl+F in the editor puts the keyboard there. Ctrl+G asks for a number
// and goes to that entry.
#include <QLineEdit>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QAbstractItemView;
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
    bool matches(int64_t number, const QStringList& texts) const;
    // The same for single-byte texts, for long lists where each key counts.
    bool matchesBytes(int64_t number, std::initializer_list<std::string_view> texts) const;

    // Hides the rows of `list` the search does not match, row r by the number
    // `numberOf(r)` and the texts of its columns, whenever the search or the rows change.
    // A current row that gets hidden gives way to the first row still shown, so the
    // editor shows what the list shows. For a drop-down, `list` is its view and
    // `current`/`select` read and set its current row.
    void narrows(QAbstractItemView* list, std::function<int64_t(int row)> numberOf,
                 std::function<int()> current = {}, std::function<void(int row)> select = {});
    bool active() const { return !text().isEmpty(); }

signals:
    // What is typed changed (also when Escape cleared it).
    void searchChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::string typedLower_; // what is typed, trimmed, in lower case
};

namespace editors {

// Ctrl+G in `editor`: asks the user for an entry number and passes it to `go`.
void AddGoTo(QWidget* editor, Program& program, const char* what, std::function<void(int32_t)> go);
// The same for a list whose row r is entry r + `firstNumber`: selects that row, scrolled
// into view, clearing the search (if there is one) when it hides the row.
void AddListGoTo(QWidget* editor, Program& program, const char* what, SearchBox* search,
                 QAbstractItemView* list, int firstNumber, std::function<void(int row)> select = {});
// The search box of a list whose row r is entry r + `firstNumber`, with its Ctrl+G.
SearchBox* AddListSearch(QWidget* editor, Program& program, const char* what, QAbstractItemView* list,
                         int firstNumber = 0);
// The rows of `list` that are selected, ascending.
std::vector<int32_t> SelectedRows(const QAbstractItemView* list);

} // namespace editors
