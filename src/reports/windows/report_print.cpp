/*
 * Paints a report onto any QPrinter. chartImage turns a QChart into an image. paintReport lays out
 * the head, the chart and the table page by page. printReportToPdf points a PDF printer at a
 * staged temporary file and commits that file only when painting succeeded. Inside paintReport,
 * the startPage and columnTitles lambdas share one running y position and page count: every page
 * begins with the head, and the column titles are repeated after each page break. Column widths
 * are the sheet's own widths, scaled to the page.
 */
#include "reports/windows/report_print.h"

#include <QChart>
#include <QChartView>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

#include "common/windows/qt_text.h"

#include "platform/staged_file.h"

namespace qrv {
namespace {

bool isNumberColumn(const GridColumn& c) {
  return c.kind == ColumnKind::Integer || c.kind == ColumnKind::Decimal || c.kind == ColumnKind::Hours;
}

}  // namespace

// The view is never shown, so the chart and the scene are sized by hand; rendering the scene rect
// onto the same rect in the image maps the chart one to one. The chart is freed with the view on
// return.
QImage chartImage(QChart* chart, const QSize& size) {
  QChartView view(chart);  // owns the chart from here
  view.setRenderHint(QPainter::Antialiasing);
  view.resize(size);
  QImage image(size, QImage::Format_ARGB32);
  // A QImage's pixels are uninitialised until filled, and a chart's transparent parts would
  // otherwise show that.
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  chart->resize(QSizeF(size));
  view.scene()->setSceneRect(QRectF(QPointF(0, 0), QSizeF(size)));
  view.scene()->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), QRectF(QPointF(0, 0), QSizeF(size)));
  return image;
}

