/*
 * Reads the employees due a greeting and builds their messages in prepare, sends them in deliver,
 * and writes the greeted ones in record, which runs only on the user's thread. With a post
 * function, deliver runs on the sender_ thread and the finished batch is posted back, where
 * recordWhenFree waits until the main database is between writes. The Batch is a shared_ptr held
 * by the worker and every posted function, so it outlives this object if need be. stop_ cuts
 * deliver short, alive_ turns late posted functions into no-ops, and running_ refuses a second
 * start until the recording is done.
 */
#include "app/birthday_greetings.h"

#include <chrono>

#include "common/helpers.h"
#include "common/messages.h"
#include "data/modules.h"
#include "data/sql_builder.h"
#include "messaging/sms_request.h"
#include "platform/wait_hook.h"

namespace qrv {
namespace {

// One value serves three places: the transaction type the due query looks for today, the type of
// each SMS request, and the type of the row record writes.
constexpr const char* kTxTp = "POSEMP";

}  // namespace

BirthdayGreetings::~BirthdayGreetings() {
  *alive_ = false;
  stop_ = true;
  if (sender_.joinable()) sender_.join();
}

std::shared_ptr<BirthdayGreetings::Batch> BirthdayGreetings::prepare() {
  Session& s = ctx_.session;
  auto batch = std::make_shared<Batch>();
  batch->co = s.gCO;
  batch->branch = s.gBranch;
  batch->dbaseRecID = s.gDBaseRecID;
  batch->today = sfg_Date(ctx_, 0);
  const std::string& today = batch->today;

  struct Employee {
    std::string emplNo, name, birthDate, idNo, cellPhone;
  };
  std::vector<Employee> due;
  try {
    // The left join counts each employee's EMPTxans rows of this type for today; grouped per
    // employee, that count is 0 for anyone not yet greeted. Birth date and today are matched on
    // five characters from the sixth, so the birth year plays no part.
    auto rs = ctx_.gData.query(
        std::string("SELECT T0.[EmplNo], T0.[EmplName], T0.[BirthDate], T0.[IDNo], T0.[Telephone], T0.[CellPhone], ") +
        " COUNT(T1.EmplNo) AS [SMSSent]" + " FROM EMPMaster T0 WITH (NOLOCK)" + " LEFT OUTER JOIN EMPTxans T1" +
        " ON T1.[CO] = T0.[CO]" + " AND T1.[Branch] = T0.[Branch]" + " AND T1.[EmplNo] = T0.[EmplNo]" +
        " AND T1.[TranDate] = " + QuotedStr(today) + " AND T1.[TxTp] = " + QuotedStr(kTxTp) +
        " WHERE T0.[CO] = " + QuotedStr(s.gCO) + " AND T0.[Branch] = " + QuotedStr(s.gBranch) +
        " AND SUBSTRING(T0.[BirthDate], 6, 5) = SUBSTRING(" + QuotedStr(today) + ", 6, 5)" +
        " GROUP BY T0.[EmplNo], T0.[EmplName], T0.[BirthDate], T0.[IDNo], T0.[Telephone], T0.[CellPhone]" +
        " ORDER BY [EmplName]");
    while (rs->next())
      if (rs->integer("SMSSent") == 0)
        due.push_back({rs->text("EmplNo"), rs->text("EmplName"), rs->text("BirthDate"), rs->text("IDNo"),
                       rs->text("CellPhone")});
  } catch (const sql::SqlError& e) {
    sfg_ErrorDlg(ctx_, "999999", std::string("SQL Error on Table: [EMPMaster] :-\r") + e.what(),
                 ctx_.gData.unitName(), "sli_Process_Birthday_SMSs");
    // No batch is built and start passes the error on to its caller.
    throw;
  }
  if (due.empty()) return nullptr;

  const SmsTransportOptions transport = smsTransportOptions(ctx_.systemRoot);
  batch->route = smsRoute(ctx_);
  for (const Employee& e : due) {
    Greeting greeting{e.emplNo, e.cellPhone, e.idNo, {}, false};
    SmsRequest request;
    request.comms.transport = transport;
    syssms_Init(s, request);
    request.syssms_TxTp = kTxTp;
    request.syssms_Account = e.emplNo;
    request.syssms_AccName = e.name;
    request.syssms_TranDate = e.birthDate;
    // The send fills greeting.messages through this pointer; a greeting is kept only when the send
    // succeeded and left at least one message.
    request.outbox = &greeting.messages;
    if (syssms_SendSMS(ctx_, request) && !greeting.messages.empty()) batch->greetings.push_back(std::move(greeting));
  }
  if (batch->greetings.empty()) return nullptr;
  return batch;
}

void BirthdayGreetings::deliver(Batch& batch, const Clock& clock, const std::atomic<bool>& stop) {
  SmsWaiting waiting;
  // Lets a delivery that is waiting learn of stop_ and give up.
  waiting.whileWaiting = [&stop] { return !stop.load(); };
  for (Greeting& g : batch.greetings)
    for (SmsComms& message : g.messages) {
      if (stop) return;
      // Each delivered message counts: the employee is greeted once one of them arrived.
      if (sysc_Deliver(batch.route, clock, message, waiting)) g.delivered = true;
    }
}

void BirthdayGreetings::record(const Batch& batch) {
  Session& s = ctx_.session;
  // A branch change or sign-out since: the greetings belong to the branch they were read for, and
  // that branch's next sign-in finds them unrecorded and sends them again.
  if (s.gCO != batch.co || s.gBranch != batch.branch || s.gDBaseRecID != batch.dbaseRecID) return;
  for (const Greeting& g : batch.greetings) {
    if (!g.delivered) continue;
    // Eight quoted values, each followed by a comma, then "0" for Amount: the cell phone goes into
    // Details, the ID number into Reference, and DrCr stays empty.
    std::string values;
    for (const std::string& v : {batch.co, batch.branch, g.emplNo, batch.today, std::string(kTxTp), g.cellPhone,
                                 g.idNo, std::string()})
      values += QuotedStr(v) + ",";
    sfg_AddSQL(s,
               std::string("INSERT INTO EMPTxans ( ") +
                   "[CO], [Branch], [EmplNo], [TranDate], [TxTp], [Details], [Reference], [DrCr], [Amount]" +
                   " ) VALUES ( " + values + QuotedStr("0") + ")",
               "NEW");
    // The first failed write ends the loop; the employees after it stay unrecorded, so the due
    // query finds them at the next sign-in.
    if (!ctx_.gData.qrv_ExecSQL(1)) return;
  }
}

void BirthdayGreetings::recordWhenFree(std::shared_ptr<Batch> batch, PostToUserThread post) {
  // The user's thread may be inside a write of its own, or waiting for another program's lock (a
  // busy database lets the windows paint meanwhile): the statement buffer and the connection are
  // that write's, so come back later.
  const bool writing =
      !waitNote().empty() || (ctx_.gData.connected() && ctx_.gData.connection().inTransaction());
  if (writing) {
    std::weak_ptr<bool> alive = alive_;
    post([this, alive, batch, post] {
      // The weak_ptr does not keep the flag alive; a destroyed object leaves it expired or false,
      // and the retry is dropped.
      if (auto a = alive.lock(); a && *a) recordWhenFree(batch, post);
    });
    return;
  }
  record(*batch);
  // running_ clears only here, after the write, so busy() stays true through the wait for a free
  // database.
  running_ = false;
}

bool BirthdayGreetings::start(const PostToUserThread& post) {
  if (running_) return false;
  std::shared_ptr<Batch> batch = prepare();
  if (!batch) return false;
  // Set only after prepare, so a failed read or an empty batch leaves the object ready for another
  // start.
  running_ = true;
  // Without a post function everything runs on the calling thread before start returns.
  if (!post) {
    deliver(*batch, ctx_.clock, stop_);
    record(*batch);
    running_ = false;
    return true;
  }
  // Assigning to a thread that is still joinable would terminate the program, so an earlier worker
  // is joined first.
  if (sender_.joinable()) sender_.join();
  std::weak_ptr<bool> alive = alive_;
  sender_ = std::thread([this, batch, post, alive] {
    deliver(*batch, ctx_.clock, stop_);
    // A stopped batch is neither posted nor recorded.
    if (stop_) return;
    post([this, alive, batch, post] {
      if (auto a = alive.lock(); a && *a) recordWhenFree(batch, post);
    });
  });
  return true;
}

void BirthdayGreetings::waitForSending() {
  if (sender_.joinable()) sender_.join();
}

}  // namespace qrv
