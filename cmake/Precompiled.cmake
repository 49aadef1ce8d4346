# Headers that most sources of a target include, parsed once per target instead of once
# per source: the tests and the Qt floors spend most of their build time on them.
option(Z3_PRECOMPILED_HEADERS "Precompile the common standard, Qt and test headers" ON)
if(Z3_PRECOMPILED_HEADERS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Through a precompiled header GCC 12 no longer takes std::string's inlined copies for
    # system code and reports array bounds and overflows inside them that are not there, in
    # dozens of files; the sanitizer build checks real bounds at run time.
    add_compile_options(-Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
endif()

set(Z3_PCH_STANDARD
    <algorithm> <array> <cstdint> <filesystem> <functional> <map> <memory> <optional>
    <set> <string> <string_view> <unordered_map> <vector>)
set(Z3_PCH_QT
    <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGroupBox> <QHeaderView>
    <QLabel> <QLayout> <QLineEdit> <QListWidget> <QMainWindow> <QMdiArea> <QMdiSubWindow>
    <QMenu> <QMessageBox> <QPlainTextEdit> <QPushButton> <QRadioButton> <QScrollBar>
    <QSortFilterProxyModel> <QString> <QTableView> <QTimer> <QTreeView> <QTreeWidget>
    <QWidget>)

# z3_precompile(target [QT] [TEST]): QT adds the widget headers, TEST GoogleTest's (and
# QTest's when QT is given too).
function(z3_precompile target)
    if(NOT Z3_PRECOMPILED_HEADERS)
        return()
    endif()
    cmake_parse_arguments(PCH "QT;TEST" "" "" ${ARGN})
    set(headers ${Z3_PCH_STANDARD})
    if(PCH_TEST)
        list(APPEND headers <gtest/gtest.h>)
    endif()
    if(PCH_QT)
        list(APPEND headers ${Z3_PCH_QT})
        if(PCH_TEST)
            list(APPEND headers <QTest>)
        endif()
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
