#pragma once
// The name beside a state or sound number field: shows what the number means and
// reports clicks and double-clicks, which jump to the other editors or play the sound.
#include <QLabel>

class NameLabel : public QLabel {
    Q_OBJECT
public:
    explicit NameLabel(QWidget* parent = nullptr);

signals:
    void clicked();
    // The first click of a double-click is reported as clicked() as well.
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};
