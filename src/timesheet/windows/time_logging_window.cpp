#include "timesheet/windows/time_logging_window.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/startup.h"
#include "app/windows/look.h"
#include "common/helpers.h"
#include "common/lookups.h"
#include "common/messages.h"
#include "common/windows/status_bar_widget.h"
#include "data/modules.h"
#include "data/sql_builder.h"
#include "platform/text.h"
#include "timesheet/debtor_lookup.h"
#include "timesheet/windows/contact_selection_window.h"
#include "timesheet/windows/debtor_selection_window.h"
#include "timesheet/windows/entry_widgets.h"
#include "timesheet/windows/job_selection_window.h"
#include "common/windows/grid_view.h"
#include "timesheet/windows/grid_values.h"
#include "timesheet/windows/side_bar.h"

namespace qrv {
namespace {

constexpr int kNotesLimit = 1024;
constexpr const char* kHintRightClick = "Right-Click on the Grid for Menu-Options";

QString qs(const std::string& text) { return QString::fromStdString(text); }
std::string ss(const QString& text) { return text.toStdString(); }

QComboBox* dropDown(const QString& accessibleName) {
  auto* combo = new QComboBox;
  combo->setAccessibleName(accessibleName);
  combo->setMinimumContentsLength(12);
  enterMovesOn(combo);
  return combo;
}

QLineEdit* numberField(const QString& accessibleName, int digits) {
  auto* edit = new QLineEdit("0");
  edit->setAccessibleName(accessibleName);
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QString("[0-9]{0,%1}").arg(digits)), edit));
  edit->setAlignment(Qt::AlignRight);
  enterMovesOn(edit);
  return edit;
}

QLabel* labelFor(const QString& text, QWidget* buddy) {
  auto* label = new QLabel(text);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setBuddy(buddy);
  return label;
}

std::vector<std::string> itemsOf(const QComboBox* list) {
  std::vector<std::string> items;
  items.reserve(static_cast<size_t>(list->count()));
  for (int i = 0; i < list->count(); ++i) items.push_back(ss(list->itemText(i)));
  return items;
}

void setItems(QComboBox* list, const ComboList& entries) {
  list->clear();
  for (const auto& e : entries.items) list->addItem(qs(e));
  list->setMaxVisibleItems(entries.dropDownCount > 0 ? entries.dropDownCount : 1);
  list->setCurrentIndex(-1);
}

std::string selectedText(const QComboBox* list) { return list->currentIndex() < 0 ? std::string() : ss(list->currentText()); }

std::int64_t numberOf(const QLineEdit* edit) { return edit->text().trimmed().toLongLong(); }

QString twoDecimals(double value) { return QString::number(value, 'f', 2); }

}  // namespace

TfrmTSH000::TfrmTSH000(AppContext& ctx, QWidget* parent) : WorkingWindow("TSH000", parent), ctx_(ctx) {
  setObjectName("frmTSH000");
  setWindowTitle("QUORVEL : Time Logging");
  setAccessibleName("QUORVEL : Time Logging");
  buildControls();
  buildLayout();
  buildKeys();
  resize(1180, 760);
}

TfrmTSH000::~TfrmTSH000() = default;

