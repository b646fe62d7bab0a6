/*
 * Runs the time reports window. The choice controls build a ReportChoice. runReport checks the
 * period and the user's scope, builds a ReportRequest and a work function, and hands them to a
 * ReportJob. answerArrived, back on the user's thread, stores the part of the answer that belongs
 * to the chosen view and fills the table, the summary and the chart from it. lastRequest_ and
 * lastChoice_ record what was asked, so the head, export and print describe the shown report even
 * after the controls change. Dates, accounting periods and saved reports are loaded on first show,
 * and again when the session's branch changes.
 */
#include "reports/windows/time_reports_window.h"

#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QRegularExpression>
#include <QAction>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <map>

#include "app/startup.h"
#include "app/windows/look.h"
#include "common/messages.h"
#include "common/windows/grid_host.h"
#include "common/windows/status_bar_widget.h"
#include "data/modules.h"
#include "data/sql_builder.h"
#include "platform/text.h"
#include "reports/report_rights.h"
#include "reports/windows/report_chart.h"
#include "reports/windows/report_print.h"
#include "reports/windows/report_tasks_window.h"
#include "timesheet/task_checks.h"
#include "common/windows/qt_text.h"

namespace qrv {
namespace {

constexpr const char* kWindowTitle = "QUORVEL : Time Reports";
// One format both shows the dates and turns them to and from the text dates of choices, the server
// date and the accounting periods.
constexpr const char* kDateFormat = "yyyy/MM/dd";
constexpr const char* kXlsxFilter = "Excel workbook (*.xlsx)";
constexpr const char* kCsvFilter = "CSV file (*.csv)";
constexpr const char* kEmpty = "No hours were logged in this period for the report's choices";
constexpr const char* kNoTechnicians = "No technician of this branch matches the report's choices";

// The cell colour of days short of their target, then the subtotal and total row backgrounds.
const QColor kShortColour(255, 205, 205);
const QColor kSubtotalColour(235, 235, 245);
const QColor kTotalColour(215, 215, 235);

// "T01, T02" or "T01 T02" as codes, upper case as the lists keep them.
std::vector<std::string> codesOf(const QLineEdit* field) {
  std::vector<std::string> codes;
  // Splits on any run of commas, semicolons or whitespace: " t01,, t02 ;T03" gives T01, T02, T03.
  // An empty field gives no codes.
  for (const QString& part : field->text().split(QRegularExpression("[,;\\s]+"), Qt::SkipEmptyParts))
    codes.push_back(ss(part.trimmed().toUpper()));
  return codes;
}

// Text that codesOf reads back as the same codes, used when a saved choice is shown.
QString joined(const std::vector<std::string>& codes) {
  QStringList parts;
  for (const auto& c : codes) parts << qs(c);
  return parts.join(", ");
}

// Items can be selected but not edited.
QTableWidgetItem* item(const QString& text, bool number) {
  auto* it = new QTableWidgetItem(text);
  it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  if (number) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return it;
}

// The table shows a sheet's columns and cells; `decorate` styles a cell (row, column) once made.
void showSheet(QTableWidget* table, const SheetTable& sheet,
               const std::function<void(QTableWidgetItem*, int row, int column)>& decorate) {
  const auto& columns = sheet.sheetColumns();
  // Clearing first drops the previous report's items and headers, since the row and column counts
  // can shrink.
  table->clear();
  table->setColumnCount(static_cast<int>(columns.size()));
  table->setRowCount(sheet.sheetRowCount());
  QStringList titles;
  for (const auto& c : columns) titles << qs(c.title);
  table->setHorizontalHeaderLabels(titles);
  for (int r = 0; r < sheet.sheetRowCount(); ++r)
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
      // Any kind other than Text and Date is right aligned as a number.
      const GridColumn& col = columns[static_cast<std::size_t>(c)];
      QTableWidgetItem* it = item(qs(cellText(col, sheet.sheetCell(r, c))),
                                  col.kind != ColumnKind::Text && col.kind != ColumnKind::Date);
      // Styling runs before setItem, on the finished item.
      decorate(it, r, c);
      table->setItem(r, c, it);
    }
  for (int c = 0; c < static_cast<int>(columns.size()); ++c)
    table->setColumnWidth(c, columns[static_cast<std::size_t>(c)].width);
}

// The buddy lets the caption's & key move focus to the field; the field's accessible name is the
// caption without '&', so "&Period" becomes "Period".
QLabel* fieldLabel(const QString& text, QWidget* field, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setBuddy(field);
  field->setAccessibleName(QString(text).remove('&'));
  return label;
}

}  // namespace

