// Time reports on the large site (bench/make_timesheet_site.sh builds it: 1,000,000 time sheets of
// 20 technicians over five years, or N times as many technicians and tasks with --scale N): a month
// grouped by customer, a year grouped by technician and month, and the days not fully logged of
// every technician of the branch over a month, each with its chart drawn. Beside each, the report's
// statement through the program's database layer and the same statement directly on SQLite (a copy
// of the database, the layer's collation registered), in the same run. Medians of several rounds,
// in milliseconds. What it needs of the site (the last day of tasks, the technicians) it reads from
// the site, so it runs on a site of any scale.
//
// Usage: reports_bench DIR [ROUNDS]   (offscreen unless QT_QPA_PLATFORM says otherwise)
#include <sqlite3.h>

#include <QApplication>
#include <QChart>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/sql/connection_text.h"
#include "platform/sql/sqlite/sqlite_text_rules.h"
#include "platform/text.h"
#include "reports/days_logged.h"
#include "reports/time_report.h"
#include "reports/windows/report_chart.h"
#include "reports/windows/report_print.h"

namespace {

namespace fs = std::filesystem;
using namespace qrv;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

double timed(const std::function<void()>& f) {
  QElapsedTimer t;
  t.start();
  f();
  return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// The statement straight on SQLite: no table hints; parameters bound by name.
class DirectSqlite {
 public:
  explicit DirectSqlite(const fs::path& file) {
    const fs::path copy = fs::path(file).replace_filename("main-reports-direct.db");
    sqlite3* source = nullptr;
    sqlite3_open_v2(file.c_str(), &source, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open_v2(copy.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sql::sqlite::registerTextRules(db_);
    sqlite3_backup* b = sqlite3_backup_init(db_, "main", source, "main");
    if (!b || sqlite3_backup_step(b, -1) != SQLITE_DONE) throw std::runtime_error("cannot copy " + file.string());
    sqlite3_backup_finish(b);
    sqlite3_close(source);
    sqlite3_exec(db_, "PRAGMA cache_size=-32768", nullptr, nullptr, nullptr);
  }
  ~DirectSqlite() { sqlite3_close(db_); }

  int rows(std::string text, const sql::Params& params) {
    for (auto at = text.find(" WITH (NOLOCK)"); at != std::string::npos; at = text.find(" WITH (NOLOCK)")) text.erase(at, 14);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, text.c_str(), -1, &st, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("direct: ") + sqlite3_errmsg(db_) + "\n" + text);
    for (const auto& [name, value] : params) {
      const int i = sqlite3_bind_parameter_index(st, (":" + name).c_str());
      if (const auto* s = std::get_if<std::string>(&value)) sqlite3_bind_text(st, i, s->c_str(), -1, SQLITE_TRANSIENT);
      if (const auto* n = std::get_if<std::int64_t>(&value)) sqlite3_bind_int64(st, i, *n);
    }
    int n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) ++n;
    sqlite3_finalize(st);
    return n;
  }

 private:
  sqlite3* db_ = nullptr;
};

struct Case {
  const char* name;
  ReportRequest request;
  bool days = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: reports_bench DIR [ROUNDS]\n");
    return 2;
  }
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const fs::path dir = fs::absolute(argv[1]);
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const fs::path mainDb = dir / "db" / "main.db";
  const std::string text = "Provider Name=SQLite;Database=" + mainDb.string() + ";";
  sql::ConnectionOptions options;
  options.openExistingOnly = true;

  // The site's tasks end on the day it was built; the month before that day and the year up to it.
  std::unique_ptr<sql::Connection> probe = sql::openConnectionText(text, options);
  auto last = probe->query("SELECT MAX([DateStarted]) FROM SVMTimeSheet WITH (NOLOCK) WHERE [CO] = 'QRV'");
  last->next();
  const std::string end = last->text(0);
  const std::string monthEnd = addDaysToDateText(end.substr(0, 8) + "01", -1);
  const std::string monthStart = monthEnd.substr(0, 8) + "01";
  const std::string yearStart = addDaysToDateText(end, -364);
  auto base = [&](const std::string& from, const std::string& to, Grouping first, Grouping second) {
    ReportRequest r;
    r.co = "QRV";
    r.branch = "HQ";
    r.from = from;
    r.to = to;
    r.first = first;
    r.second = second;
    return r;
  };
  const Case cases[] = {
      {"month by customer", base(monthStart, monthEnd, Grouping::Customer, Grouping::None)},
      {"year by technician and month", base(yearStart, end, Grouping::Technician, Grouping::Month)},
      {"days not fully logged, a month", base(monthStart, monthEnd, Grouping::Technician, Grouping::Day), true},
  };
  DirectSqlite direct(mainDb);
  std::printf("site: %s, tasks up to %s, %d rounds (medians, ms)\n", dir.c_str(), end.c_str(), rounds);
  std::printf("%-32s %8s %8s %8s %9s %8s %6s %7s\n", "report", "cold", "warm", "chart", "layer SQL", "direct", "ratio",
              "groups");
  for (const Case& c : cases) {
    // What the window's job does: the report on the job's connection, then the chart drawn. The
    // first report of a window opens the connection (cold); later ones find it kept (warm).
    int groups = 0;
    std::vector<double> chart;
    const auto report = [&](sql::Connection& db) {
      QChart* drawn = nullptr;
      if (c.days) {
        const auto techs = readReportTechnicians(db, "QRV", "HQ");
        const DaysLogged days = readDaysLogged(db, c.request, techs, {});
        groups = static_cast<int>(days.rows.size());
        drawn = shortDaysChart(days);
      } else {
        const TimeReport r = runTimeReport(db, c.request);
        groups = static_cast<int>(r.lines.size());
        drawn = groupsChart(r);
      }
      chart.push_back(timed([&] { chartImage(drawn, QSize(800, 420)); }));
    };
    const double cold = timed([&] {
      std::unique_ptr<sql::Connection> db = sql::openConnectionText(text, options);
      report(*db);
    });
    std::unique_ptr<sql::Connection> db = sql::openConnectionText(text, options);
    report(*db);  // warms the kept connection's cache
    const ReportStatement st = reportStatement(c.days ? [&] {
      ReportRequest r = c.request;
      r.rounding = {};
      return r;
    }() : c.request);
    direct.rows(st.text, st.params);  // and the direct side's
    std::vector<double> warm, layer, straight;
    for (int round = 0; round < rounds; ++round) {
      warm.push_back(timed([&] { report(*db); }));
      layer.push_back(timed([&] {
        auto rs = db->query(st.text, st.params);
        while (rs->next()) {
        }
      }));
      straight.push_back(timed([&] { direct.rows(st.text, st.params); }));
    }
    const double l = median(layer), d = median(straight);
    std::printf("%-32s %8.1f %8.1f %8.1f %9.1f %8.1f %6.2f %7d\n", c.name, cold, median(warm), median(chart), l, d,
                d > 0 ? l / d : 0, groups);
    std::fflush(stdout);
  }
  return 0;
}