void TfrmTSH000::buildControls() {
  edAccount_ = new LimitedLineEdit("Customer Account", 10, true);
  edAccount_->setPlaceholderText("Mandatory");
  edAccount_->installEventFilter(this);
  btnAccount_ = new QToolButton;
  btnAccount_->setText("...");
  btnAccount_->setAccessibleName("Browse Customer Accounts");
  btnAccount_->setFocusPolicy(Qt::NoFocus);
  connect(btnAccount_, &QToolButton::clicked, this, [this] { edAccountClickBtn(); });
  edName_ = new QLineEdit;
  edName_->setAccessibleName("Customer Name");
  edName_->setReadOnly(true);
  edName_->setFocusPolicy(Qt::NoFocus);
  cmbTechCode_ = dropDown("Technician Code");
  connect(cmbTechCode_, &QComboBox::activated, this, [this] { cmbTechCodeChange(); });

  edDateStarted_ = new DateTextEdit("Task Started");
  edDateStarted_->installEventFilter(this);
  edTicketNo_ = numberField("Ticket No.", 9);
  edMondayTaskID_ = numberField("Monday Task ID.", 18);
  edJobNo_ = new QLineEdit("0");
  edJobNo_->setAccessibleName("Linked Job");
  edJobNo_->setReadOnly(true);
  edJobNo_->setFocusPolicy(Qt::NoFocus);
  edJobNo_->setAlignment(Qt::AlignRight);
  cmbHours_ = dropDown("Hours");
  for (const auto& e : hoursListEntries()) cmbHours_->addItem(qs(e));
  cmbHours_->setMaxVisibleItems(25);
  cmbMinutes_ = dropDown("Minutes");
  for (const auto& e : minutesListEntries()) cmbMinutes_->addItem(qs(e));

  cmbTimeSheetCategory_ = new ColumnComboBox("Job Category");
  enterMovesOn(cmbTimeSheetCategory_);
  cmbBillCode_ = new ColumnComboBox("Billing Code");
  enterMovesOn(cmbBillCode_);
  edContact_ = new LimitedLineEdit("Customer Contact", 10, false);
  edContact_->installEventFilter(this);
  enterMovesOn(edContact_);
  btnContact_ = new QToolButton;
  btnContact_->setText("...");
  btnContact_->setAccessibleName("Browse Customer Contacts");
  btnContact_->setFocusPolicy(Qt::NoFocus);
  connect(btnContact_, &QToolButton::clicked, this, [this] { edContactClickBtn(); });
  edContactPhone_ = new QLineEdit;
  edContactPhone_->setAccessibleName("Contact Phone");
  edContactPhone_->setMaxLength(20);
  enterMovesOn(edContactPhone_);
  cmbLOB_ = dropDown("Line of business");
  connect(cmbLOB_, &QComboBox::activated, this, [this] { cmbLOBChange(); });
  cmbProjCode_ = dropDown("Project Code");

  memNotes_ = new QPlainTextEdit;
  memNotes_->setAccessibleName("Task Description");
  memNotes_->setTabChangesFocus(true);
  connect(memNotes_, &QPlainTextEdit::textChanged, this, [this] {
    // The memo holds at most 1024 characters, as the column does.
    const QString text = memNotes_->toPlainText();
    if (text.size() <= kNotesLimit) return;
    QTextCursor cursor = memNotes_->textCursor();
    const int position = std::min(cursor.position(), kNotesLimit);
    memNotes_->setPlainText(text.left(kNotesLimit));
    cursor = memNotes_->textCursor();
    cursor.setPosition(position);
    memNotes_->setTextCursor(cursor);
  });

  edTodaysHours_ = new QLineEdit("0.00");
  edTodaysHours_->setReadOnly(true);
  edTodaysHours_->setAlignment(Qt::AlignRight);
  edTodaysHours_->setFocusPolicy(Qt::NoFocus);
  edTodaysHours_->setMaximumWidth(90);
  lblTodaysHours_ = labelFor("Total Hours Logged Today", edTodaysHours_);
  edTodaysHours_->setAccessibleName(lblTodaysHours_->text());
  edWeekHours_ = new QLineEdit("0.00");
  edWeekHours_->setReadOnly(true);
  edWeekHours_->setAlignment(Qt::AlignRight);
  edWeekHours_->setFocusPolicy(Qt::NoFocus);
  edWeekHours_->setMaximumWidth(90);
  lblWeekHours_ = labelFor("Total Hours of the Week", edWeekHours_);
  edWeekHours_->setAccessibleName(lblWeekHours_->text());

  btnSave_ = new QPushButton("Save Task");
  btnSave_->setAccessibleName("Save Task");
  btnSave_->setToolTip("Save Task  [F10]");
  connect(btnSave_, &QPushButton::clicked, this, [this] { saveClick(); });
  btnCancelUpdate_ = new QPushButton("Cancel Update");
  btnCancelUpdate_->setAccessibleName("Cancel Update");
  connect(btnCancelUpdate_, &QPushButton::clicked, this, [this] { cancelUpdateClick(); });

  grid_ = new GridView(ctx_, "TSH000", "cxGrid1", "Logged Tasks");
  grid_->setColumns({gridColumn("Account", "Account", ColumnKind::Text, 80),
                     gridColumn("Name", "Name", ColumnKind::Text, 170),
                     gridColumn("Started", "DateStarted", ColumnKind::Text, 85),
                     gridColumn("Hours", "Hours", ColumnKind::Decimal, 55),
                     gridColumn("Ticket No.", "TicketNo", ColumnKind::Integer, 70),
                     gridColumn("Monday Task", "MondayTaskID", ColumnKind::Integer, 90),
                     gridColumn("Job No.", "JobNo", ColumnKind::Integer, 60),
                     gridColumn("Notes", "Notes", ColumnKind::Text, 320),
                     gridColumn("Contact", "Contact", ColumnKind::Text, 110),
                     gridColumn("Cell Phone", "Cellphone", ColumnKind::Text, 100),
                     gridColumn("Job Type", "JobType", ColumnKind::Text, 60, false),
                     gridColumn("Line Of Business", "LOB", ColumnKind::Text, 60, false),
                     gridColumn("RecID", "RecID", ColumnKind::Integer, 60, false),
                     gridColumn("Date Logged", "DateLogged", ColumnKind::Text, 85, false),
                     gridColumn("Time Logged", "TimeLogged", ColumnKind::Text, 70, false),
                     gridColumn("Technician", "TechCode", ColumnKind::Text, 70, false),
                     gridColumn("Billing Code", "BillCode", ColumnKind::Text, 70, false),
                     gridColumn("Category", "Category", ColumnKind::Text, 70, false),
                     gridColumn("Time Started", "TimeStarted", ColumnKind::Text, 70, false),
                     gridColumn("Date Complete", "DateComplete", ColumnKind::Text, 85, false),
                     gridColumn("Time Complete", "TimeComplete", ColumnKind::Text, 70, false),
                     gridColumn("Total Hours", "TotalHours", ColumnKind::Text, 70, false),
                     gridColumn("Project", "ProjCode", ColumnKind::Text, 70, false)});
  grid_->table()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_->table(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { showGridMenu(at); });
  connect(grid_, &GridView::rowActivated, this, [this](int) { Update_Task(); });
  connect(grid_->table(), &QTableView::clicked, this, [this](const QModelIndex& i) { gridClick(i.row()); });

  gridMenu_ = new QMenu(this);
  gridMenu_->setObjectName("GridMenu");
  gridMenu_->setAccessibleName("Grid Menu");
  gridMenu_->addAction("Update Task", this, [this] { Update_Task(); });
  gridMenu_->addAction("Delete Task", this, [] {});
  gridMenu_->addAction("Close Task", this, [] {});
  gridMenu_->addSeparator();
  gridMenu_->addAction("Copy as New Task", this, [this] { copyAsNewTask(); });

  statusBar_ = new StatusBarWidget(ctx_, "StatusBar", {"TSH000", "Task Logging", ""}, 2);
  statusBar_->panel(1)->setMinimumWidth(360);
}

