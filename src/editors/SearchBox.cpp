/*
 * Filters a list as the user types and jumps to an entry by number. A text change refreshes
 * typedLower_ and then emits searchChanged, which runs the closure that narrows built for the
 * list: it matches each row, hides or shows it, and moves the selection off hidden rows. The go-to
 * helpers read a number through program.ui, turn it into a row and clear an active search before
 * they select, so that the target is visible.
 */
#include "editors/SearchBox.h"

#include "core/modParse.h"
#include "program/Program.h"
#include "shell/Latin1.h"

#include <QKeyEvent>
#include <QListView>
#include <QShortcut>
#include <QTableView>
#include <QTreeView>

#include <algorithm>
#include <cctype>
#include <vector>

SearchBox::SearchBox(const char* name, QWidget* editor) : QLineEdit(editor) {
    setObjectName(name);
    setPlaceholderText("Search (Ctrl+F)");
    setToolTip("Lists only the entries whose number, name or text holds this; Escape clears it");
    setClearButtonEnabled(true);
    connect(this, &QLineEdit::textChanged, this, [this] {
        // Stored before the signal goes out, because a slot that calls matchesBytes reads it.
        typedLower_ = latin1::fromQt(text().trimmed().toLower());
        emit searchChanged();
    });
    auto* find = new QShortcut(QKeySequence::Find, editor);
    // Answers only while the focus is in `editor` or one of its children, so that several editors
    // can each have their own Ctrl+F.
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        setFocus(Qt::ShortcutFocusReason);
        selectAll();
    });
}

bool SearchBox::matches(int64_t number, std::initializer_list<QString> texts) const {
    return matches(number, QStringList(texts));
}

bool SearchBox::matches(int64_t number, const QStringList& texts) const {
    const QString typed = text().trimmed();
    // The number matches by its start only, the texts anywhere: 12 finds entries 12 and 120, but
    // 312 only if one of its texts holds 12.
    if (typed.isEmpty() || QString::number(number).startsWith(typed)) return true;
    for (const QString& t : texts)
        if (t.contains(typed, Qt::CaseInsensitive)) return true;
    return false;
}

bool SearchBox::matchesBytes(int64_t number, std::initializer_list<std::string_view> texts) const {
    if (typedLower_.empty() || std::to_string(number).starts_with(typedLower_)) return true;
    // The cast is needed because tolower is undefined for negative values other than EOF.
    // typedLower_ is in lower case already, so only the text's side is folded.
    const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    for (const std::string_view t : texts)
        if (std::search(t.begin(), t.end(), typedLower_.begin(), typedLower_.end(),
                        [&](char a, char b) { return lower(a) == b; }) != t.end())
            return true;
    return false;
}

