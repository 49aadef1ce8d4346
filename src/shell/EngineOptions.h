#pragma once
// The options dialog's Engines page: a path per engine the Run menu knows, for engines
// that are not on PATH or not the ones found there.
#include <QFrame>

#include <vector>

class QLineEdit;
struct Program;

class EngineOptions : public QFrame {
    Q_OBJECT
public:
    explicit EngineOptions(Program& program, QWidget* parent = nullptr);
    // Fills the fields from the settings; the engine found on PATH shows greyed in an
    // empty field.
    void load();
    // Writes the fields into the live settings; an empty field means "as found on PATH".
    void store();

private:
    Program& program_;
    std::vector<QLineEdit*> paths_; // in the known engines' order
};