void TfrmTSH000::buildLayout() {
  auto* side = new SideBar("Commands", this);
  side->add("Link  Job", "F5", [this] { dxLinkJobClick(); });
  side->addGap();
  side->add("Show All", "F6", [this] { showAllClick(); });
  side->add("Show Open", "F7", [this] { showOpenClick(); });
  side->add("Sum Days Hours", "F9", [this] { dxSumHoursClick(); });
  side->addGap();
  side->add("Exit", "Esc", [this] { exitClick(); });
  side->addStretch();

  grpAccount_ = new QGroupBox;
  grpAccount_->setAccessibleName("Customer");
  auto* accountRow = new QHBoxLayout(grpAccount_);
  accountRow->addWidget(labelFor("Customer Account", edAccount_));
  accountRow->addWidget(edAccount_);
  accountRow->addWidget(btnAccount_);
  accountRow->addWidget(edName_, 2);
  accountRow->addSpacing(kWindowSpacing);
  accountRow->addWidget(labelFor("Technician Code", cmbTechCode_));
  accountRow->addWidget(cmbTechCode_, 1);

  grpCaptureTime_ = new QGroupBox("[ Capture Time ]");
  grpCaptureTime_->setAccessibleName("[ Capture Time ]");
  auto* capture = new QFormLayout(grpCaptureTime_);
  capture->setLabelAlignment(Qt::AlignRight);
  capture->addRow("Linked Job", edJobNo_);
  capture->addRow("Task Started", edDateStarted_);
  capture->addRow("Ticket No.", edTicketNo_);
  capture->addRow("Monday Task ID.", edMondayTaskID_);
  capture->addRow("Hours", cmbHours_);
  capture->addRow("Minutes", cmbMinutes_);

  grpTaskInformation_ = new QGroupBox("[ Task Information ]");
  grpTaskInformation_->setAccessibleName("[ Task Information ]");
  auto* info = new QFormLayout(grpTaskInformation_);
  info->setLabelAlignment(Qt::AlignRight);
  info->addRow("Line of business", cmbLOB_);
  info->addRow("Job Category", cmbTimeSheetCategory_);
  info->addRow("Billing Code", cmbBillCode_);
  auto* contactRow = new QHBoxLayout;
  contactRow->addWidget(edContact_, 1);
  contactRow->addWidget(btnContact_);
  info->addRow(labelFor("Customer Contact", edContact_), contactRow);
  info->addRow("Contact Phone", edContactPhone_);
  info->addRow("Project Code", cmbProjCode_);

  pnlNotes_ = new QGroupBox("Task Description");
  pnlNotes_->setAccessibleName("Task Description");
  auto* notesLayout = new QVBoxLayout(pnlNotes_);
  notesLayout->addWidget(memNotes_);

  pnlEntry_ = new QGroupBox;
  pnlEntry_->setObjectName("pnlEntry");
  pnlEntry_->setAccessibleName("Task Entry");
  pnlEntry_->setAutoFillBackground(true);
  auto* entry = new QGridLayout(pnlEntry_);
  entry->setSpacing(kWindowSpacing);
  entry->addWidget(grpCaptureTime_, 0, 0);
  entry->addWidget(grpTaskInformation_, 0, 1);
  entry->addWidget(pnlNotes_, 0, 2);
  entry->setColumnStretch(2, 1);

  auto* totals = new QHBoxLayout;
  totals->addWidget(lblTodaysHours_);
  totals->addWidget(edTodaysHours_);
  totals->addSpacing(kWindowSpacing);
  totals->addWidget(lblWeekHours_);
  totals->addWidget(edWeekHours_);
  totals->addStretch(1);
  totals->addWidget(btnCancelUpdate_);
  totals->addWidget(btnSave_);

  auto* main = new QVBoxLayout;
  main->setSpacing(kWindowSpacing);
  main->addWidget(grpAccount_);
  main->addWidget(pnlEntry_);
  main->addLayout(totals);
  main->addWidget(grid_, 1);
  auto* body = new QHBoxLayout;
  body->setContentsMargins(kWindowMargin, kWindowMargin, kWindowMargin, kWindowMargin);
  body->setSpacing(kWindowSpacing);
  body->addWidget(side);
  body->addLayout(main, 1);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addLayout(body, 1);
  outer->addWidget(statusBar_);

  // The order a technician fills the form in, top to bottom.
  QWidget* order[] = {edAccount_,     cmbTechCode_,          edDateStarted_, edTicketNo_,     edMondayTaskID_,
                      cmbHours_,      cmbMinutes_,           cmbLOB_,        cmbTimeSheetCategory_, cmbBillCode_,
                      edContact_,     edContactPhone_,       cmbProjCode_,   memNotes_,       btnSave_,
                      btnCancelUpdate_, grid_->table()};
  for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
}