void SearchBox::narrows(QAbstractItemView* list, std::function<int64_t(int row)> numberOf,
                        std::function<int()> current, std::function<void(int row)> select) {
    if (!current) current = [list] { return list->currentIndex().row(); };
    if (!select)
        select = [list](int row) {
            list->selectionModel()->setCurrentIndex(list->model()->index(row, 0),
                                                    QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
        };
    // setRowHidden is not part of QAbstractItemView, so each kind of view is tried in turn; a view
    // of another kind hides nothing.
    const auto hide = [list](int row, bool hidden) {
        if (auto* table = qobject_cast<QTableView*>(list))
            table->setRowHidden(row, hidden);
        else if (auto* tree = qobject_cast<QTreeView*>(list))
            tree->setRowHidden(row, QModelIndex(), hidden);
        else if (auto* plain = qobject_cast<QListView*>(list))
            plain->setRowHidden(row, hidden);
    };
    // Captures the callbacks by value, since the connections below outlive this call.
    const auto narrow = [this, list, numberOf, current, select, hide] {
        QAbstractItemModel* model = list->model();
        if (!model) return;
        const int rows = model->rowCount(), columns = model->columnCount();
        int firstShown = -1;
        std::vector<char> shown(static_cast<size_t>(rows), 0);
        for (int row = 0; row < rows; ++row) {
            QStringList texts;
            // In an empty box matches returns true before it looks at the texts, so they are not
            // gathered.
            for (int column = 0; column < columns && active(); ++column)
                texts << model->index(row, column).data().toString();
            const bool match = matches(numberOf(row), texts);
            shown[static_cast<size_t>(row)] = match;
            hide(row, !match);
            if (match && firstShown < 0) firstShown = row;
        }
        // Hidden rows are no longer chosen.
        if (QItemSelectionModel* selection = list->selectionModel())
            for (const QModelIndex& index : selection->selectedRows())
                if (!shown[static_cast<size_t>(index.row())])
                    selection->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        // A current row still shown stays and is scrolled to; otherwise the first shown row takes
        // over. When nothing matches, select is not called.
        const int at = current();
        if ((at < 0 || at >= rows || !shown[static_cast<size_t>(at)]) && firstShown >= 0) select(firstShown);
        if (at >= 0 && at < rows && shown[static_cast<size_t>(at)]) list->scrollTo(model->index(at, 0));
    };
    connect(this, &SearchBox::searchChanged, list, narrow);
    // Connects to the model the list has now, so the model must be set before narrows is called
    // for later resets and insertions to be filtered.
    if (QAbstractItemModel* model = list->model()) {
        connect(model, &QAbstractItemModel::modelReset, list, [this, narrow] {
            if (active()) narrow();
        });
        connect(model, &QAbstractItemModel::rowsInserted, list, [this, narrow] {
            if (active()) narrow();
        });
    }
}

void SearchBox::keyPressEvent(QKeyEvent* event) {
    // Consumed only while there is text to clear; in an empty box Escape goes on to QLineEdit and
    // can still close a dialog around it.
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
    // A copy held by the closure, as the shortcut may fire long after `what` is gone; `program` is
    // held by reference and must outlive the editor.
    const std::string prompt = std::string("Go to ") + what + " number:";
    QObject::connect(shortcut, &QShortcut::activated, editor, [&program, prompt, go] {
        const std::optional<std::string> typed = program.ui->input(prompt, "Go to", "");
        if (!typed || typed->find_first_of("0123456789") == std::string::npos) return;
        go(modParse::LeadingInt32(*typed));
    });
}

void AddListGoTo(QWidget* editor, Program& program, const char* what, SearchBox* search,
                 QAbstractItemView* list, int firstNumber, std::function<void(int row)> select) {
    AddGoTo(editor, program, what, [search, list, firstNumber, select](int32_t number) {
        QAbstractItemModel* model = list->model();
        // Widened so that the subtraction can't overflow: with firstNumber 1, -2147483648 gives a
        // row below zero and is refused.
        const int64_t row = static_cast<int64_t>(number) - firstNumber;
        if (!model || row < 0 || row >= model->rowCount()) return;
        const int at = static_cast<int>(row);
        // Clearing emits searchChanged, which brings back the hidden rows before the target is
        // selected.
        if (search && search->active()) search->clear();
        if (select)
            select(at);
        else
            list->selectionModel()->setCurrentIndex(model->index(at, 0), QItemSelectionModel::ClearAndSelect |
                                                                             QItemSelectionModel::Rows);
        list->scrollTo(model->index(at, 0));
        list->setFocus(Qt::ShortcutFocusReason);
    });
}

SearchBox* AddListSearch(QWidget* editor, Program& program, const char* what, QAbstractItemView* list,
                         int firstNumber) {
    auto* search = new SearchBox("txtSearch", editor);
    // With firstNumber 1, row 0 is searched as number 1, the same number Ctrl+G takes for it.
    search->narrows(list, [firstNumber](int row) { return static_cast<int64_t>(row) + firstNumber; });
    AddListGoTo(editor, program, what, search, list, firstNumber);
    return search;
}

std::vector<int32_t> SelectedRows(const QAbstractItemView* list) {
    std::vector<int32_t> rows;
    for (const QModelIndex& index : list->selectionModel()->selectedRows()) rows.push_back(index.row());
    // selectedRows promises no row order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace editors
