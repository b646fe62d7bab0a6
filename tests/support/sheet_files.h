// Reading back what the grid exports wrote: .xlsx through openpyxl (Debian's python3-openpyxl) and
// PDF through poppler's pdfinfo and pdftotext.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace qrv::test {

// Runs a shell command; its standard output, and its exit status in `status`.
std::string runCommand(const std::string& command, int& status);
// A path quoted for the shell.
std::string shellQuoted(const std::string& text);

// The first worksheet as tests/support/xlsx_cells.py prints it; a JSON null when it could not be
// read (the reason goes to the test log).
nlohmann::json readXlsx(const std::string& path);

// Pages of a PDF file; -1 when pdfinfo cannot read it.
int pdfPageCount(const std::string& path);
// The text of one page (1-based) in reading order.
std::string pdfPageText(const std::string& path, int page);

}  // namespace qrv::test
