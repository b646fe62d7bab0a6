/*
 * Lays a grid's rows out on printed pages and paints them, to any QPrinter or to a PDF file
 * written through a StagedFile. paintSheet builds one PageLayout from the printer's resolution and
 * page rectangle; that layout fixes the fonts, row height, rows per page and column positions, and
 * then paints each page with its slice of rows. The layout reads the page rectangle when it is
 * built, so orientPrinterFor must run before paintSheet. printSheetToPdf sets up an A4 PDF printer
 * on the staged file's temporary path, paints it, and commits the file only when painting
 * succeeded and produced bytes.
 */
#include "common/windows/grid_print.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

#include "common/windows/grid_model.h"
#include "platform/staged_file.h"

namespace qrv {
namespace {

// Columns wider than this many screen pixels in total print across the page.
constexpr int kPortraitPixels = 760;

// Page geometry in printer pixels, worked out once per print from the printer and the sheet's
// exported columns, then used for every page.
class PageLayout {
 public:
  PageLayout(QPrinter& printer, const SheetTable& sheet) : printer_(printer), sheet_(sheet), columns_(exportedColumns(sheet)) {
    body_.setPointSizeF(8);
    bold_ = body_;
    bold_.setBold(true);
    title_ = body_;
    title_.setPointSizeF(12);
    title_.setBold(true);
    small_ = body_;
    small_.setPointSizeF(9);
    const QRect paper = printer.pageLayout().paintRectPixels(printer.resolution());
    area_ = QRect(0, 0, paper.width(), paper.height());
    // Metrics are taken against the printer, so every height and width below is in the printer's
    // own pixels.
    QFontMetrics body(body_, &printer), title(title_, &printer), small(small_, &printer);
    // A row is a third taller than a line of body text, which leaves room above and below the
    // text.
    rowHeight_ = body.height() * 4 / 3;
    padding_ = body.averageCharWidth() / 2;
    titleHeight_ = title.height();
    smallHeight_ = small.height();
    // top_ is where the column-title band starts: the title line, the small line, then half a row
    // of gap, in which paintHeader draws its rule at a quarter row above top_.
    top_ = titleHeight_ + smallHeight_ + rowHeight_ / 2;  // header block, then a rule
    rowsTop_ = top_ + rowHeight_;                           // column titles
    // For example, a 1000-pixel-high area with rowsTop_ 150 and rowHeight_ 40 gives 850 / 40 = 21
    // rows. The floor of 1 keeps the page-count division in paintSheet from dividing by zero when
    // the header fills the page.
    rowsPerPage_ = std::max(1, (area_.height() - rowsTop_) / rowHeight_);
    // Column widths: the screen widths scaled to the page, never wider than a point per pixel.
    double total = 0;
    for (int c : columns_) total += std::max(1, sheet.sheetColumns()[static_cast<std::size_t>(c)].width);
    // The scale is the page width over the total screen width, capped at resolution/72. For
    // example, at 1200 dpi the cap is 16.67; 500 screen pixels on a 9000-pixel-wide area would
    // give 18, so 16.67 is used and the table stays narrower than the page. With no columns, total
    // is 0 and the scale falls back to 1.
    double perPixel = total > 0 ? std::min(area_.width() / total, printer.resolution() / 72.0) : 1;
    int x = 0;
    for (int c : columns_) {
      // Truncating each width to int can leave the table a few pixels narrower than the scaled
      // total.
      int w = static_cast<int>(std::max(1, sheet.sheetColumns()[static_cast<std::size_t>(c)].width) * perPixel);
      lefts_.push_back(x);
      widths_.push_back(w);
      x += w;
    }
    tableWidth_ = x;
  }

  int rowsPerPage() const { return rowsPerPage_; }

  // firstRow is an index into the sheet's rows, and rows is how many of them this page holds (0 on
  // an empty sheet).
  void paintPage(QPainter& p, const PrintHeader& header, int page, int pages, int firstRow, int rows) {
    paintHeader(p, header, page, pages);
    // Column titles on a light band.
    p.fillRect(QRect(0, top_, tableWidth_, rowHeight_), QColor(0xE8, 0xE8, 0xE8));
    p.setFont(bold_);
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      const GridColumn& c = sheet_.sheetColumns()[static_cast<std::size_t>(columns_[i])];
      drawCell(p, i, top_, QString::fromStdString(c.title), cellAlignment(c));
    }
    p.setFont(body_);
    QFontMetrics fm(body_, &printer_);
    for (int r = 0; r < rows; ++r) {
      const int y = rowsTop_ + r * rowHeight_;
      // Shading counts from the page's first row, so every page starts with an unshaded row.
      if (r % 2 == 1) p.fillRect(QRect(0, y, tableWidth_, rowHeight_), QColor(0xF4, 0xF4, 0xF4));
      for (std::size_t i = 0; i < columns_.size(); ++i) {
        const GridColumn& c = sheet_.sheetColumns()[static_cast<std::size_t>(columns_[i])];
        QString text = cellLine(c, sheet_.sheetCell(firstRow + r, columns_[i]));
        // Text is elided to the cell width minus padding on both sides, so a long value ends in an
        // ellipsis instead of running into the next column.
        drawCell(p, i, y, fm.elidedText(text, Qt::ElideRight, widths_[i] - 2 * padding_), cellAlignment(c));
      }
    }
    p.setPen(QPen(Qt::gray, 0));
    // A zero-width pen is cosmetic: one device pixel wide at any resolution.
    p.drawLine(0, rowsTop_ + rows * rowHeight_, tableWidth_, rowsTop_ + rows * rowHeight_);
    p.setPen(Qt::black);
  }