PrintOutcome paintReport(QPrinter& printer, const ReportHead& head, const QImage& chart, const SheetTable& sheet,
                         const std::function<bool(int row)>& strong) {
  PrintOutcome outcome;
  QPainter p;
  // Nothing is painted and no page is counted when the printer cannot begin.
  if (!p.begin(&printer)) {
    outcome.error = "The printer could not be started.";
    return outcome;
  }
  QFont body;
  body.setPointSizeF(8);
  QFont bold = body;
  bold.setBold(true);
  QFont title = body;
  title.setPointSizeF(12);
  title.setBold(true);
  // All sizes below are in the printer's device pixels, at its resolution.
  const QRect paper = printer.pageLayout().paintRectPixels(printer.resolution());
  const int width = paper.width(), height = paper.height();
  const QFontMetrics fm(body, &printer), tm(title, &printer);
  // Rows are a third taller than the font, e.g. a font 90 pixels high gives rows of 120.
  const int line = fm.height() * 4 / 3;
  const std::vector<std::string> headLines = head.lines();
  // The head lines take two per row, rounded up: 7 lines give 4 rows, below the title and above
  // half a row of space for the rule.
  const int headHeight = tm.height() + static_cast<int>(headLines.size() + 1) / 2 * line + line / 2;
  const std::vector<int> columns = exportedColumns(sheet);
  double total = 0;
  // A width of at least 1 gives every column a slice and keeps `total` above zero whenever there
  // is any column.
  for (int c : columns) total += std::max(1, sheet.sheetColumns()[static_cast<std::size_t>(c)].width);
  std::vector<int> lefts, widths;
  int x = 0;
  for (int c : columns) {
    // Scaled to the page: sheet widths 80 and 240 on a page 4000 wide give 1000 and 3000.
    // Truncation can leave `x` a few pixels short of the page width.
    const int w = static_cast<int>(std::max(1, sheet.sheetColumns()[static_cast<std::size_t>(c)].width) * width / total);
    lefts.push_back(x);
    widths.push_back(w);
    x += w;
  }
  const int pad = fm.averageCharWidth() / 2;

  int page = 0;
  int y = 0;
  // Only pages after the first need newPage; each call leaves `y` just under the head's rule.
  const auto startPage = [&] {
    if (page > 0) printer.newPage();
    ++page;
    p.setFont(title);
    p.drawText(QRect(0, 0, width, tm.height()), Qt::AlignLeft | Qt::AlignVCenter, qs(head.title));
    p.setFont(body);
    p.drawText(QRect(0, 0, width, tm.height()), Qt::AlignRight | Qt::AlignVCenter, "Page " + QString::number(page));
    // The head in two columns.
    for (std::size_t i = 0; i < headLines.size(); ++i) {
      const int col = static_cast<int>(i % 2), row = static_cast<int>(i / 2);
      p.drawText(QRect(col * width / 2, tm.height() + row * line, width / 2, line), Qt::AlignLeft | Qt::AlignVCenter,
                 fm.elidedText(qs(headLines[i]), Qt::ElideRight, width / 2 - pad));
    }
    p.setPen(QPen(Qt::gray, 0));
    p.drawLine(0, headHeight - line / 4, width, headHeight - line / 4);
    p.setPen(Qt::black);
    y = headHeight;
  };
  const auto columnTitles = [&] {
    // The shading spans the columns' summed width `x`, not the full page.
    p.fillRect(QRect(0, y, x, line), QColor(0xE8, 0xE8, 0xE8));
    p.setFont(bold);
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const GridColumn& c = sheet.sheetColumns()[static_cast<std::size_t>(columns[i])];
      p.drawText(QRect(lefts[i] + pad, y, widths[i] - 2 * pad, line),
                 (isNumberColumn(c) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, qs(c.title));
    }
    y += line;
  };

  startPage();
  if (!chart.isNull()) {
    // The chart gets at most half the page height and at most 0.45 of its width; the 1600 by 720
    // image from the window has exactly that ratio, so on a wide page it fills the width.
    const int chartHeight = std::min(height / 2, static_cast<int>(width * 0.45));
    const QSize fitted = chart.size().scaled(QSize(width, chartHeight), Qt::KeepAspectRatio);
    p.drawImage(QRect(QPoint((width - fitted.width()) / 2, y), fitted), chart);
    y += fitted.height() + line / 2;
  }
  columnTitles();
  const int rows = sheet.sheetRowCount();
  for (int r = 0; r < rows; ++r) {
    // The check comes before each row, so a new page repeats the head and the column titles before
    // the row that did not fit.
    if (y + line > height) {
      startPage();
      columnTitles();
    }
    // An empty `strong` function marks no row as bold.
    const bool isStrong = strong && strong(r);
    p.setFont(isStrong ? bold : body);
    if (isStrong) p.fillRect(QRect(0, y, x, line), QColor(0xF0, 0xF0, 0xF8));
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const GridColumn& c = sheet.sheetColumns()[static_cast<std::size_t>(columns[i])];
      const QString text = qs(cellText(c, sheet.sheetCell(r, columns[i])));
      p.drawText(QRect(lefts[i] + pad, y, widths[i] - 2 * pad, line),
                 (isNumberColumn(c) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                 fm.elidedText(text, Qt::ElideRight, widths[i] - 2 * pad));
    }
    y += line;
  }
  // A sheet with no rows still prints the head, the chart and the titles, and then this line.
  if (rows == 0) {
    p.setFont(body);
    p.drawText(QRect(0, y, width, line), Qt::AlignLeft | Qt::AlignVCenter,
               "No hours were logged in this period for the report's choices.");
  }
  p.end();
  // Reports the number of pages started, which is at least 1 once begin succeeded.
  outcome.pages = page;
  return outcome;
}

PrintOutcome printReportToPdf(const std::string& path, const ReportHead& head, const QImage& chart,
                              const SheetTable& sheet, const std::function<bool(int row)>& strong) {
  PrintOutcome outcome;
  // The PDF is written to the staged file's temporary path; `path` changes only on commit.
  StagedFile file(path);
  if (!file.ok()) {
    outcome.error = qs(file.error());
    return outcome;
  }
  {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(qs(file.tempPath()));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(qs(head.title));
    outcome = paintReport(printer, head, chart, sheet, strong);
  }
  // After a painting failure nothing is committed.
  if (!outcome.error.isEmpty()) return outcome;
  if (!file.commit()) outcome.error = qs(file.error());
  return outcome;
}

}  // namespace qrv
