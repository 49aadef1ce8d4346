#pragma once
// The toolbar pictures, drawn by the program itself so they look the same on every desktop.
#include <QIcon>

namespace shellicons {

enum class ProgramIcon { New, Open, Save, Options, About };

QIcon Program(ProgramIcon kind);
// Editor 0 to 8 in toolbar order (Things ... Par.).
QIcon Editor(int index);
// The window icon of the application.
QIcon Application();

} // namespace shellicons
