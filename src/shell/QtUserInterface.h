#pragma once
// The user-interaction port on Qt's message and input boxes.
#include "core/UserInterface.h"

class QWidget;

class QtUserInterface : public UserInterface {
public:
    // `parent` is the window the boxes are centred on; it may change (the main window
    // takes over from the splash window).
    explicit QtUserInterface(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    Answer message(const std::string& text, Icon icon, Buttons buttons) override;
    std::optional<std::string> input(const std::string& prompt, const std::string& title,
                                     const std::string& initial) override;

private:
    QWidget* parent_;
};
