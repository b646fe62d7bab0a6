// The dialog port on Qt: each operation shows its window modally and then lets pending events run.
#pragma once

#include <functional>

#include "session/dialog_port.h"

class QWidget;

namespace qrv {

class QtDialogPort : public DialogPort {
 public:
  // Windows are owned by `parent` while they show (null: top-level); while `parent` is not shown
  // yet (the main window during the sign-in), by the modal window in front, over which they centre.
  explicit QtDialogPort(QWidget* parent = nullptr) : parent_(parent) {}
  void setParent(QWidget* parent) { parent_ = parent; }

  // The supervisor over-ride windows live in a higher layer; the program hands them in. Each shows
  // its window for one rule over `parent` and answers true only when it ended granted.
  using SupervisorWindow = std::function<bool(const std::string& module, int accessNo, QWidget* parent)>;
  void setSupervisorWindows(SupervisorWindow single, SupervisorWindow dual) {
    single_ = std::move(single);
    double_ = std::move(dual);
  }

  // Titled "Error", as the suite's standard error box.
  void errorBox(const std::string& text) override;
  void errorBoxTitled(const std::string& title, const std::string& text) override;
  void errorWindow(const ErrorWindowContent& content) override;
  void infoWindow(const std::string& text, int closeAfterMs) override;
  void messageWindow(const std::string& text, int closeAfterMs) override;
  void warningWindow(const std::string& text, int closeAfterMs) override;
  bool questionWindow(const std::string& title, const std::string& text) override;
  void accessWindow(const AccessWindowContent& content) override;
  VersionWindowExit versionWindow(const VersionWindowContent& content) override;
  // Without the windows handed in, an over-ride is refused with a notice.
  bool supervisorCheck(const std::string& module, int accessNo) override;
  bool doubleSupervisorCheck(const std::string& module, int accessNo) override;
  void setCursor(const std::string& name) override;
  void processEvents() override;

 private:
  QWidget* owner() const;

  QWidget* parent_;
  SupervisorWindow single_, double_;
};

}  // namespace qrv
