// TfrmQRV950, "System Parameter & Access Codes": the loaded parameters and access rules as two
// read-only grids, each with a search bar. It shows a snapshot taken when it opens.
#pragma once

#include <QDialog>

#include "session/context.h"

class QTableView;

namespace qrv {

class GridSearchBar;
class GridView;

class TfrmQRV950 : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmQRV950(AppContext& ctx, QWidget* parent = nullptr);

  GridView* parameterGrid() const { return grdOTParams_; }
  GridView* accessGrid() const { return grdOTAccess_; }
  GridSearchBar* parameterSearch() const { return paramSearch_; }
  GridSearchBar* accessSearch() const { return accessSearch_; }

  // "Close" (F10): the parameter grid's open search bar, else the access grid's, else the window.
  void closeCommand();
  // "Search" (Ctrl+S): opens the focused grid's search bar, or closes it when open.
  void searchCommand();
  // "Export" (Ctrl+E) and "Print" (Ctrl+P): the focused grid to .xlsx or CSV, or to the printer
  // or a PDF. The main window's toolbar cannot reach this modal window, so it has its own.
  void exportCommand();
  void printCommand();
  // The grid that has, or last had, the focus.
  GridView* focusedGrid() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  GridView* grdOTParams_;
  GridView* grdOTAccess_;
  GridSearchBar* paramSearch_;
  GridSearchBar* accessSearch_;
  GridView* lastGrid_;
};

}  // namespace qrv