void TfrmTSH000::buildKeys() {
  addWindowKey(this, QKeySequence(Qt::Key_F5), [this] { dxLinkJobClick(); });
  addWindowKey(this, QKeySequence(Qt::Key_F6), [this] { showAllClick(); });
  addWindowKey(this, QKeySequence(Qt::Key_F7), [this] { showOpenClick(); });
  addWindowKey(this, QKeySequence(Qt::Key_F9), [this] { dxSumHoursClick(); });
  addWindowKey(this, QKeySequence(Qt::Key_F10), [this] { saveClick(); });
  addWindowKey(this, QKeySequence(Qt::Key_Escape), [this] { exitClick(); });
}

// ---- showing, activating, closing

void TfrmTSH000::showEvent(QShowEvent* event) {
  WorkingWindow::showEvent(event);
  if (shown_) return;
  shown_ = true;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
    connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
      if ((now & Qt::WindowActive) && !(before & Qt::WindowActive)) FormActivate();
      if (!(now & Qt::WindowActive) && (before & Qt::WindowActive)) FormDeactivate();
    });
  FormShow();
}

void TfrmTSH000::FormShow() {
  try {
    ComboList techs, lobs, projects;
    sld_LoadCombo(ctx_, "SVMTechMaster", techs, "*BLANK*", "", "", "");
    sld_LoadCombo(ctx_, "SysCodeMaster", lobs, "N", "SVMLOB", "", "");
    sld_LoadCombo(ctx_, "SVMProjectMst", projects, "*BLANK*", "", "", "");
    setItems(cmbTechCode_, techs);
    setItems(cmbLOB_, lobs);
    setItems(cmbProjCode_, projects);
  } catch (const LookupError& e) {
    setLookupFailure(e);
  }
  st_.sDefaultTechCode = qrv::Get_Default_Tech(ctx_);
  st_.sCanExit = true;
  InitForm();
}

void TfrmTSH000::FormActivate() { emit toolbarMaskChanged("YYYYNYNNNN"); }
void TfrmTSH000::FormDeactivate() { emit toolbarMaskChanged("NNNNNNNNNN"); }

void TfrmTSH000::closeEvent(QCloseEvent* event) {
  grid_->model()->clearRows();  // releases the grid's query
  emit formClosed(formNumber());
  WorkingWindow::closeEvent(event);
}

void TfrmTSH000::setLookupFailure(const std::exception& e) { ctx_.dialogs.errorBox(e.what()); }

// ---- lists

void TfrmTSH000::loadBillCodes(const std::string& techCode, const std::string& ordering) {
  try {
    ColComboList codes;
    sld_LoadColCombo(ctx_, "SVMTechBillCodes", codes, "N", techCode, "", ordering);
    cmbBillCode_->setRows(codes.rows, codes.dropDownCount);
  } catch (const LookupError& e) {
    setLookupFailure(e);
  }
}

void TfrmTSH000::loadCategories(const std::string& lob) {
  try {
    ColComboList categories;
    sld_LoadColCombo(ctx_, "SVMTimeSheetCats", categories, "N", lob, "", "");
    cmbTimeSheetCategory_->setRows(categories.rows, categories.dropDownCount);
  } catch (const LookupError& e) {
    setLookupFailure(e);
  }
}

