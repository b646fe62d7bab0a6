// A grid on a test program context, with a column set of every kind and generated rows.
#pragma once

#include <QStandardPaths>
#include <QString>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/windows/grid_view.h"
#include "support/app_fixture.h"

namespace qrv::test {

inline std::vector<GridColumn> sampleColumns() {
  std::vector<GridColumn> c{
      {"Code", "Code", ColumnKind::Text, 70},      {"Name", "Name", ColumnKind::Text, 160},
      {"Qty", "Qty", ColumnKind::Integer, 60},     {"Amount", "Amount", ColumnKind::Decimal, 80},
      {"Hours", "Hours", ColumnKind::Hours, 60},   {"Logged", "DateLogged", ColumnKind::Date, 90},
      {"Password", "Password", ColumnKind::Text, 80},
  };
  c[6].secret = true;
  return c;
}

enum SampleColumn { kCode, kName, kQty, kAmount, kHours, kLogged, kPassword };

// Row i of the sample: names with quotes, commas, line breaks and letters outside ASCII; unique
// quantities; hours given as "H:MM" texts.
struct SampleRow {
  std::string code, name;
  std::int64_t qty;
  double amount, hours;
  std::string logged, password;
};

inline SampleRow sampleRow(int i) {
  static const char* const kNames[] = {"He said \"hi\" #", "Zo\u00EB \u2615 \u6771\u4EAC ", "O'Neil, Jim ",
                                       "two\nlines ", "plain name "};
  char code[16], date[16];
  std::snprintf(code, sizeof code, "R%05d", i);
  std::snprintf(date, sizeof date, "2025/%02d/%02d", 1 + i % 12, 1 + i % 28);
  return {code,
          kNames[i % 5] + std::to_string(i),
          (static_cast<std::int64_t>(i) * 7919) % 10007,
          i * 1.25 - 100.5,
          (i % 24) + (i % 4) * 0.25,
          date,
          "pw-secret-" + std::to_string(i)};
}

inline std::vector<std::vector<CellValue>> sampleRows(int count) {
  std::vector<std::vector<CellValue>> rows;
  rows.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    SampleRow r = sampleRow(i);
    char hours[16];
    std::snprintf(hours, sizeof hours, "%d:%02d", i % 24, (i % 4) * 15);
    rows.push_back({r.code, r.name, r.qty, r.amount, std::string(hours), r.logged, r.password});
  }
  return rows;
}

class GridFixture {
 public:
  GridFixture() {
    // The save window remembers folders in Qt's own settings; keep the tests' folders out of the
    // user's.
    QStandardPaths::setTestModeEnabled(true);
    session().gCOName = "Demo Company";
    session().gBRName = "Head Office";
  }
  Session& session() { return app.session(); }

  std::unique_ptr<GridView> makeGrid(const QString& window = "TST100", const QString& grid = "grdList",
                                     std::vector<GridColumn> columns = sampleColumns()) {
    auto view = std::make_unique<GridView>(app.ctx(), window, grid, "Sample List");
    view->setColumns(std::move(columns));
    view->resize(900, 400);
    return view;
  }

  std::unique_ptr<GridView> makeGridWithRows(int count) {
    auto view = makeGrid();
    view->setRows(std::make_unique<MemoryRows>(sampleRows(count), sampleColumns()));
    return view;
  }

  AppFixture app;
};

}  // namespace qrv::test
