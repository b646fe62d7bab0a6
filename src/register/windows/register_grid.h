// The list grid of the register windows: a group box around a read-only table over grid rows.
// Enter or a double click on a row activates it.
#pragma once

#include <QAbstractTableModel>
#include <QGroupBox>
#include <QTableView>
#include <memory>
#include <vector>

#include "session/context.h"
#include "common/grid_columns.h"
#include "common/grid_rows.h"

namespace qrv {

class RegisterGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;
  void setColumns(std::vector<GridColumn> columns);
  const std::vector<GridColumn>& columns() const { return columns_; }
  int columnOf(const QString& field) const;
  // Reads every row of the source; a read failure throws sql::SqlError and leaves the model empty.
  void setRows(GridRowSource& rows);
  void clearRows();
  const CellValue& cell(int row, int column) const;
  QString cellDisplay(int row, int column) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  std::vector<GridColumn> columns_;
  std::vector<std::vector<CellValue>> rows_;
};

class RegisterGridTable : public QTableView {
  Q_OBJECT
 public:
  using QTableView::QTableView;

 signals:
  void enterPressed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

class RegisterGrid : public QGroupBox {
  Q_OBJECT
 public:
  // `caption` is the group box title and the accessible name of the box and its table.
  RegisterGrid(AppContext& ctx, const QString& windowCode, const QString& gridName, const QString& caption,
               QWidget* parent = nullptr);

  RegisterGridModel* model() const { return model_; }
  QTableView* table() const { return table_; }

  void setColumns(std::vector<GridColumn> columns);
  // New rows; a read failure throws sql::SqlError and leaves the grid empty.
  void setRows(std::unique_ptr<GridRowSource> rows);
  void clearRows();

  int currentRow() const;
  void setCurrentRow(int row);

  void setColumnShown(const QString& field, bool shown);
  bool columnShown(const QString& field) const;

 signals:
  void rowActivated(int row);

 private:
  RegisterGridModel* model_;
  RegisterGridTable* table_;
};

}  // namespace qrv
