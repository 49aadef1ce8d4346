#pragma once
// The picture and version shown while the program starts.
#include <QPixmap>
#include <QWidget>

struct Program;

class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(Program& program);

    // Paints at once, also while start-up keeps the event loop from running.
    void repaintNow();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
};
