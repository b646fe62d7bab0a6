// The "System Prompt" window: a title, a question, " Yes" (key Y) and " No" (key N).
#pragma once

#include <QDialog>
#include <string>

namespace qrv {

class PromptWindow : public QDialog {
  Q_OBJECT
 public:
  PromptWindow(const std::string& title, const std::string& message, QWidget* parent = nullptr);
  // True only when the window ended with Yes.
  bool answer() const { return answer_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void finishWith(bool yes);
  bool answer_ = false;
};

}  // namespace qrv
