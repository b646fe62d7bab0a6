// One look for every window: Fusion style, one palette and one font, the margins and spacing that
// layouts use.
#pragma once

class QApplication;

namespace qrv {

inline constexpr int kWindowMargin = 12;
inline constexpr int kWindowSpacing = 8;

void applyLook(QApplication& app);

}  // namespace qrv
