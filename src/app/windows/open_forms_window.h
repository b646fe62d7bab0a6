// TfrmCMN009, "Open Forms": the open-form registry as a list, to bring one of the child windows to
// the front.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "session/context.h"

class QTableWidget;

namespace qrv {

class TfrmCMN009 : public QDialog {
  Q_OBJECT
 public:
  TfrmCMN009(const std::vector<TOpenForm>& forms, QWidget* parent = nullptr);

  // The number of the chosen form as text; empty when nothing was chosen.
  std::string xFormNo;

  QTableWidget* grid() const { return grid_; }
  // "Select Form": the selected row's number, then close.
  void selectForm();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QTableWidget* grid_;
};

}  // namespace qrv