void TfrmTSH000::selectByCode(QComboBox* list, const std::string& code) {
  list->setCurrentIndex(sfg_FindComboIndex(code, itemsOf(list), true));
}

void TfrmTSH000::selectColumnCode(ColumnComboBox* list, const std::string& code) {
  list->setCurrentIndex(list->rows().empty() ? -1 : sfg_FindColComboIndex(code, list->rows(), 0));
}

void TfrmTSH000::cmbTechCodeChange() {
  st_.sTechCode = sfg_StripCode(selectedText(cmbTechCode_), '-', "Y");
  loadBillCodes(st_.sTechCode, " ORDER BY T1.Description");
  BuildGrid();
  cmbTechCode_->setFocus();
}

void TfrmTSH000::cmbLOBChange() {
  st_.sLOB = sfg_StripCode(selectedText(cmbLOB_), '-', "Y");
  loadCategories(st_.sLOB);
}

// ---- the entry form

void TfrmTSH000::InitForm() {
  Session& s = ctx_.session;
  statusBar_->reset(1);
  statusBar_->reset(2);
  statusBar_->display("Info", kHintRightClick, 2);

  st_.sTechCode = sfg_ReadSession_INIFile(s, "TSH000-TECHCODE");
  st_.sBillCode = sfg_ReadSession_INIFile(s, "TSH000-BILLCODE");
  st_.sLOB = sfg_ReadSession_INIFile(s, "TSH000-LOB");
  st_.sCategory = sfg_ReadSession_INIFile(s, "TSH000-CATEGORY");

  for (QComboBox* list : {cmbTechCode_, static_cast<QComboBox*>(cmbBillCode_), cmbLOB_,
                          static_cast<QComboBox*>(cmbTimeSheetCategory_), cmbProjCode_})
    list->setCurrentIndex(-1);
  cmbHours_->setCurrentIndex(0);
  cmbMinutes_->setCurrentIndex(0);

  const std::string technician = isBlank(st_.sTechCode) ? st_.sDefaultTechCode : st_.sTechCode;
  selectByCode(cmbTechCode_, technician);
  loadBillCodes(technician, "ORDER BY T1.Code");
  if (!isBlank(st_.sBillCode)) selectColumnCode(cmbBillCode_, st_.sBillCode);
  if (!isBlank(st_.sLOB)) {
    selectByCode(cmbLOB_, st_.sLOB);
    loadCategories(st_.sLOB);
    if (!isBlank(st_.sCategory)) selectColumnCode(cmbTimeSheetCategory_, st_.sCategory);
  }

  edAccount_->setFullText("");
  edName_->clear();
  edContact_->setFullText("");
  edContactPhone_->clear();
  edTicketNo_->setText("0");
  edMondayTaskID_->setText("0");
  edJobNo_->setText("0");
  const std::string today = sfg_Date(ctx_, 0);
  edDateStarted_->setText(qs(today));
  st_.sDateLogged = today;
  st_.sTimeLogged = sfg_Time(ctx_.clock);
  st_.sDateComplete.clear();
  st_.sTimeComplete.clear();
  memNotes_->clear();
  st_.sBillCode.clear();
  st_.sCategory.clear();
  st_.sTaskTime.clear();
  st_.sRecID = 0;
  st_.sHours = 0;
  st_.sUpdateMode = "N";
  st_.sTechCode = st_.sDefaultTechCode;

  setUpdateStyle(false);
  btnSave_->setText("Save Task");
  btnSave_->setAccessibleName("Save Task");
  btnSave_->hide();
  btnSave_->setEnabled(false);
  btnCancelUpdate_->hide();
  setEntryEnabled(false);
  edAccount_->setReadOnly(false);
  edAccount_->setFocusPolicy(Qt::StrongFocus);

  BuildGrid();
  edAccount_->setFocus();
}

void TfrmTSH000::setEntryEnabled(bool enabled) {
  grpCaptureTime_->setEnabled(enabled);
  grpTaskInformation_->setEnabled(enabled);
  pnlNotes_->setEnabled(enabled);
}

void TfrmTSH000::setUpdateStyle(bool update) {
  QPalette p = palette();
  if (update) p.setColor(QPalette::Window, QColor(192, 192, 192));
  pnlEntry_->setPalette(p);
}

void TfrmTSH000::acceptAccount() {
  setEntryEnabled(true);
  st_.sCanExit = false;
  memNotes_->clear();
  btnSave_->show();
  btnSave_->setEnabled(true);
  cmbTechCode_->setFocus();
}