TfrmTSH300::TfrmTSH300(AppContext& ctx, QWidget* parent)
    : WorkingWindow("TSH300", parent), ctx_(ctx) {
  setWindowTitle(kWindowTitle);
  setAccessibleName(kWindowTitle);
  sql::ConnectionOptions options;
  options.odbcDriver = ctx_.session.gODBCDriver;
  options.openExistingOnly = true;
  // The job opens its own connection from the same connection text as the main data, only to an
  // existing database.
  job_ = std::make_unique<ReportJob>(ctx_.gData.connectionText(), options);
  // Connected before any start, so no answer can arrive unheard.
  connect(job_.get(), &ReportJob::finished, this, &TfrmTSH300::answerArrived);
  // buildLayout places the widgets that buildControls creates, so this order is required.
  buildControls();
  buildLayout();
  setToolbarMask("YNYNNNNNNN");
}

TfrmTSH300::~TfrmTSH300() = default;

void TfrmTSH300::buildControls() {
  cmbPeriod_ = new QComboBox(this);
  for (PeriodKind k : periodKinds()) cmbPeriod_->addItem(periodKindCaption(k), static_cast<int>(k));
  // The report starts on last month.
  cmbPeriod_->setCurrentIndex(cmbPeriod_->findData(static_cast<int>(PeriodKind::LastMonth)));
  edFrom_ = new QDateEdit(this);
  edTo_ = new QDateEdit(this);
  for (QDateEdit* d : {edFrom_, edTo_}) {
    d->setDisplayFormat(kDateFormat);
    d->setCalendarPopup(true);
    // Today is a placeholder; loadLists replaces it with the server's month.
    d->setDate(QDate::currentDate());
  }
  cmbAP_ = new QComboBox(this);
  cmbView_ = new QComboBox(this);
  cmbView_->addItem("Hours", static_cast<int>(ReportView::Hours));
  cmbView_->addItem("Days not fully logged", static_cast<int>(ReportView::DaysNotFullyLogged));
  cmbGroup1_ = new QComboBox(this);
  cmbGroup2_ = new QComboBox(this);
  // Only the second grouping can be None.
  cmbGroup2_->addItem("(none)", static_cast<int>(Grouping::None));
  for (const GroupingInfo& g : groupings()) {
    cmbGroup1_->addItem(g.caption, static_cast<int>(g.grouping));
    cmbGroup2_->addItem(g.caption, static_cast<int>(g.grouping));
  }
  edTechs_ = new QLineEdit(this);
  edCustomers_ = new QLineEdit(this);
  edBillCodes_ = new QLineEdit(this);
  edTechs_->setPlaceholderText("all (codes, separated by commas)");
  edCustomers_->setPlaceholderText("all (accounts, separated by commas)");
  edBillCodes_->setPlaceholderText("all (codes, separated by commas)");
  cmbRounding_ = new QComboBox(this);
  cmbRounding_->addItem("Not rounded", static_cast<int>(RoundingScope::Off));
  cmbRounding_->addItem("Per task", static_cast<int>(RoundingScope::PerTask));
  cmbRounding_->addItem("Per group", static_cast<int>(RoundingScope::PerGroup));
  cmbRoundMode_ = new QComboBox(this);
  cmbRoundMode_->addItem("Up", static_cast<int>(RoundingMode::Up));
  cmbRoundMode_->addItem("Nearest", static_cast<int>(RoundingMode::Nearest));
  cmbRoundMode_->addItem("Down", static_cast<int>(RoundingMode::Down));
  cmbRoundMinutes_ = new QComboBox(this);
  for (int m : {6, 15, 30}) cmbRoundMinutes_->addItem(QString::number(m) + " minutes", m);
  // Index 1 is the 15-minute entry.
  cmbRoundMinutes_->setCurrentIndex(1);
  cmbSaved_ = new QComboBox(this);
  cmbChart_ = new QComboBox(this);
  cmbChart_->addItem("Groups");
  cmbChart_->addItem("Week by day");
  // Enabled only once a shown report is of exactly one technician.
  cmbChart_->setEnabled(false);

  const auto button = [this](const QString& caption, const QString& name) {
    auto* b = new QPushButton(caption, this);
    b->setAccessibleName(name);
    return b;
  };
  btnRun_ = button("Run Report  [F5]", "Run Report");
  btnCancel_ = button("Cancel  [Esc]", "Cancel Report");
  btnExport_ = button("Export", "Export Report");
  btnPrint_ = button("Print", "Print Report");
  btnSave_ = button("Save As...", "Save Report As");
  btnOpenSaved_ = button("Open", "Open Saved Report");
  btnDeleteSaved_ = button("Delete", "Delete Saved Report");
  btnCancel_->setEnabled(false);

  table_ = new QTableWidget(this);
  table_->setAccessibleName("Report Table");
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->verticalHeader()->setVisible(false);
  chartView_ = new QChartView(new QChart, this);
  chartView_->setAccessibleName("Report Chart");
  chartView_->setRenderHint(QPainter::Antialiasing);
  chartView_->setMinimumWidth(320);
  lblSummary_ = new QLabel(this);
  lblSummary_->setAccessibleName("Report Summary");
  lblSummary_->setWordWrap(true);
  progress_ = new QProgressBar(this);
  progress_->setAccessibleName("Report Progress");
  // A range of 0 to 0 shows a busy bar rather than a percentage.
  progress_->setRange(0, 0);
  progress_->setVisible(false);
  progress_->setMaximumWidth(220);
  statusBar_ = new StatusBarWidget(ctx_, "StatusBar", {"TSH300", "Time Reports", ""}, 2);

  connect(cmbPeriod_, &QComboBox::currentIndexChanged, this, [this] { periodChanged(); });
  connect(cmbRounding_, &QComboBox::currentIndexChanged, this, [this] { roundingChanged(); });
  connect(cmbChart_, &QComboBox::currentIndexChanged, this, [this] { showChart(); });
  connect(btnRun_, &QPushButton::clicked, this, [this] { runReport(); });
  connect(btnCancel_, &QPushButton::clicked, this, [this] { cancelReport(); });
  connect(btnExport_, &QPushButton::clicked, this, [this] { exportReport(); });
  connect(btnPrint_, &QPushButton::clicked, this, [this] { printReport(); });
  // The name offered is the saved report selected in the list, so saving again overwrites it by
  // default.
  connect(btnSave_, &QPushButton::clicked, this, [this] {
    bool ok = false;
    const QString name = QInputDialog::getText(this, "Save Report", "Name of the report", QLineEdit::Normal,
                                               cmbSaved_->currentText(), &ok);
    if (ok) saveChoicesAs(name);
  });
  connect(btnOpenSaved_, &QPushButton::clicked, this, [this] { openSaved(cmbSaved_->currentText()); });
  connect(btnDeleteSaved_, &QPushButton::clicked, this, [this] { deleteSaved(cmbSaved_->currentText()); });
  // The dialog is opened window-modal without blocking and is deleted on close; openRowTasks
  // returns null for rows without tasks.
  connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
    if (QDialog* d = openRowTasks(row)) {
      d->setAttribute(Qt::WA_DeleteOnClose);
      d->open();
    }
  });
  // F5 runs the report and Esc cancels one that runs, wherever the focus is in the window.
  auto* run = new QAction("Run Report", this);
  run->setShortcut(QKeySequence(Qt::Key_F5));
  // The shortcut works wherever the focus is inside this window, and not in other windows of the
  // frame.
  run->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(run, &QAction::triggered, this, [this] { runReport(); });
  addAction(run);
  auto* stop = new QAction("Cancel Report", this);
  stop->setShortcut(QKeySequence(Qt::Key_Escape));
  stop->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // With no report running, Esc closes the frame that holds the window.
  connect(stop, &QAction::triggered, this, [this] {
    if (job_->running())
      cancelReport();
    else if (QWidget* frame = parentWidget())
      frame->close();
  });
  addAction(stop);
  // Connected before these calls, so both the first state and every later change set which fields
  // are enabled.
  periodChanged();
  roundingChanged();
}

