// Printing a grid's rows: every page carries the window's title, the company and branch, the date
// and the page number, then the column titles and as many rows as fit. Works on any printer: the
// print preview's, a real printer, or a PDF file.
#pragma once

#include <QString>
#include <string>

#include "common/sheet_export.h"

class QPrinter;

namespace qrv {

// The window, company, branch and date printed at the head of every page.
struct PrintHeader {
  QString title;
  QString company;
  QString branch;
  QString date;
};

// What a print produced: pages and rows per page, or the reason it failed.
struct PrintOutcome {
  QString error;  // empty on success
  int pages = 0;
  int rowsPerPage = 0;
};

// A title as a file name that every file system and mail program takes: without control
// characters and \ / : * ? " < > |, blanks collapsed, no leading or trailing blank or dot ("Grid"
// when nothing is left). The print's document name, which print windows offer as its file name.
QString fileSafeName(const QString& title);

// Landscape when the columns are wider than a portrait page shows well.
void orientPrinterFor(QPrinter& printer, const SheetTable& sheet);

// Paints every row of the sheet on the printer's pages (secret columns are never printed).
PrintOutcome paintSheet(QPrinter& printer, const SheetTable& sheet, const PrintHeader& header);

// The same as a PDF file on A4, written beside `path` and renamed into place when complete.
PrintOutcome printSheetToPdf(const SheetTable& sheet, const std::string& path, const PrintHeader& header);

}  // namespace qrv