TaskForm TfrmTSH000::taskForm() const {
  TaskForm f;
  f.account = ss(edAccount_->text());
  f.name = ss(edName_->text());
  f.techEntry = selectedText(cmbTechCode_);
  f.lobEntry = selectedText(cmbLOB_);
  f.projEntry = selectedText(cmbProjCode_);
  f.billCode = cmbBillCode_->selectedCode();
  f.category = cmbTimeSheetCategory_->selectedCode();
  f.dateStarted = ss(edDateStarted_->text());
  f.ticketNo = numberOf(edTicketNo_);
  f.mondayTaskID = numberOf(edMondayTaskID_);
  f.jobNo = numberOf(edJobNo_);
  f.hoursEntry = selectedText(cmbHours_);
  f.minutesEntry = selectedText(cmbMinutes_);
  f.contact = ss(edContact_->text());
  f.contactPhone = ss(edContactPhone_->text());
  f.notes = ss(memNotes_->toPlainText());
  return f;
}

void TfrmTSH000::focusField(TaskField field) {
  switch (field) {
    case TaskField::Account: edAccount_->setFocus(); break;
    case TaskField::DateStarted: edDateStarted_->setFocus(); break;
    case TaskField::BillCode: cmbBillCode_->setFocus(); break;
    case TaskField::Category: cmbTimeSheetCategory_->setFocus(); break;
    case TaskField::Notes: memNotes_->setFocus(); break;
    case TaskField::Hours: cmbHours_->setFocus(); break;
    case TaskField::Minutes: cmbMinutes_->setFocus(); break;
    case TaskField::None: break;
  }
}

bool TfrmTSH000::Validation() {
  TaskForm f = taskForm();
  TaskField focus = TaskField::None;
  const bool passed = qrv::Validation(ctx_, *statusBar_, f, st_, focus);
  if (qs(f.account) != edAccount_->text()) edAccount_->setFullText(qs(f.account));
  if (qs(f.name) != edName_->text()) edName_->setText(qs(f.name));
  if (!passed) focusField(focus);
  return passed;
}

bool TfrmTSH000::SaveTask() {
  statusBar_->reset(1);
  if (!Validation()) return false;
  if (!storeTask(ctx_, taskForm(), st_)) {
    // The database refused the statement: keep what was typed and show the rows as they are.
    QWidget* focus = focusWidget();
    BuildGrid();
    if (focus) focus->setFocus();
    return false;
  }
  const Session& s = ctx_.session;
  sfg_WriteSession_INIFile(s, "TSH000-TECHCODE", st_.sTechCode);
  sfg_WriteSession_INIFile(s, "TSH000-BILLCODE", st_.sBillCode);
  sfg_WriteSession_INIFile(s, "TSH000-LOB", st_.sLOB);
  sfg_WriteSession_INIFile(s, "TSH000-CATEGORY", st_.sCategory);
  st_.sCanExit = true;
  return true;
}

void TfrmTSH000::saveClick() {
  if (btnSave_->isHidden() || !btnSave_->isEnabled()) return;
  if (SaveTask()) InitForm();
}

void TfrmTSH000::cancelUpdateClick() { InitForm(); }

void TfrmTSH000::exitClick() {
  if (st_.sUpdateMode == "Y") {
    InitForm();
    st_.sCanExit = false;
    return;
  }
  if (!isBlank(ss(edAccount_->text()))) {
    InitForm();
    st_.sCanExit = false;
  } else if (st_.sCanExit) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
      sub->close();
    else
      close();
  } else {
    st_.sCanExit = true;
  }
}

// ---- the grid

void TfrmTSH000::BuildGrid() {
  try {
    grid_->setRows(ctx_.gData.query(timeSheetListStatement(ctx_.session, st_.sTechCode, st_.sShowAll)));
  } catch (const sql::SqlError& e) {
    grid_->model()->clearRows();
    sfg_ErrorDlg(ctx_, "999999", std::string("SQL Error on Table: SVMTimeSheet :-\r") + e.what(), kTimeLoggingModule,
                 "BuildGrid");
    return;
  }
  grid_->table()->setFocus();
  showDayTotal(sfg_Date(ctx_, 0));
}

double TfrmTSH000::Sum_Hours(const std::string& date) { return qrv::Sum_Hours(ctx_, st_.sTechCode, date); }

void TfrmTSH000::showDayTotal(const std::string& date) {
  lblTodaysHours_->setText(qs("Total Hours Logged to " + date));
  edTodaysHours_->setAccessibleName(lblTodaysHours_->text());
  edTodaysHours_->setText(twoDecimals(Sum_Hours(date)));
  lblWeekHours_->setText(qs("Week of " + weekOfDate(date).first));
  edWeekHours_->setAccessibleName(lblWeekHours_->text());
  edWeekHours_->setText(twoDecimals(Sum_WeekHours(ctx_, st_.sTechCode, date)));
}

void TfrmTSH000::showAllClick() {
  st_.sShowAll = "Y";
  BuildGrid();
}

void TfrmTSH000::showOpenClick() {
  st_.sShowAll = "N";
  BuildGrid();
}

void TfrmTSH000::dxSumHoursClick() {
  const int row = grid_->currentRow();
  if (row >= 0) showDayTotal(ss(gridText(grid_, row, "DateStarted")));
}

