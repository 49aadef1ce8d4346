#pragma once
// Single-byte text crosses into Qt as Latin-1, which maps every byte to one character and back.
#include <QFile>
#include <QString>

#include <string>

namespace latin1 {

inline QString toQt(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

inline std::string fromQt(const QString& s) {
    const QByteArray bytes = s.toLatin1();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Paths handed to or taken from Qt's own file handling are file-system names, which
// are not Latin-1 on most systems.
inline QString pathToQt(const std::string& path) {
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

inline std::string pathFromQt(const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

} // namespace latin1