void TfrmTSH300::buildLayout() {
  auto* choices = new QGroupBox("Report", this);
  choices->setAccessibleName("Report Choices");
  auto* grid = new QGridLayout(choices);
  grid->setHorizontalSpacing(kWindowSpacing);
  grid->setVerticalSpacing(kWindowSpacing / 2);
  int col = 0;
  // `col` advances by the label plus the field's span and is reset for each row; row 2 puts
  // Billing Codes' label in column 4 and its field across columns 5 to 7.
  const auto add = [&](int row, const QString& caption, QWidget* field, int span = 1) {
    grid->addWidget(fieldLabel(caption, field, choices), row, col);
    grid->addWidget(field, row, col + 1, 1, span);
    col += 1 + span;
  };
  col = 0;
  add(0, "&Period", cmbPeriod_);
  add(0, "From", edFrom_);
  add(0, "To", edTo_);
  add(0, "Accounting Period", cmbAP_);
  col = 0;
  add(1, "&Group By", cmbGroup1_);
  add(1, "Then By", cmbGroup2_);
  add(1, "Report", cmbView_);
  add(1, "Chart", cmbChart_);
  col = 0;
  add(2, "&Technicians", edTechs_);
  add(2, "Customers", edCustomers_);
  add(2, "Billing Codes", edBillCodes_, 3);
  col = 0;
  add(3, "&Rounding", cmbRounding_);
  add(3, "Round", cmbRoundMode_);
  add(3, "To", cmbRoundMinutes_);
  // Replaces the "To" set by fieldLabel, which would repeat the name of the date field.
  cmbRoundMinutes_->setAccessibleName("Round To");
  add(3, "Saved Reports", cmbSaved_);
  // Only the field columns stretch; the labels keep their width.
  for (int c : {1, 3, 5, 7}) grid->setColumnStretch(c, 1);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(kWindowSpacing);
  buttons->addWidget(btnRun_);
  buttons->addWidget(btnCancel_);
  buttons->addWidget(progress_);
  buttons->addStretch();
  buttons->addWidget(btnOpenSaved_);
  buttons->addWidget(btnSave_);
  buttons->addWidget(btnDeleteSaved_);
  buttons->addSpacing(kWindowSpacing * 2);
  buttons->addWidget(btnExport_);
  buttons->addWidget(btnPrint_);

  split_ = new QSplitter(Qt::Horizontal, this);
  split_->addWidget(table_);
  split_->addWidget(chartView_);
  split_->setStretchFactor(0, 1);
  split_->setStretchFactor(1, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kWindowMargin, kWindowMargin, kWindowMargin, 0);
  layout->setSpacing(kWindowSpacing);
  layout->addWidget(choices);
  layout->addLayout(buttons);
  layout->addWidget(lblSummary_);
  layout->addWidget(split_, 1);
  layout->addWidget(statusBar_);
}

