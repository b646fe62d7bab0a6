// TfrmQRV950, "System Parameter & Access Codes": the loaded parameters and access rules as two
// read-only grids, each with a search bar. It shows a snapshot taken when it opens.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <array>
#include <vector>

#include "app/context.h"

class QTableView;

namespace qrv {

class GridSearchBar;

// Rows of four texts (module or family, number, value, name) with each column's alignment.
class ViewerModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using Row = std::array<QString, 4>;
  ViewerModel(std::vector<Row> rows, std::array<Qt::Alignment, 4> alignment, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  std::vector<Row> rows_;
  std::array<Qt::Alignment, 4> alignment_;
};

class TfrmQRV950 : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmQRV950(const Session& s, QWidget* parent = nullptr);

  QTableView* parameterGrid() const { return grdOTParams_; }
  QTableView* accessGrid() const { return grdOTAccess_; }
  GridSearchBar* parameterSearch() const { return paramSearch_; }
  GridSearchBar* accessSearch() const { return accessSearch_; }

  // "Close" (F10): the parameter grid's open search bar, else the access grid's, else the window.
  void closeCommand();
  // "Search" (Ctrl+S): opens the focused grid's search bar, or closes it when open.
  void searchCommand();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTableView* grdOTParams_;
  QTableView* grdOTAccess_;
  GridSearchBar* paramSearch_;
  GridSearchBar* accessSearch_;
  QTableView* lastGrid_;
};

}  // namespace qrv
