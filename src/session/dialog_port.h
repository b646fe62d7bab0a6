// The port through which the core shows its windows. The Qt layer implements it; tests use the
// recording implementation below. Operations receive texts already composed by the core routines
// (sfg_ErrorDlg and the others), so a window only lays them out.
#pragma once

#include <string>
#include <vector>

namespace qrv {

// What the "System Error" window shows.
struct ErrorWindowContent {
  std::string errorNumber;
  std::string message;      // already preceded by a carriage return
  std::string programName;
  std::string routine;
  std::string logMessage;
  std::string version;      // shown as "Version : " + version
  std::string suggestions;  // empty: the suggestions panel is hidden and the window is 320 px high
};

// What the "Security Access" window shows and where. The offsets feed sfg_SetFormTop and
// sfg_SetFormLeft with the window's own size.
struct AccessWindowContent {
  std::string errorNumber;
  std::string programName;
  std::string routine;
  int topOffset = 0;
  int leftOffset = 0;
};

// What the "QUORVEL : Program Version Mismatch" window shows (centred: offsets 0 and 0).
struct VersionWindowContent {
  std::string programName;    // gEXEName
  std::string exeVersion;     // this program's version
  std::string systemVersion;  // the registered version
};

// How the version mismatch window was left. Close (button, Enter, Esc) asks the core to apply the
// new-version rule; Override (Ctrl+F12) carries on without touching the register.
enum class VersionWindowExit { Close, Override };

class DialogPort {
 public:
  virtual ~DialogPort() = default;

  // The standard message box: error icon, one OK button, titled "Error".
  virtual void errorBox(const std::string& text) = 0;
  // The same box under a title of its own (the sign-in's refusals: "Log-in Process"). A port that
  // shows no titles shows the text alone.
  virtual void errorBoxTitled(const std::string& title, const std::string& text) {
    (void)title;
    errorBox(text);
  }
  // The "System Error" window.
  virtual void errorWindow(const ErrorWindowContent& content) = 0;
  // Information, message and warning windows; closeAfterMs > 0 closes them by themselves.
  virtual void infoWindow(const std::string& text, int closeAfterMs) = 0;
  virtual void messageWindow(const std::string& text, int closeAfterMs) = 0;
  virtual void warningWindow(const std::string& text, int closeAfterMs) = 0;
  // The "System Prompt" window; true for Yes.
  virtual bool questionWindow(const std::string& title, const std::string& text) = 0;
  // The "Security Access" window.
  virtual void accessWindow(const AccessWindowContent& content) = 0;
  // The version mismatch window; says how the user left it.
  virtual VersionWindowExit versionWindow(const VersionWindowContent& content) = 0;
  // The supervisor over-ride windows for one access rule: one supervisor, or two different ones.
  // True only when the window ended granted.
  virtual bool supervisorCheck(const std::string& module, int accessNo) = 0;
  virtual bool doubleSupervisorCheck(const std::string& module, int accessNo) = 0;
  // The mouse cursor of the whole program: "RESET", "BUSY", "HAND" or "SQL".
  virtual void setCursor(const std::string& name) = 0;
  // Lets pending user-interface events run.
  virtual void processEvents() = 0;
};

// Records every call; answers questions and over-rides from queues (false when empty) and leaves
// the version window with `versionExit`.
class RecordingDialogPort : public DialogPort {
 public:
  struct Call {
    // "errorBox", "errorWindow", "info", "message", "warning", "question", "cursor", "access",
    // "version", "supervisor", "doubleSupervisor"
    std::string kind;
    std::string text;
    ErrorWindowContent error;
    int closeAfterMs = 0;
    AccessWindowContent access{};
    VersionWindowContent version{};
    std::string title{};  // an error box's own title; empty for the standard "Error"
  };

  void errorBox(const std::string& text) override { calls.push_back({"errorBox", text, {}, 0}); }
  void errorBoxTitled(const std::string& title, const std::string& text) override {
    calls.push_back({"errorBox", text, {}, 0});
    calls.back().title = title;
  }
  void errorWindow(const ErrorWindowContent& c) override { calls.push_back({"errorWindow", c.message, c, 0}); }
  void infoWindow(const std::string& t, int ms) override { calls.push_back({"info", t, {}, ms}); }
  void messageWindow(const std::string& t, int ms) override { calls.push_back({"message", t, {}, ms}); }
  void warningWindow(const std::string& t, int ms) override { calls.push_back({"warning", t, {}, ms}); }
  bool questionWindow(const std::string& title, const std::string& t) override {
    calls.push_back({"question", title + "|" + t, {}, 0});
    return take(answers);
  }
  void accessWindow(const AccessWindowContent& c) override {
    calls.push_back({"access", c.errorNumber, {}, 0, c, {}});
  }
  VersionWindowExit versionWindow(const VersionWindowContent& c) override {
    calls.push_back({"version", c.systemVersion, {}, 0, {}, c});
    return versionExit;
  }
  bool supervisorCheck(const std::string& module, int accessNo) override {
    calls.push_back({"supervisor", module + " [" + std::to_string(accessNo) + "]", {}, 0});
    return take(supervisorAnswers);
  }
  bool doubleSupervisorCheck(const std::string& module, int accessNo) override {
    calls.push_back({"doubleSupervisor", module + " [" + std::to_string(accessNo) + "]", {}, 0});
    return take(doubleSupervisorAnswers);
  }
  void setCursor(const std::string& name) override { calls.push_back({"cursor", name, {}, 0}); }
  void processEvents() override { ++eventsProcessed; }

  // The calls of one kind, in order.
  std::vector<Call> callsOf(const std::string& kind) const {
    std::vector<Call> found;
    for (const auto& c : calls)
      if (c.kind == kind) found.push_back(c);
    return found;
  }

  std::vector<Call> calls;
  std::vector<bool> answers;
  std::vector<bool> supervisorAnswers;
  std::vector<bool> doubleSupervisorAnswers;
  VersionWindowExit versionExit = VersionWindowExit::Close;
  int eventsProcessed = 0;

 private:
  static bool take(std::vector<bool>& queue) {
    if (queue.empty()) return false;
    bool a = queue.front();
    queue.erase(queue.begin());
    return a;
  }
};

}  // namespace qrv
