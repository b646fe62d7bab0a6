// A working window that the main window hosts as a child: it carries its window code and number,
// says which toolbar buttons apply to it, and receives the toolbar's commands.
#pragma once

#include <QString>
#include <QWidget>
#include <string>

namespace qrv {

class WorkingWindow : public QWidget {
  Q_OBJECT
 public:
  WorkingWindow(const QString& formCode, QWidget* parent = nullptr) : QWidget(parent), formCode_(formCode) {}

  const QString& formCode() const { return formCode_; }
  // The number the main window gave the child; 0 until then. Its hint is the number as text (kept
  // apart from the tool tip, which would otherwise pop up over every control of the window).
  int formNumber() const { return formNumber_; }
  void setFormNumber(int number) { formNumber_ = number; }
  QString hint() const { return QString::number(formNumber_); }

  // A toolbar command by its character code (124 print, 125 customise, 126 export, 127 restore,
  // 133 group box, 134 column sorting). A window that is also a GridHost runs them on its active
  // grid; windows without grids ignore them.
  virtual void toolbarCommand(int code);

  // Sets the toolbar mask this window wants while it is active and tells the main window.
  void setToolbarMask(const QString& mask) {
    toolbarMask_ = mask;
    emit toolbarMaskChanged(mask);
  }
  // The mask last set; the main window applies it whenever this window becomes the active one.
  const QString& toolbarMask() const { return toolbarMask_; }

  // The session's company or branch changed while this window was open. A window whose lists,
  // grid or totals depend on the branch reloads them here; the default keeps the window as it is.
  virtual void sessionBranchChanged() {}

  // Shows a day (yyyy/mm/dd) another window asked for: the time logging window lists and dates
  // tasks by it, the week window shows its week. The default keeps the window as it is.
  virtual void showDay(const std::string& date) { (void)date; }

 signals:
  // The toolbar mask this window wants while it is active ("YYYYNYNNNN"; "NNN" when inactive).
  void toolbarMaskChanged(const QString& mask);
  // Sent as the window closes, so that the registry drops its entry.
  void formClosed(int formNumber);
  // Asks the main window for the working window of a form code on a day (yyyy/mm/dd): it opens
  // the window, or brings the open one forward, and hands it the day.
  void openFormOnDay(const QString& formCode, const QString& date);

 private:
  QString formCode_;
  int formNumber_ = 0;
  QString toolbarMask_ = "NNN";
};

}  // namespace qrv
