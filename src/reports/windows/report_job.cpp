/*
 * Runs a report's work on a detached thread with a connection of its own and posts the answer back
 * to the application's thread. Each start makes a fresh State whose cancel flag the work polls,
 * and the job keeps only the latest State, so an answer is delivered only while its State is still
 * current. Kept is shared by the job and every thread, and holds at most one idle connection for
 * reuse.
 */
#include "reports/windows/report_job.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <thread>

#include "platform/sql/connection_text.h"

namespace qrv {

struct ReportJob::State {
  std::atomic<bool> cancel{false};
};

struct ReportJob::Kept {
  std::mutex mutex;
  std::unique_ptr<sql::Connection> idle;

  // Empties the slot, so a job that starts while another still reads gets null here and opens its
  // own connection.
  std::unique_ptr<sql::Connection> take() {
    std::lock_guard<std::mutex> lock(mutex);
    return std::move(idle);
  }
  void giveBack(std::unique_ptr<sql::Connection> db) {
    std::lock_guard<std::mutex> lock(mutex);
    // A second connection, a null one or a closed one is not kept and is freed when `db` goes out
    // of scope.
    if (!idle && db && db->isOpen()) idle = std::move(db);
  }
};

ReportJob::ReportJob(std::string connectionText, sql::ConnectionOptions options, QObject* parent)
    : QObject(parent), kept_(std::make_shared<Kept>()), connectionText_(std::move(connectionText)),
      options_(std::move(options)) {}

ReportJob::~ReportJob() { cancel(); }

void ReportJob::cancel() {
  if (current_) current_->cancel = true;
  // Forgetting the State is what makes the running thread's answer be dropped on arrival.
  current_.reset();
  running_ = false;
}

void ReportJob::start(ReportWork work) {
  cancel();
  auto state = std::make_shared<State>();
  current_ = state;
  running_ = true;
  QPointer<ReportJob> self(this);
  std::thread([self, state, kept = kept_, work = std::move(work), text = connectionText_, options = options_] {
    auto answer = std::make_shared<ReportAnswer>();
    std::unique_ptr<sql::Connection> db = kept->take();
    try {
      if (!db) db = sql::openConnectionText(text, options);
      work(*db, state->cancel, *answer);
      kept->giveBack(std::move(db));
    } catch (const std::exception& e) {
      answer->error = e.what();  // a connection that failed is not kept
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