void TfrmTSH300::showEvent(QShowEvent* event) {
  WorkingWindow::showEvent(event);
  // Lists load once, on first show; after that only sessionBranchChanged reloads them.
  if (shown_) return;
  shown_ = true;
  loadLists();
}

void TfrmTSH300::loadLists() {
  try {
    // The server's date, read through sfg_Date; on a failure the workstation's date stands in.
    today_ = sfg_Date(ctx_, 0);
  } catch (const sql::SqlError&) {
    today_ = workstationDate(ctx_.clock);  // the failure was shown
  }
  ownTech_ = Get_Default_Tech(ctx_);
  cmbAP_->clear();
  try {
    // Without periods the accounting period list stays empty.
    periods_ = readAccountingPeriods(ctx_.gData.connection(), ctx_.session.gCO);
  } catch (const sql::SqlError& e) {
    periods_.clear();
    sfg_ErrorDlg(ctx_, "999999", std::string("SQL Error on Table: SYSAP :-\r") + e.what(), kTimeReportsForm, "FormShow");
  }
  // A range typed by the user starts as this month to the server's date.
  if (const QDate today = QDate::fromString(qs(today_), kDateFormat); today.isValid()) {
    edFrom_->setDate(QDate(today.year(), today.month(), 1));
    edTo_->setDate(today);
  }
  // Each item shows the period with its range and carries the period number as data.
  for (const auto& p : periods_)
    cmbAP_->addItem(QString("%1  (%2 - %3)").arg(p.ap).arg(qs(p.from), qs(p.to)), p.ap);
  const int current = cmbAP_->findData(ctx_.session.gAP);
  // A session period that is not in the list leaves the first item selected.
  if (current >= 0) cmbAP_->setCurrentIndex(current);
  // Without the rule a technician's report starts with their own hours.
  if (!seesAllTechniciansFreely(ctx_.session) && edTechs_->text().isEmpty()) edTechs_->setText(qs(ownTech_));
  fillSavedList();
  message("Info", "Choose the period and the grouping, then Run Report [F5]");
}

// Cancelling first ensures that a report of the old branch is never shown; loadLists then reads
// the new branch's lists.
void TfrmTSH300::sessionBranchChanged() {
  cancelReport();
  loadLists();
}

// Only a custom period uses the dates, and only an accounting period uses the period list.
void TfrmTSH300::periodChanged() {
  const auto kind = static_cast<PeriodKind>(cmbPeriod_->currentData().toInt());
  edFrom_->setEnabled(kind == PeriodKind::Custom);
  edTo_->setEnabled(kind == PeriodKind::Custom);
  cmbAP_->setEnabled(kind == PeriodKind::AccountingPeriod);
}

void TfrmTSH300::roundingChanged() {
  const bool on = static_cast<RoundingScope>(cmbRounding_->currentData().toInt()) != RoundingScope::Off;
  cmbRoundMode_->setEnabled(on);
  cmbRoundMinutes_->setEnabled(on);
}

ReportChoice TfrmTSH300::choice() const {
  ReportChoice c;
  c.period.kind = static_cast<PeriodKind>(cmbPeriod_->currentData().toInt());
  c.period.from = ss(edFrom_->date().toString(kDateFormat));
  c.period.to = ss(edTo_->date().toString(kDateFormat));
  c.period.ap = cmbAP_->currentData().toInt();
  c.first = static_cast<Grouping>(cmbGroup1_->currentData().toInt());
  c.second = static_cast<Grouping>(cmbGroup2_->currentData().toInt());
  // A second grouping equal to the first becomes None, so choosing the same grouping twice gives a
  // single level.
  if (c.second == c.first) c.second = Grouping::None;
  c.filter = {codesOf(edTechs_), codesOf(edCustomers_), codesOf(edBillCodes_)};
  c.rounding = {static_cast<RoundingScope>(cmbRounding_->currentData().toInt()),
                static_cast<RoundingMode>(cmbRoundMode_->currentData().toInt()), cmbRoundMinutes_->currentData().toInt()};
  c.view = static_cast<ReportView>(cmbView_->currentData().toInt());
  return c;
}

