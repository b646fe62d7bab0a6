#include "timesheet/windows/job_selection_window.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/windows/look.h"
#include "common/messages.h"
#include "common/windows/status_bar_widget.h"
#include "data/modules.h"
#include "timesheet/debtor_lookup.h"
#include "common/windows/grid_view.h"
#include "timesheet/windows/grid_values.h"
#include "timesheet/windows/side_bar.h"

namespace qrv {

TfrmTSH001::TfrmTSH001(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setObjectName("frmTSH001");
  setWindowTitle("Select a Job Service");
  setAccessibleName("Select a Job Service");
  setModal(true);

  auto* side = new SideBar("Commands", this);
  side->add("Select Job", "Enter", [this] { selectJob(); });
  side->addGap();
  side->add("Exit", "Esc", [this] { reject(); });
  side->addStretch();

  edAccount_ = new QLineEdit;
  edAccount_->setReadOnly(true);
  edAccount_->setAccessibleName("Account No.");
  edAccount_->setFocusPolicy(Qt::NoFocus);
  edName_ = new QLineEdit;
  edName_->setReadOnly(true);
  edName_->setAccessibleName("Debtors Name");
  edName_->setFocusPolicy(Qt::NoFocus);
  auto* fields = new QFormLayout;
  fields->setLabelAlignment(Qt::AlignRight);
  fields->addRow("Account No.", edAccount_);
  fields->addRow("Debtors Name", edName_);

  grid_ = new GridView(ctx_, "TSH001", "cxGrid1", "Service Jobs");
  grid_->setColumns({gridColumn("Status", "Status", ColumnKind::Text, 70),
                     gridColumn("Priority", "Priority", ColumnKind::Text, 70),
                     gridColumn("Job No.", "JobNo", ColumnKind::Integer, 70),
                     gridColumn("Description", "Description", ColumnKind::Text, 220),
                     gridColumn("Date Logged", "DateLogged", ColumnKind::Text, 90),
                     gridColumn("Time Logged", "TimeLogged", ColumnKind::Text, 80),
                     gridColumn("Technician", "TechCode", ColumnKind::Text, 80),
                     gridColumn("Contact", "Contact", ColumnKind::Text, 120),
                     gridColumn("Date Started", "DateStarted", ColumnKind::Text, 90),
                     gridColumn("Time Started", "TimeStarted", ColumnKind::Text, 80),
                     gridColumn("Date Complete", "DateComplete", ColumnKind::Text, 90),
                     gridColumn("Time Complete", "TimeComplete", ColumnKind::Text, 80),
                     gridColumn("RecID", "RecID", ColumnKind::Integer, 60, false)});
  connect(grid_, &GridView::rowActivated, this, [this](int) { selectJob(); });

  statusBar_ = new StatusBarWidget(ctx_, "StatusBar", {"TSH001", "Select a Job Service", ""}, 2);

  auto* right = new QVBoxLayout;
  right->addLayout(fields);
  right->addWidget(grid_, 1);
  auto* body = new QHBoxLayout;
  body->setContentsMargins(kWindowMargin, kWindowMargin, kWindowMargin, kWindowMargin);
  body->setSpacing(kWindowSpacing);
  body->addWidget(side);
  body->addLayout(right, 1);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addLayout(body, 1);
  outer->addWidget(statusBar_);
  addWindowKey(this, QKeySequence(Qt::Key_Return), [this] { selectJob(); });
  addWindowKey(this, QKeySequence(Qt::Key_Enter), [this] { selectJob(); });
  resize(980, 480);
}

void TfrmTSH001::setAccount(const std::string& account, const std::string& name) {
  account_ = account;
  edAccount_->setText(QString::fromStdString(account));
  edName_->setText(QString::fromStdString(name));
}

void TfrmTSH001::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TfrmTSH001::FormShow() {
  xJobNo = 0;
  try {
    const auto& columns = grid_->model()->columns();
    auto rows = std::make_unique<ResultSetRows>(ctx_.gData.query(jobListStatement(ctx_.session, account_)), columns);
    const DisplayRows::Display status = [](std::string_view code) { return jobStatusText(std::string(code)); };
    grid_->setRows(std::make_unique<DisplayRows>(std::move(rows), columns,
                                                 std::vector<std::pair<std::string, DisplayRows::Display>>{{"Status", status}}));
  } catch (const sql::SqlError& e) {
    grid_->model()->clearRows();
    sfg_ErrorDlg(ctx_, "999999", std::string("SQL Error Reading SVMJobHeader\r") + e.what(), kJobSelectModule,
                 "BuildGrid");
  }
  grid_->table()->setFocus();
}

void TfrmTSH001::selectJob() {
  const int row = grid_->currentRow();
  if (row >= 0) xJobNo = gridText(grid_, row, "JobNo").toLongLong();
  accept();
}

}  // namespace qrv