void TfrmTSH000::gridClick(int row) {
  memNotes_->setPlainText(gridText(grid_, row, "Notes"));
  showDayTotal(ss(gridText(grid_, row, "DateStarted")));
}

void TfrmTSH000::showGridMenu(const QPoint& at) { gridMenu_->popup(grid_->table()->viewport()->mapToGlobal(at)); }

TimeSheetRow TfrmTSH000::gridRow(int row) const {
  auto text = [&](const char* field) { return ss(gridText(grid_, row, field)); };
  auto number = [&](const char* field) { return gridText(grid_, row, field).toLongLong(); };
  TimeSheetRow r;
  r.RecID = number("RecID");
  r.Notes = text("Notes");
  r.DateLogged = text("DateLogged");
  r.TimeLogged = text("TimeLogged");
  r.Account = text("Account");
  r.Name = text("Name");
  r.Contact = text("Contact");
  r.Cellphone = text("Cellphone");
  r.TechCode = text("TechCode");
  r.BillCode = text("BillCode");
  r.Category = text("Category");
  r.DateStarted = text("DateStarted");
  r.TimeStarted = text("TimeStarted");
  r.DateComplete = text("DateComplete");
  r.TimeComplete = text("TimeComplete");
  r.JobNo = number("JobNo");
  r.TotalHours = text("TotalHours");
  r.Hours = gridText(grid_, row, "Hours").toDouble();
  r.LOB = text("LOB");
  r.JobType = text("JobType");
  r.TicketNo = number("TicketNo");
  r.MondayTaskID = number("MondayTaskID");
  r.ProjCode = text("ProjCode");
  return r;
}

void TfrmTSH000::loadRowIntoForm(const TimeSheetRow& r) {
  takeRowIntoState(r, st_);
  edAccount_->setFullText(qs(r.Account));
  edName_->setText(qs(r.Name));
  edContact_->setFullText(qs(r.Contact));
  edContactPhone_->setText(qs(r.Cellphone));
  edJobNo_->setText(QString::number(r.JobNo));
  edDateStarted_->setText(qs(r.DateStarted));
  memNotes_->setPlainText(qs(r.Notes));
  edTicketNo_->setText(QString::number(r.TicketNo));
  edMondayTaskID_->setText(QString::number(r.MondayTaskID));

  selectByCode(cmbTechCode_, r.TechCode);
  selectByCode(cmbLOB_, r.LOB);
  selectColumnCode(cmbBillCode_, r.BillCode);
  if (!isBlank(r.ProjCode)) selectByCode(cmbProjCode_, r.ProjCode);
  selectByCode(cmbHours_, st_.sHH);
  selectByCode(cmbMinutes_, st_.sMM);
  if (!isBlank(r.LOB)) loadCategories(r.LOB);
  selectColumnCode(cmbTimeSheetCategory_, r.Category);
}

void TfrmTSH000::Update_Task() {
  if (st_.sUpdateMode == "Y") return;
  const int row = grid_->currentRow();
  if (row < 0) return;
  statusBar_->reset(1);
  loadRowIntoForm(gridRow(row));
  st_.sUpdateMode = "Y";
  btnSave_->setText("SAVE UPDATE");
  btnSave_->setAccessibleName("SAVE UPDATE");
  btnSave_->show();
  btnSave_->setEnabled(true);
  btnCancelUpdate_->show();
  setEntryEnabled(true);
  setUpdateStyle(true);
  statusBar_->display("Warn", "Update Mode", 1);
  cmbTechCode_->setFocus();
}

void TfrmTSH000::copyAsNewTask() {
  const int row = grid_->currentRow();
  if (row < 0) return;
  TimeSheetRow r = gridRow(row);
  InitForm();
  // A new task: no key, dated today, logged now, open, without the source's total text.
  r.RecID = 0;
  r.DateStarted = sfg_Date(ctx_, 0);
  r.DateLogged = st_.sDateLogged;
  r.TimeLogged = st_.sTimeLogged;
  r.DateComplete.clear();
  r.TimeComplete.clear();
  r.TotalHours.clear();
  // The row's technician may differ from the one the list was loaded for.
  loadBillCodes(r.TechCode, "ORDER BY T1.Code");
  loadRowIntoForm(r);
  setEntryEnabled(true);
  st_.sCanExit = false;
  btnSave_->show();
  btnSave_->setEnabled(true);
  statusBar_->display("Info", "New Task copied from the Grid : press [F10] to save it", 1);
  cmbTechCode_->setFocus();
}

// ---- account, contact, date and job

bool TfrmTSH000::GetDebtorAccount() {
  statusBar_->reset(1);
  const DebtorAccount found = qrv::GetDebtorAccount(ctx_, ss(edAccount_->text()));
  if (found.outcome == LookupOutcome::Found) {
    edAccount_->setFullText(qs(found.account));
    edName_->setText(qs(found.name));
  }
  return found.outcome != LookupOutcome::NotFound;
}

