// The birthday greetings that a sign-in sends to the employees of the branch whose birthday is
// today. Who is due and what each message says is read on the user's thread (a few quick reads);
// the messages then go out on a thread of their own, so that a slow or silent SMS gateway never
// holds up the sign-in or the windows. An employee counts as greeted (a row in EMPTxans, which
// stops a second greeting today) only once a message to them was delivered: a greeting that could
// not be sent is tried again at the next sign-in.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "messaging/sms_transport.h"
#include "session/context.h"

namespace qrv {

class BirthdayGreetings {
 public:
  // Hands a function to the user's thread, to run there once it is free (the windowing layer posts
  // it to its event loop). Without one, the messages are sent on the calling thread.
  using PostToUserThread = std::function<void(std::function<void()>)>;

  explicit BirthdayGreetings(AppContext& ctx) : ctx_(ctx) {}
  // A batch still under way is ended (its transfer stops within about a second) and waited for;
  // nothing is recorded for it.
  ~BirthdayGreetings();
  BirthdayGreetings(const BirthdayGreetings&) = delete;
  BirthdayGreetings& operator=(const BirthdayGreetings&) = delete;

  // Reads today's greetings for the session's company and branch and sends them. False when the
  // read failed (shown in the error window, and the SqlError rethrown) or nobody is due. A batch
  // already under way is left to finish; a second call meanwhile sends nothing.
  bool start(const PostToUserThread& post);

  // True while messages are going out or waiting to be recorded.
  bool busy() const { return running_.load(); }
  // Waits until the batch's messages are out (not for the recording, which the user's thread does).
  void waitForSending();

 private:
  struct Greeting {
    std::string emplNo, cellPhone, idNo;
    std::vector<SmsComms> messages;
    bool delivered = false;
  };
  struct Batch {
    std::string co, branch, today;
    int dbaseRecID = 0;
    SmsRoute route;
    std::vector<Greeting> greetings;
  };

  // The due employees and their messages; empty when nobody is due.
  std::shared_ptr<Batch> prepare();
  static void deliver(Batch& batch, const Clock& clock, const std::atomic<bool>& stop);
  // Writes the greeted employees, when the session is still where the batch was read.
  void record(const Batch& batch);
  // Runs `record` for the finished batch once the main database is between writes.
  void recordWhenFree(std::shared_ptr<Batch> batch, PostToUserThread post);

  AppContext& ctx_;
  std::thread sender_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> running_{false};
  // Shared with the functions posted to the user's thread, which may outlive this object.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qrv
