#pragma once
// A drop-down list of names that shows each entry's number before its name, in the
// list and in the closed box, while the items hold the names alone (typing a name's
// first letters still finds it).
#include <QComboBox>

class NumberedComboBox : public QComboBox {
    Q_OBJECT
public:
    // Row r shows the number r + `firstNumber`.
    explicit NumberedComboBox(int firstNumber, QWidget* parent = nullptr);

    // What row `row` shows: its number and its name.
    QString shownText(int row) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int firstNumber_;
};