void TfrmTSH000::edAccountKeyPress() {
  statusBar_->reset(1);
  const std::string typed = trimText(ss(edAccount_->text()));
  if (typed.empty()) {
    edAccount_->setFocus();
    return;
  }
  if (typed == "?") edAccount_->setFullText(qs(deb_BrowseDEBMaster(ctx_, window(), "")));
  if (GetDebtorAccount()) {
    acceptAccount();
    return;
  }
  if (!isBlank(ss(edAccount_->text()))) {
    edAccount_->setFullText(qs(deb_BrowseDEBMaster(ctx_, window(), ss(edAccount_->text()))));
    if (!isBlank(ss(edAccount_->text()))) {
      edName_->setText(qs(ctx_.session.gSParam[0]));
      acceptAccount();
    } else {
      edAccount_->setFocus();
    }
    return;
  }
  statusBar_->display("Error", "Account Number entered is INVALID", 1);
  edAccount_->setFocus();
}

void TfrmTSH000::edAccountClickBtn() {
  edAccount_->setFullText(qs(deb_BrowseDEBMaster(ctx_, window(), "")));
  edAccount_->setFocus();
}

bool TfrmTSH000::GetDebtorContact() {
  statusBar_->reset(1);
  st_.sEmailAddress.clear();
  const DebtorContact found = qrv::GetDebtorContact(ctx_, ss(edAccount_->text()), ss(edContact_->text()));
  if (found.outcome != LookupOutcome::Found) return false;
  edContact_->setFullText(qs(found.name));
  edContactPhone_->setText(qs(found.cellPhone));
  st_.sEmailAddress = found.email;
  return true;
}

std::string TfrmTSH000::BrowseDEBContacts(const std::string& account, const std::string& name) {
  TfrmQRV002A window(ctx_, this->window());
  window.setAccount(account, name);
  window.exec();
  ctx_.session.gSParam[0] = window.xCellPhone;
  ctx_.session.gSParam[1] = window.xEmail;
  return window.xName;
}

void TfrmTSH000::edContactClickBtn() {
  sfg_ResetParamFields(ctx_.session, "S");
  edContact_->setFullText(qs(BrowseDEBContacts(ss(edAccount_->text()), ss(edName_->text()))));
  edContactPhone_->setText(qs(ctx_.session.gSParam[0]));
  edContact_->setFocus();
}

void TfrmTSH000::edContactExit() {
  if (inContactExit_) return;
  inContactExit_ = true;
  statusBar_->reset(1);
  if (trimText(ss(edContact_->text())) == "?") {
    sfg_ResetParamFields(ctx_.session, "S");
    edContact_->setFullText(qs(BrowseDEBContacts(ss(edAccount_->text()), ss(edName_->text()))));
    edContactPhone_->setText(qs(ctx_.session.gSParam[0]));
  }
  if (!isBlank(ss(edContact_->text())) && !GetDebtorContact()) {
    statusBar_->display("Error", "Contact entered is INVALID", 1);
    edContact_->setFocus();
  }
  inContactExit_ = false;
}

bool TfrmTSH000::edDateStartedExit() {
  if (sfg_Validate_DateFormat(ctx_.session, ss(edDateStarted_->text()))) return true;
  statusBar_->display("Error", "Date format is INVALID", 1);
  edDateStarted_->setFocus();
  return false;
}

void TfrmTSH000::dxLinkJobClick() {
  TfrmTSH001 window(ctx_, this->window());
  window.setAccount(ss(edAccount_->text()), ss(edName_->text()));
  window.exec();
  edJobNo_->setText(QString::number(window.xJobNo));
}

bool TfrmTSH000::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edAccount_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !inAccountKey_) {
      inAccountKey_ = true;
      edAccountKeyPress();
      inAccountKey_ = false;
      return true;
    }
  }
  if (event->type() == QEvent::FocusOut && (watched == edContact_ || watched == edDateStarted_)) {
    // Leaving the field for another control of this window, not for a window opening above it.
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason ||
        reason == Qt::ShortcutFocusReason) {
      if (watched == edContact_)
        QMetaObject::invokeMethod(this, [this] { edContactExit(); }, Qt::QueuedConnection);
      else if (grpCaptureTime_->isEnabled())
        QMetaObject::invokeMethod(this, [this] { edDateStartedExit(); }, Qt::QueuedConnection);
    }
  }
  return WorkingWindow::eventFilter(watched, event);
}

void TfrmTSH000::toolbarCommand(int code) { runGridCommand(code); }

WorkingWindow* createTimeLoggingWindow(AppContext& ctx, QWidget* parent) { return new TfrmTSH000(ctx, parent); }

}  // namespace qrv
