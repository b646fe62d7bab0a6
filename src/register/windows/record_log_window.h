// The lists a register record window opens beside its fields: the record's history (each stored
// change, newest first) and "Who saw this" (each reveal or copy of its passwords, and each refusal,
// newest first). Modal, read-only, closed with Esc or Close.
#pragma once

#include <QDialog>
#include <string>

#include "register/register_history.h"
#include "session/context.h"

namespace qrv {

class GridView;

class RecordLogWindow : public QDialog {
  Q_OBJECT
 public:
  // The history of row `recId` of `kind`; `what` names the record in the caption.
  static RecordLogWindow* history(AppContext& ctx, RegisterKind kind, int recId, const QString& what,
                                  QWidget* parent);
  // Who saw the passwords of row `recId` of `table`.
  static RecordLogWindow* whoSaw(AppContext& ctx, const std::string& table, int recId, const QString& what,
                                 QWidget* parent);

  GridView* grid() const { return grid_; }

 private:
  RecordLogWindow(AppContext& ctx, const QString& objectName, const QString& title, QWidget* parent);

  AppContext& ctx_;
  GridView* grid_;
};

}  // namespace qrv
