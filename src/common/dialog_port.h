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

class DialogPort {
 public:
  virtual ~DialogPort() = default;

  // The standard message box: error icon, one OK button.
  virtual void errorBox(const std::string& text) = 0;
  // The "System Error" window.
  virtual void errorWindow(const ErrorWindowContent& content) = 0;
  // Information, message and warning windows; closeAfterMs > 0 closes them by themselves.
  virtual void infoWindow(const std::string& text, int closeAfterMs) = 0;
  virtual void messageWindow(const std::string& text, int closeAfterMs) = 0;
  virtual void warningWindow(const std::string& text, int closeAfterMs) = 0;
  // The "System Prompt" window; true for Yes.
  virtual bool questionWindow(const std::string& title, const std::string& text) = 0;
  // The mouse cursor of the whole program: "RESET", "BUSY", "HAND" or "SQL".
  virtual void setCursor(const std::string& name) = 0;
  // Lets pending user-interface events run.
  virtual void processEvents() = 0;
};

// Records every call; answers questions from a queue (false when empty).
class RecordingDialogPort : public DialogPort {
 public:
  struct Call {
    std::string kind;  // "errorBox", "errorWindow", "info", "message", "warning", "question", "cursor"
    std::string text;
    ErrorWindowContent error;
    int closeAfterMs = 0;
  };

  void errorBox(const std::string& text) override { calls.push_back({"errorBox", text, {}, 0}); }
  void errorWindow(const ErrorWindowContent& c) override { calls.push_back({"errorWindow", c.message, c, 0}); }
  void infoWindow(const std::string& t, int ms) override { calls.push_back({"info", t, {}, ms}); }
  void messageWindow(const std::string& t, int ms) override { calls.push_back({"message", t, {}, ms}); }
  void warningWindow(const std::string& t, int ms) override { calls.push_back({"warning", t, {}, ms}); }
  bool questionWindow(const std::string& title, const std::string& t) override {
    calls.push_back({"question", title + "|" + t, {}, 0});
    if (answers.empty()) return false;
    bool a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
  void setCursor(const std::string& name) override { calls.push_back({"cursor", name, {}, 0}); }
  void processEvents() override {}

  std::vector<Call> calls;
  std::vector<bool> answers;
};

}  // namespace qrv
