// TfrmTSH300, "QUORVEL : Time Reports": the hours of the time sheets over a period, grouped and
// filtered as the office chooses, in a table with subtotals and totals beside a chart, rounded for
// billing when asked; or the days not fully logged per technician. The report is read off the
// user's thread with progress and a Cancel; it exports to .xlsx and CSV, prints with its chart, and
// its choices can be saved under a name per user. A technician sees their own hours; other
// technicians' need access rule TSH 6.
#pragma once

#include <QString>
#include <memory>
#include <string>

#include "common/windows/working_window.h"
#include "reports/report_export.h"
#include "reports/saved_reports.h"
#include "reports/windows/report_job.h"
#include "session/context.h"

class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTableWidget;

namespace qrv {

class StatusBarWidget;

class TfrmTSH300 : public WorkingWindow {
  Q_OBJECT
 public:
  explicit TfrmTSH300(AppContext& ctx, QWidget* parent = nullptr);
  ~TfrmTSH300() override;

  // The choices on the window, and putting saved ones back on it.
  ReportChoice choice() const;
  void setChoice(const ReportChoice& choice);

  // Checks the choices and the rights and starts the report (F5). False when it did not start
  // (the status bar says why).
  bool runReport();
  void cancelReport();  // Esc while a report runs
  bool reportRunning() const { return job_->running(); }

  // Export and print without asking (tests and the desktop): "" or the reason.
  QString exportTo(const QString& path);  // .csv as CSV, anything else as .xlsx
  QString printToPdf(const QString& path);
  // With the user: the save window, the print preview.
  void exportReport();
  void printReport();

  bool saveChoicesAs(const QString& name);
  bool openSaved(const QString& name);
  void deleteSaved(const QString& name);

  // The tasks of a row of the table (double click); nullptr for no row.
  QDialog* openRowTasks(int row);

  void toolbarCommand(int code) override;
  void sessionBranchChanged() override;

  // ---- state and controls, for tests
  const TimeReport& report() const { return report_; }
  const DaysLogged& days() const { return days_; }
  bool showingDays() const { return shownView_ == ReportView::DaysNotFullyLogged; }
  QTableWidget* table() const { return table_; }
  QChartView* chartView() const { return chartView_; }
  QComboBox* periodBox() const { return cmbPeriod_; }
  QComboBox* chartBox() const { return cmbChart_; }
  QLineEdit* techniciansField() const { return edTechs_; }
  QLabel* summaryLabel() const { return lblSummary_; }
  QProgressBar* progress() const { return progress_; }
  StatusBarWidget* statusBar() const { return statusBar_; }
  const std::string& ownTechCode() const { return ownTech_; }

 signals:
  // A report arrived (or failed, or was cancelled) and is shown.
  void reportShown();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildControls();
  void buildLayout();
  void loadLists();
  void periodChanged();
  void roundingChanged();
  void fillSavedList();
  void answerArrived(const std::shared_ptr<ReportAnswer>& answer);
  void fillHoursTable();
  void fillDaysTable();
  void showChart();
  void fitTable();
  void setBusy(bool busy);
  void message(const char* kind, const std::string& text);
  ReportHead head() const;
  QImage chartForPrint() const;

  AppContext& ctx_;
  bool shown_ = false;
  std::string today_;
  std::string ownTech_;
  std::vector<AccountingPeriodRow> periods_;
  ReportRequest lastRequest_;
  ReportChoice lastChoice_;
  ReportView shownView_ = ReportView::Hours;
  TimeReport report_;
  DaysLogged days_;
  std::vector<WeekOfDays> weeks_;
  std::string weeksTech_;
  std::unique_ptr<ReportJob> job_;

  QComboBox* cmbPeriod_;
  QDateEdit* edFrom_;
  QDateEdit* edTo_;
  QComboBox* cmbAP_;
  QComboBox* cmbView_;
  QComboBox* cmbGroup1_;
  QComboBox* cmbGroup2_;
  QLineEdit* edTechs_;
  QLineEdit* edCustomers_;
  QLineEdit* edBillCodes_;
  QComboBox* cmbRounding_;
  QComboBox* cmbRoundMode_;
  QComboBox* cmbRoundMinutes_;
  QComboBox* cmbSaved_;
  QComboBox* cmbChart_;
  QPushButton* btnRun_;
  QPushButton* btnCancel_;
  QPushButton* btnExport_;
  QPushButton* btnPrint_;
  QPushButton* btnSave_;
  QPushButton* btnOpenSaved_;
  QPushButton* btnDeleteSaved_;
  QTableWidget* table_;
  QSplitter* split_;
  QChartView* chartView_;
  QLabel* lblSummary_;
  QProgressBar* progress_;
  StatusBarWidget* statusBar_;
};

// The window for the main window to host.
WorkingWindow* createTimeReportsWindow(AppContext& ctx, QWidget* parent);

}  // namespace qrv
