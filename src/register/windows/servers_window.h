// TfrmTSH201, "Customers Servers": one customer's servers with the users of their databases, and
// the databases of the current server. The server and database records open from here, modally.
#pragma once

#include <QDialog>
#include <string>

#include "session/context.h"

class QLineEdit;

namespace qrv {

class GridView;

class TfrmTSH201 : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmTSH201(AppContext& ctx, QWidget* parent = nullptr);

  // Set by the caller before showing.
  void setCustomer(int custId, const std::string& name);
  int customerId() const { return xCustID_; }

  // The servers of the customer; the first becomes current and its databases are listed.
  void BuildServers();
  // The databases of the current server (of every server when none is current).
  void BuildDatabases();
  // Makes the server of a row of the server grid current and lists its databases.
  void selectServerRow(int row);
  int currentServerId() const { return sServerID_; }

  // F3 / double click on a server: the server record of the current server row.
  void updateServer();
  // F7 / double click on a database: the database record of the current database row.
  void updateDatabase();
  // The database grid's "Copy Cell": the focused cell's text to the clipboard.
  void copyCell();

  GridView* serverGrid() const { return serverGrid_; }
  GridView* databaseGrid() const { return databaseGrid_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  AppContext& ctx_;
  int xCustID_ = 0;
  std::string xCustName_;
  int sServerID_ = 0;
  bool shown_ = false;
  bool building_ = false;  // the server list is being rebuilt: row changes are not clicks
  QLineEdit* edCustID_;
  QLineEdit* edCustName_;
  GridView* serverGrid_;
  GridView* databaseGrid_;
};

}  // namespace qrv
