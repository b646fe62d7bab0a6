// TfrmCMN998, "Swop Modules": the programs of the suite a user may switch to; choosing one brings
// its window to the front or starts it signed in with the session's values.
#pragma once

#include <QDialog>
#include <vector>

#include "session/context.h"
#include "app/module_switch.h"

class QTableWidget;

namespace qrv {

class TfrmCMN998 : public QDialog {
  Q_OBJECT
 public:
  TfrmCMN998(AppContext& ctx, DesktopPort desktop, QWidget* parent = nullptr);

  // Fills the grid (done when the window is built) and sizes the window to it.
  void BuildGrid();
  // Activates or starts the module of grid line `row`; true (the window closes).
  bool SwopProgram(int row);
  // Select: the selected line, when it holds a module.
  void selectModule();

  QTableWidget* grid() const { return grid_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  AppContext& ctx_;
  DesktopPort desktop_;
  QTableWidget* grid_;
};

}  // namespace qrv