void TfrmTSH300::setChoice(const ReportChoice& c) {
  // A value missing from a box leaves its current item unchanged.
  const auto select = [](QComboBox* box, int data) {
    const int i = box->findData(data);
    if (i >= 0) box->setCurrentIndex(i);
  };
  select(cmbPeriod_, static_cast<int>(c.period.kind));
  // Setting the boxes fires their signals, so the enabled fields follow the restored choice.
  if (const QDate d = QDate::fromString(qs(c.period.from), kDateFormat); d.isValid()) edFrom_->setDate(d);
  if (const QDate d = QDate::fromString(qs(c.period.to), kDateFormat); d.isValid()) edTo_->setDate(d);
  select(cmbAP_, c.period.ap);
  select(cmbGroup1_, static_cast<int>(c.first));
  select(cmbGroup2_, static_cast<int>(c.second));
  edTechs_->setText(joined(c.filter.techCodes));
  edCustomers_->setText(joined(c.filter.accounts));
  edBillCodes_->setText(joined(c.filter.billCodes));
  select(cmbRounding_, static_cast<int>(c.rounding.scope));
  select(cmbRoundMode_, static_cast<int>(c.rounding.mode));
  select(cmbRoundMinutes_, c.rounding.minutes);
  select(cmbView_, static_cast<int>(c.view));
}

void TfrmTSH300::message(const char* kind, const std::string& text) {
  statusBar_->display(kind, text, 1);
}

// Returns false without starting a job when the period cannot be resolved, the scope is refused,
// the technicians cannot be read or none match; true once the job has started.
bool TfrmTSH300::runReport() {
  const ReportChoice c = choice();
  const ResolvedPeriod period = resolvePeriod(c.period, today_, periods_);
  if (!period.ok()) {
    message("Error", period.error);
    return false;
  }
  const ReportScope scope = checkReportScope(ctx_, ownTech_, c.filter.techCodes);
  if (!scope.allowed) {
    message("Error", scope.message);
    return false;
  }
  ReportRequest r;
  r.co = ctx_.session.gCO;
  r.branch = ctx_.session.gStkBranch;
  r.from = period.from;
  r.to = period.to;
  r.first = c.first;
  r.second = c.second;
  r.filter = c.filter;
  // The request uses the technicians the scope allows, not necessarily the typed codes.
  r.filter.techCodes = scope.techCodes;
  r.rounding = c.rounding;

  ReportWork work;
  if (c.view == ReportView::DaysNotFullyLogged) {
    // The branch's technicians and each one's targets are read here (a small table and the session
    // file); the hours per day are read by the job.
    std::vector<ReportTechnician> techs;
    try {
      techs = readReportTechnicians(ctx_.gData.connection(), r.co, ctx_.session.gBranch, r.filter.techCodes);
    } catch (const sql::SqlError& e) {
      sfg_ErrorDlg(ctx_, "999999", std::string("SQL Error on Table: SVMTechMaster :-\r") + e.what(), kTimeReportsForm,
                   "RunReport");
      return false;
    }
    if (techs.empty()) {
      message("Warn", kNoTechnicians);
      return false;
    }
    // The targets a user keeps for the week, under that user's key in this session file.
    const std::string ownKey = weekTargetsKey(ctx_.session);
    // The user's own key is taken to end with the user's code; cutting it off leaves the prefix,
    // e.g. a 12-character key and a 3-character code leave 9 characters, to which each
    // technician's user code is added.
    const std::string prefix = ownKey.substr(0, ownKey.size() - trimText(ctx_.session.gUserCode).size());
    // The session file is read here, on the user's thread; the job's work only looks the targets
    // up in this shared map.
    auto targets = std::make_shared<std::map<std::string, WeekTargets>>();
    for (const auto& t : techs)
      (*targets)[t.userCode] = parseWeekTargets(sfg_ReadSession_INIFile(ctx_.session, prefix + t.userCode));
    // Captured by value, so the work shares nothing with the window while it reads.
    work = [r, techs, targets](sql::Connection& db, const std::atomic<bool>& cancel, ReportAnswer& answer) {
      answer.days = readDaysLogged(db, r, techs, [&](const std::string& user) {
        const auto it = targets->find(user);
        // A user without an entry gets default targets.
        return it == targets->end() ? WeekTargets{} : it->second;
      }, &cancel);
      answer.cancelled = answer.days.cancelled;
    };
  } else {
    // The weeks are read only when the filter names exactly one technician, and only after a
    // report that was not cancelled.
    const std::string oneTech = r.filter.techCodes.size() == 1 ? r.filter.techCodes[0] : std::string();
    work = [r, oneTech](sql::Connection& db, const std::atomic<bool>& cancel, ReportAnswer& answer) {
      answer.report = runTimeReport(db, r, &cancel);
      answer.cancelled = answer.report.cancelled;
      if (!answer.cancelled && !oneTech.empty()) answer.weeks = readTechnicianWeeks(db, r, oneTech);
    };
  }
  // Recorded just before start; since a new start drops the previous job's answer, the answer that
  // arrives always belongs to this choice.
  lastRequest_ = r;
  lastChoice_ = c;
  setBusy(true);
  message("Info", "Reading the hours of " + periodText(c.period, period) + " ...");
  job_->start(std::move(work));
  return true;
}

