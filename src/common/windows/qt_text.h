// Texts between the core (std::string, UTF-8) and the windows (QString).
#pragma once

#include <QString>
#include <string>

namespace qrv {

inline QString qs(const std::string& text) { return QString::fromStdString(text); }
inline std::string ss(const QString& text) { return text.toStdString(); }

}  // namespace qrv