 private:
  // The title and the date share the first line, left and right. Company and branch share the
  // second line with the page number, and page is 0-based.
  void paintHeader(QPainter& p, const PrintHeader& h, int page, int pages) {
    p.setPen(Qt::black);
    p.setFont(title_);
    p.drawText(QRect(0, 0, area_.width(), titleHeight_), Qt::AlignLeft | Qt::AlignVCenter, h.title);
    p.setFont(small_);
    p.drawText(QRect(0, 0, area_.width(), titleHeight_), Qt::AlignRight | Qt::AlignVCenter, h.date);
    const QRect second(0, titleHeight_, area_.width(), smallHeight_);
    p.drawText(second, Qt::AlignLeft | Qt::AlignVCenter, "Company: " + h.company + "     Branch: " + h.branch);
    p.drawText(second, Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages));
    p.setPen(QPen(Qt::black, 0));
    p.drawLine(0, top_ - rowHeight_ / 4, area_.width(), top_ - rowHeight_ / 4);
  }

  void drawCell(QPainter& p, std::size_t i, int y, const QString& text, Qt::Alignment align) {
    p.drawText(QRect(lefts_[i] + padding_, y, widths_[i] - 2 * padding_, rowHeight_), static_cast<int>(align), text);
  }

  QPrinter& printer_;
  const SheetTable& sheet_;
  std::vector<int> columns_;
  QFont body_, bold_, title_, small_;
  QRect area_;
  int rowHeight_ = 1, padding_ = 0, titleHeight_ = 0, smallHeight_ = 0, top_ = 0, rowsTop_ = 0, rowsPerPage_ = 1;
  std::vector<int> lefts_, widths_;
  int tableWidth_ = 0;
};

}  // namespace

// For example, "Stock: A/B." becomes "Stock  A B.", then "Stock A B." after simplified(), then
// "Stock A B" once the trailing dot is trimmed.
QString fileSafeName(const QString& title) {
  QString kept;
  for (QChar c : title) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral("\\/:*?\"<>|").contains(c)) {
      kept += ' ';
      continue;
    }
    kept += c;
  }
  // simplified() collapses the blank runs left by replaced characters and trims blanks at both
  // ends.
  kept = kept.simplified();
  while (!kept.isEmpty() && (kept.front() == '.' || kept.front() == ' ')) kept.remove(0, 1);
  while (!kept.isEmpty() && (kept.back() == '.' || kept.back() == ' ')) kept.chop(1);
  return kept.isEmpty() ? QStringLiteral("Grid") : kept;
}

void orientPrinterFor(QPrinter& printer, const SheetTable& sheet) {
  int total = 0;
  for (int c : exportedColumns(sheet)) total += sheet.sheetColumns()[static_cast<std::size_t>(c)].width;
  // The raw screen widths of the exported columns are summed and compared with kPortraitPixels.
  printer.setPageOrientation(total > kPortraitPixels ? QPageLayout::Landscape : QPageLayout::Portrait);
}

PrintOutcome paintSheet(QPrinter& printer, const SheetTable& sheet, const PrintHeader& header) {
  PageLayout layout(printer, sheet);
  PrintOutcome out;
  out.rowsPerPage = layout.rowsPerPage();
  const int rows = sheet.sheetRowCount();
  // The page count rounds up. For example, 50 rows at 21 a page gives (50 + 20) / 21 = 3 pages,
  // and the last page holds 8 rows. An empty sheet still prints one page with its header and
  // column titles.
  out.pages = std::max(1, (rows + out.rowsPerPage - 1) / out.rowsPerPage);
  QPainter p;
  if (!p.begin(&printer)) {
    out.error = "The printer could not be started.";
    return out;
  }
  for (int page = 0; page < out.pages; ++page) {
    // newPage is called only between pages, because the first page begins with p.begin.
    if (page > 0 && !printer.newPage()) {
      out.error = "The printer refused a new page.";
      return out;
    }
    const int first = page * out.rowsPerPage;
    layout.paintPage(p, header, page, out.pages, first, std::min(out.rowsPerPage, rows - first));
  }
  if (!p.end()) out.error = "The print could not be finished.";
  return out;
}

PrintOutcome printSheetToPdf(const SheetTable& sheet, const std::string& path, const PrintHeader& header) {
  StagedFile file(path);
  // The braces fill only the first member of PrintOutcome, error, and leave pages and rowsPerPage
  // at 0.
  if (!file.ok()) return {QString::fromStdString(file.error())};
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFileName(QString::fromStdString(file.tempPath()));
  // The order of calls matters here (see the comment at the end of this line): the format is set
  // after the file name.
  printer.setOutputFormat(QPrinter::PdfFormat);  // after the name: the temporary name has no .pdf
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setDocName(fileSafeName(header.title));
  orientPrinterFor(printer, sheet);
  PrintOutcome out = paintSheet(printer, sheet, header);
  if (!out.error.isEmpty()) return out;
  // An empty temporary file counts as a failure even when the painter reported success.
  if (QFileInfo(QString::fromStdString(file.tempPath())).size() == 0) {
    out.error = "The PDF file \"" + QString::fromStdString(path) + "\" could not be written.";
    return out;
  }
  // Only a complete print reaches commit, which puts the file at path. Every earlier return leaves
  // it uncommitted.
  if (!file.commit()) out.error = QString::fromStdString(file.error());
  return out;
}

}  // namespace qrv