// Does nothing unless a job runs. reportShown is emitted on a cancel as well as after an answer.
void TfrmTSH300::cancelReport() {
  if (!job_->running()) return;
  job_->cancel();
  setBusy(false);
  message("Warn", "The report was cancelled");
  emit reportShown();
}

// Export and print stay off while a job runs.
void TfrmTSH300::setBusy(bool busy) {
  progress_->setVisible(busy);
  btnCancel_->setEnabled(busy);
  btnRun_->setEnabled(!busy);
  btnExport_->setEnabled(!busy);
  btnPrint_->setEnabled(!busy);
}

void TfrmTSH300::answerArrived(const std::shared_ptr<ReportAnswer>& answer) {
  setBusy(false);
  // A cancel is checked before an error, so a cancelled job that also failed reports only the
  // cancel.
  if (answer->cancelled) {
    message("Warn", "The report was cancelled");
  } else if (!answer->error.empty()) {
    // On an error or a cancel the table, the chart and shownView_ keep the previous report.
    sfg_ErrorDlg(ctx_, "999999", "SQL Error on Table: SVMTimeSheet :-\r" + answer->error, kTimeReportsForm, "RunReport");
    message("Error", "The report could not be read");
  } else if (lastChoice_.view == ReportView::DaysNotFullyLogged) {
    shownView_ = ReportView::DaysNotFullyLogged;
    days_ = std::move(answer->days);
    fillDaysTable();
  } else {
    shownView_ = ReportView::Hours;
    report_ = std::move(answer->report);
    weeks_ = std::move(answer->weeks);
    // The technician is taken from the answered report's own request, not from the controls.
    weeksTech_ = report_.request.filter.techCodes.size() == 1 ? report_.request.filter.techCodes[0] : std::string();
    fillHoursTable();
  }
  emit reportShown();
}

void TfrmTSH300::fillHoursTable() {
  const ReportSheet sheet(report_);
  // Subtotal and total rows are bold on their own background; detail rows stay plain.
  showSheet(table_, sheet, [&sheet](QTableWidgetItem* it, int r, int) {
    const LineKind kind = sheet.rowKind(r);
    if (kind == LineKind::Detail) return;
    QFont f = it->font();
    f.setBold(true);
    it->setFont(f);
    it->setBackground(kind == LineKind::Total ? kTotalColour : kSubtotalColour);
  });
  const ReportRequest& r = report_.request;
  if (report_.empty()) {
    lblSummary_->setText(QString(kEmpty) + " (" + qs(r.from + " to " + r.to) + ").");
    message("Info", kEmpty);
  } else {
    QString text = QString("%1 tasks, %2 hours").arg(report_.total.tasks).arg(qs(hoursText(report_.total.hours)));
    if (r.rounding.scope != RoundingScope::Off) {
      // The difference between the rounded rows and the raw hours, e.g. 37.25 raw and 38 rounded
      // gives 0.75; only a non-negative difference gets a "+" here.
      const double diff = report_.total.rounded - report_.total.hours;
      text += QString("; %1: %2 hours (%3%4 hours, the sum of the rounded rows)")
                  .arg(qs(roundingText(r.rounding)), qs(hoursText(report_.total.rounded)), diff >= 0 ? "+" : "",
                       qs(hoursText(diff)));
    }
    lblSummary_->setText(text + "  -  " + qs(r.from + " to " + r.to) + ", " + qs(groupingText(r)) + ", " +
                         qs(filterText(r.filter)));
    message("Info", "Double-click a row for its tasks");
  }
  cmbChart_->setEnabled(!weeksTech_.empty());
  // Without a single technician the chart falls back to Groups.
  if (weeksTech_.empty()) cmbChart_->setCurrentIndex(0);
  fitTable();
  showChart();
}

void TfrmTSH300::fillDaysTable() {
  showSheet(table_, DaysLoggedSheet(days_), [this](QTableWidgetItem* it, int r, int c) {
    const DaysLoggedRow& row = days_.rows[static_cast<std::size_t>(r)];
    // Columns 1 to the number of days hold the days; column c is day index c - 1, so column 3 is
    // day 2. Other columns are left as made.
    if (c < 1 || c > static_cast<int>(days_.days.size())) return;
    const auto day = static_cast<std::size_t>(c - 1);
    it->setToolTip(QString("%1 of %2 hours").arg(qs(hoursText(row.hours[day])), qs(hoursText(row.targets[day]))));
    if (row.isShort(day)) {
      it->setBackground(kShortColour);
      it->setText(it->text() + " *");  // marked in words too, not by colour alone
    }
  });
  int shortDays = 0;
  // Sums the short days of every technician.
  for (const auto& row : days_.rows) shortDays += row.shortDays;
  lblSummary_->setText(QString("%1 technicians, %2 working days, %3 days short of the target (marked *)  -  %4 to %5")
                           .arg(days_.rows.size())
                           .arg(days_.days.size())
                           .arg(shortDays)
                           .arg(qs(lastRequest_.from), qs(lastRequest_.to)));
  // With no working day in the period the table has no day columns.
  message("Info", days_.days.empty() ? "The period has no working day" : "Days short of the target are marked *");
  cmbChart_->setEnabled(false);
  fitTable();
  showChart();
}

