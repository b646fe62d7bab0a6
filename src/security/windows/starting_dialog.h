// A modal window that reads what it shows before it opens; when that fails the window ends at once,
// without showing. It starts once: from exec, or, shown without exec (tests), from its first show.
#pragma once

#include <QDialog>

namespace qrv {

class StartingDialog : public QDialog {
  Q_OBJECT
 public:
  using QDialog::QDialog;

  int exec() override;

 protected:
  // Reads what the window shows; false when the window must end.
  virtual bool start() = 0;
  // The field that has the focus when the window opens.
  virtual QWidget* firstField() const = 0;

  // Starts the window if it has not started, then centres it and focuses the first field.
  void showEvent(QShowEvent* event) override;

 private:
  bool startOnce();

  bool started_ = false;
};

}  // namespace qrv
