#include "shell/QtUserInterface.h"

#include "core/Version.h"

#include <QInputDialog>
#include <QMessageBox>

Answer QtUserInterface::message(const std::string& text, Icon icon, Buttons buttons) {
    QMessageBox box(parent_);
    box.setWindowTitle(QString::fromLatin1(kApplicationTitle));
    box.setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    switch (icon) {
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    }
    switch (buttons) {
    case Buttons::OK: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OKCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return Answer::OK;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    default: return buttons == Buttons::OK ? Answer::OK : Answer::Cancel;
    }
}

std::optional<std::string> QtUserInterface::input(const std::string& prompt, const std::string& title,
                                                  const std::string& initial) {
    bool ok = false;
    const QString answer =
        QInputDialog::getText(parent_, QString::fromLatin1(title), QString::fromLatin1(prompt), QLineEdit::Normal,
                              QString::fromLatin1(initial), &ok);
    if (!ok) return std::nullopt;
    const QByteArray bytes = answer.toLatin1();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}