// The table takes the width its columns need (up to half the window); the chart the rest.
void TfrmTSH300::fitTable() {
  // The table gets the width its columns need, up to half the splitter: with a splitter 1200 wide,
  // a need of 700 gives 600 and 600, and a need of 400 gives 400 and 800.
  const int total = split_->width();
  // The need is the header length plus both frames plus a vertical scroll bar's width.
  const int need = table_->horizontalHeader()->length() + table_->frameWidth() * 2 +
                   table_->verticalScrollBar()->sizeHint().width();
  const int tableWidth = std::min(need, total / 2);
  // The chart pane keeps at least 1 pixel even when the splitter has no width yet.
  split_->setSizes({tableWidth, std::max(total - tableWidth, 1)});
}

// Picks the days chart for the days view, the week chart when chosen for a single technician, and
// otherwise the groups chart.
void TfrmTSH300::showChart() {
  QChart* chart = nullptr;
  if (shownView_ == ReportView::DaysNotFullyLogged)
    chart = shortDaysChart(days_);
  else if (cmbChart_->currentIndex() == 1 && !weeksTech_.empty())
    chart = weekByDayChart(weeks_, qs(weeksTech_));
  else  // as many bars as the chart's height shows with their captions (ten at most)
    chart = groupsChart(report_, std::clamp((chartView_->height() - 140) / 20, 4, 10));
  QChart* old = chartView_->chart();
  chartView_->setChart(chart);
  // setChart releases the old chart's ownership without deleting it, so it is deleted here after
  // the swap.
  delete old;
}

// Built from the last request and choice, not from the controls, so it matches the report shown.
ReportHead TfrmTSH300::head() const {
  const Session& s = ctx_.session;
  ReportHead h;
  h.title = kWindowTitle;
  if (shownView_ == ReportView::DaysNotFullyLogged) h.title += " - Days not fully logged";
  h.company = trimText(s.gCO) + " - " + trimText(s.gCOName);
  h.branch = trimText(s.gBranch) + " - " + trimText(s.gBRName);
  // The period text comes from the request's resolved dates, with an empty third field.
  h.period = periodText(lastChoice_.period, {lastRequest_.from, lastRequest_.to, ""});
  h.grouping = shownView_ == ReportView::DaysNotFullyLogged ? std::string("Technician by working day")
                                                            : groupingText(lastRequest_);
  h.filter = filterText(lastRequest_.filter);
  h.rounding = roundingText(lastRequest_.rounding);
  h.date = today_;
  return h;
}

// Makes the same choice as showChart, but the groups chart keeps its default number of bars
// whatever the window's height.
QImage TfrmTSH300::chartForPrint() const {
  QChart* chart = nullptr;
  if (shownView_ == ReportView::DaysNotFullyLogged)
    chart = shortDaysChart(days_);
  else if (cmbChart_->currentIndex() == 1 && !weeksTech_.empty())
    chart = weekByDayChart(weeks_, qs(weeksTech_));
  else
    chart = groupsChart(report_);
  return chartImage(chart, QSize(1600, 720));
}

QString TfrmTSH300::exportTo(const QString& path) {
  // Only a ".csv" ending, in any case, writes CSV; every other path is written as a workbook.
  const bool csv = path.endsWith(".csv", Qt::CaseInsensitive);
  std::string error;
  if (shownView_ == ReportView::DaysNotFullyLogged) {
    const DaysLoggedSheet sheet(days_);
    error = csv ? writeCsv(sheet, ss(path)) : writeXlsx(sheet, ss(path), "Days not fully logged");
  } else {
    error = csv ? writeReportCsv(report_, ss(path)) : writeReportXlsx(report_, head(), ss(path));
  }
  // An empty text means the file was written.
  return qs(error);
}

QString TfrmTSH300::printToPdf(const QString& path) {
  const QImage chart = chartForPrint();
  if (shownView_ == ReportView::DaysNotFullyLogged)
    return printReportToPdf(ss(path), head(), chart, DaysLoggedSheet(days_), {}).error;
  const ReportSheet sheet(report_);
  // Rows that are not Detail print in bold; `sheet` outlives the call that uses the lambda.
  return printReportToPdf(ss(path), head(), chart, sheet, [&sheet](int r) { return sheet.rowKind(r) != LineKind::Detail; })
      .error;
}

void TfrmTSH300::exportReport() {
  // Also reached from the toolbar, where the disabled button does not stop it.
  if (job_->running()) return;
  const QString name = shownView_ == ReportView::DaysNotFullyLogged ? "Days not fully logged" : "Time Report";
  QFileDialog dialog(this, "Export Report", QDir(QDir::homePath()).filePath(name + ".xlsx"),
                     QString(kXlsxFilter) + ";;" + kCsvFilter);
  dialog.setAccessibleName("Export Report");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setDefaultSuffix("xlsx");
  // Choosing the other filter switches the suffix added to a name typed without one.
  connect(&dialog, &QFileDialog::filterSelected, &dialog,
          [&dialog](const QString& filter) { dialog.setDefaultSuffix(filter == kCsvFilter ? "csv" : "xlsx"); });
  // A cancelled dialog or no selected file leaves the window as it was.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().first();
  const QString error = exportTo(path);
  if (error.isEmpty())
    message("Info", "Exported to " + ss(path));
  else
    sfg_ErrorDlg(ctx_, "999999", "The report was NOT exported\r" + ss(error), kTimeReportsForm, "ExportReport");
}

