// Widths that show a text whole, measured with the font and style a control is drawn with, so that
// a field, a grid column or a window title is not cut at any font size or scaling.
#pragma once

#include <QString>

class QHeaderView;
class QLineEdit;
class QMessageBox;
class QWidget;

namespace qrv {

// The width `edit` needs to show `text` whole: the text, the line edit's own margins and its frame.
int lineEditWidthFor(const QLineEdit* edit, const QString& text);

// Makes `edit` at least wide enough for `text` (in no case wider than for `limit` average
// characters, so that a long text scrolls rather than widening its window beyond a screen).
void fitLineEditTo(QLineEdit* edit, const QString& text, int limit = 60);

// The width a grid column needs for its header caption (with room for the sort indicator) and for a
// value as wide as `widestValue` in its cells.
int columnWidthFor(const QHeaderView* header, const QString& title, const QString& widestValue = {});

// The width at which a window's title bar shows its whole title ("Error — QUORVEL : Time Sheets"):
// the title as the window system shows it, measured in the title bar's bold font, and room for the
// icon and the buttons beside it.
int titleBarWidthFor(const QWidget* window);

// Widens a top-level window to titleBarWidthFor when it is narrower (never beyond its screen).
void fitWidthToTitle(QWidget* window);

// The same for a message box, which works out its own size when it shows: its layout is given a
// strut as wide as the title needs.
void fitMessageBoxToTitle(QMessageBox* box);

}  // namespace qrv
