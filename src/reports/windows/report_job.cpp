#include "reports/windows/report_job.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <thread>

#include "platform/sql/connection_text.h"

namespace qrv {

struct ReportJob::State {
  std::atomic<bool> cancel{false};
};

ReportJob::ReportJob(std::string connectionText, sql::ConnectionOptions options, QObject* parent)
    : QObject(parent), connectionText_(std::move(connectionText)), options_(std::move(options)) {}

ReportJob::~ReportJob() { cancel(); }

void ReportJob::cancel() {
  if (current_) current_->cancel = true;
  current_.reset();
  running_ = false;
}

void ReportJob::start(ReportWork work) {
  cancel();
  auto state = std::make_shared<State>();
  current_ = state;
  running_ = true;
  QPointer<ReportJob> self(this);
  std::thread([self, state, work = std::move(work), text = connectionText_, options = options_] {
    auto answer = std::make_shared<ReportAnswer>();
    try {
      std::unique_ptr<sql::Connection> db = sql::openConnectionText(text, options);
      work(*db, state->cancel, *answer);
    } catch (const std::exception& e) {
      answer->error = e.what();
    }
    answer->cancelled = answer->cancelled || state->cancel.load();
    // Back on the user's thread: only the job that is still the current one is answered.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, state, answer] {
          if (!self || self->current_ != state) return;
          self->current_.reset();
          self->running_ = false;
          emit self->finished(answer);
        },
        Qt::QueuedConnection);
  }).detach();
}

}  // namespace qrv