void TfrmTSH300::printReport() {
  // The chart image is made once; paintRequested can fire several times, e.g. for the preview and
  // then the print, and each call rebuilds the head and the sheet.
  if (job_->running()) return;
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setDocName(kWindowTitle);
  QPrintPreviewDialog preview(&printer, this);
  preview.setWindowTitle("Print Report");
  const QImage chart = chartForPrint();
  // Captures by reference; exec below blocks in this frame, so `chart` and `this` outlive every
  // paint.
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [&](QPrinter* p) {
    if (shownView_ == ReportView::DaysNotFullyLogged) {
      paintReport(*p, head(), chart, DaysLoggedSheet(days_), {});
    } else {
      const ReportSheet sheet(report_);
      paintReport(*p, head(), chart, sheet, [&sheet](int r) { return sheet.rowKind(r) != LineKind::Detail; });
    }
  });
  preview.exec();
}

void TfrmTSH300::fillSavedList() {
  cmbSaved_->clear();
  for (const auto& name : savedReportNames([this](const std::string& k) { return sfg_ReadSession_INIFile(ctx_.session, k); }))
    cmbSaved_->addItem(qs(name));
  // With an empty list there is nothing to open or delete.
  btnOpenSaved_->setEnabled(cmbSaved_->count() > 0);
  btnDeleteSaved_->setEnabled(cmbSaved_->count() > 0);
}

bool TfrmTSH300::saveChoicesAs(const QString& name) {
  // Saves the choices in the controls, not the last report that was run.
  const bool saved = saveReport([this](const std::string& k) { return sfg_ReadSession_INIFile(ctx_.session, k); },
                                [this](const std::string& k, const std::string& v) { sfg_WriteSession_INIFile(ctx_.session, k, v); },
                                ss(name), choice());
  // saveReport refuses the save, which this window reports as a missing name.
  if (!saved) {
    message("Error", "Enter a name for the report");
    return false;
  }
  fillSavedList();
  // The list is refilled, so the new name is selected by its trimmed text.
  cmbSaved_->setCurrentText(name.trimmed());
  message("Info", "Report saved as " + ss(name.trimmed()));
  return true;
}

bool TfrmTSH300::openSaved(const QString& name) {
  const auto c = openSavedReport([this](const std::string& k) { return sfg_ReadSession_INIFile(ctx_.session, k); }, ss(name));
  if (!c) {
    message("Error", "There is no saved report " + ss(name));
    return false;
  }
  // Opening only restores the controls; the report is read when it is next run.
  setChoice(*c);
  message("Info", "Report " + ss(name) + " opened: Run Report [F5] reads it");
  return true;
}

void TfrmTSH300::deleteSaved(const QString& name) {
  // A blank name is ignored.
  if (name.trimmed().isEmpty()) return;
  deleteSavedReport([this](const std::string& k) { return sfg_ReadSession_INIFile(ctx_.session, k); },
                    [this](const std::string& k, const std::string& v) { sfg_WriteSession_INIFile(ctx_.session, k, v); },
                    ss(name));
  fillSavedList();
  message("Info", "Saved report " + ss(name) + " deleted");
}

QDialog* TfrmTSH300::openRowTasks(int row) {
  if (shownView_ != ReportView::Hours || row < 0) return nullptr;
  const auto lines = static_cast<int>(report_.lines.size());
  // Row indices up to the number of lines are accepted: with 5 lines, rows 0 to 4 open those
  // lines, row 5 opens the total and row 6 opens nothing. An empty report or the days view opens
  // nothing.
  if (report_.empty() || row > lines) return nullptr;
  const ReportLine& line = row < lines ? report_.lines[static_cast<std::size_t>(row)] : report_.total;
  return new ReportTasksWindow(ctx_, report_.request, line, this);
}

void TfrmTSH300::toolbarCommand(int code) {
  // Only print and the grid export command are handled; other codes are ignored.
  if (code == kCommandPrint) printReport();
  if (code == kCommandGridExcel) exportReport();
}

void TfrmTSH300::closeEvent(QCloseEvent* event) {
  // Cancelling drops the job's answer, so nothing arrives for a closed window; the thread itself
  // still runs to its end.
  job_->cancel();
  emit formClosed(formNumber());
  WorkingWindow::closeEvent(event);
}

// The window is created with the given parent and handed back to the caller.
WorkingWindow* createTimeReportsWindow(AppContext& ctx, QWidget* parent) { return new TfrmTSH300(ctx, parent); }

}  // namespace qrv
