// A report read off the user's thread: the job reads on a connection of its own to the main
// database (the same connection text as the session's), runs the report's statements there and
// hands the answer back to the user's thread. The connection is kept between reports, so that the
// next report finds its pages in its cache; a job that starts while a cancelled one still reads
// opens another. A cancelled job's answer is dropped; the window is never kept waiting.
#pragma once

#include <QObject>
#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/sql/connection.h"
#include "reports/days_logged.h"
#include "reports/time_report.h"

namespace qrv {

// What a job brings back.
struct ReportAnswer {
  TimeReport report;
  std::vector<WeekOfDays> weeks;  // for a report of one technician
  DaysLogged days;                // the days not fully logged
  std::string error;              // the database's message when a statement failed
  bool cancelled = false;
};

// The work of one job, on a connection of its own. It may look at `cancel` between rows.
using ReportWork = std::function<void(sql::Connection& db, const std::atomic<bool>& cancel, ReportAnswer& answer)>;

class ReportJob : public QObject {
  Q_OBJECT
 public:
  // `connectionText` and `options` open the job's connection.
  ReportJob(std::string connectionText, sql::ConnectionOptions options, QObject* parent = nullptr);
  ~ReportJob() override;

  // Starts the work on a thread of its own; a job already running is cancelled first (its answer
  // will not arrive).
  void start(ReportWork work);
  void cancel();
  bool running() const { return running_; }
  // For tests: the thread of the current job has finished and its answer was delivered.
  bool idle() const { return !running_; }

 signals:
  void finished(const std::shared_ptr<ReportAnswer>& answer);

 private:
  struct State;
  struct Kept;  // the connection between jobs
  std::shared_ptr<Kept> kept_;
  std::string connectionText_;
  sql::ConnectionOptions options_;
  std::shared_ptr<State> current_;
  bool running_ = false;
};

}  // namespace qrv
