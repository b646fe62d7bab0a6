// The controls of the time logging window, their layout, tab order and keys.
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/windows/look.h"
#include "common/windows/grid_view.h"
#include "common/windows/status_bar_widget.h"
#include "timesheet/windows/entry_widgets.h"
#include "timesheet/windows/grid_values.h"
#include "timesheet/windows/named_list.h"
#include "common/windows/qt_text.h"
#include "timesheet/windows/side_bar.h"
#include "timesheet/windows/time_logging_window.h"

namespace qrv {
namespace {

// The textChanged handler in buildControls cuts the memo back to this many characters.
constexpr int kNotesLimit = 1024;

// Each list is named through nameListByLabel as soon as it is created, before it can be shown. The
// minimum contents length of 12 characters sets its smallest width.
QComboBox* dropDown(const QString& accessibleName) {
  auto* combo = new QComboBox;
  nameListByLabel(combo, accessibleName);
  combo->setMinimumContentsLength(12);
  enterMovesOn(combo);
  return combo;
}

// The field starts at "0" and accepts only up to `digits` digits, including none. With 9 digits
// the pattern is [0-9]{0,9}, so a tenth digit is refused. The validator is parented to the field
// and goes with it.
QLineEdit* numberField(const QString& accessibleName, int digits) {
  auto* edit = new QLineEdit("0");
  edit->setAccessibleName(accessibleName);
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QString("[0-9]{0,%1}").arg(digits)), edit));
  edit->setAlignment(Qt::AlignRight);
  enterMovesOn(edit);
  return edit;
}

// The buddy ties the right-aligned label to its field for mnemonics and accessibility.
QLabel* labelFor(const QString& text, QWidget* buddy) {
  auto* label = new QLabel(text);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setBuddy(buddy);
  return label;
}

}  // namespace

// Creates and connects every control; buildLayout places them afterwards and needs all these
// pointers set. Most widgets are created without a parent and only join the window when
// buildLayout sets its layout.
void TfrmTSH000::buildControls() {
  edAccount_ = new LimitedLineEdit("Customer Account", 10, true);
  edAccount_->setPlaceholderText("Mandatory");
  // Installing this window as event filter lets its eventFilter see the account field's events.
  edAccount_->installEventFilter(this);
  btnAccount_ = new QToolButton;
  btnAccount_->setText("...");
  btnAccount_->setAccessibleName("Browse Customer Accounts");
  // The browse button is reached by clicking, so Tab stays on the fields.
  btnAccount_->setFocusPolicy(Qt::NoFocus);
  connect(btnAccount_, &QToolButton::clicked, this, [this] { edAccountClickBtn(); });
  edName_ = new QLineEdit;
  edName_->setAccessibleName("Customer Name");
  edName_->setReadOnly(true);
  edName_->setFocusPolicy(Qt::NoFocus);
  cmbTechCode_ = dropDown("Technician Code");
  // Wider than dropDown's 12-character default.
  cmbTechCode_->setMinimumContentsLength(22);
  // activated fires only on a user's choice, so rows loaded into the list by code do not run
  // cmbTechCodeChange.
  connect(cmbTechCode_, &QComboBox::activated, this, [this] { cmbTechCodeChange(); });

  edDateStarted_ = new DateTextEdit("Task Started");
  edDateStarted_->installEventFilter(this);
  edTicketNo_ = numberField("Ticket No.", 9);
  // An 18-digit cap keeps the value within a signed 64-bit integer, which gridRow reads with
  // toLongLong. Ticket numbers get 9 digits.
  edMondayTaskID_ = numberField("Monday Task ID.", 18);
  // Built by hand, not with numberField: it is display-only, so it has no validator and no Enter
  // handling.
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

  // The category and billing lists are not built by dropDown, so they get only enterMovesOn here.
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
  // Tab leaves the memo instead of typing a tab character, so the tab order set in buildLayout
  // holds.
  memNotes_->setTabChangesFocus(true);
  connect(memNotes_, &QPlainTextEdit::textChanged, this, [this] {
    // The memo holds at most 1024 characters, as the column does.
    const QString text = memNotes_->toPlainText();
    if (text.size() <= kNotesLimit) return;
    // The cursor position is taken before setPlainText, which moves the cursor. For example, a
    // paste that makes 1030 characters with the cursor at 1030 is cut to 1024 characters, with the
    // cursor put back at 1024. The setPlainText call fires this handler again, but the text is now
    // within the limit, so it returns at once.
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
  // The accessible name copies the label's text; showDayTotal later changes both together.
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
  // F10 is bound in buildKeys; the save button is not on the side bar.
  btnSave_->setToolTip("Save Task  [F10]");
  connect(btnSave_, &QPushButton::clicked, this, [this] { saveClick(); });
  btnCancelUpdate_ = new QPushButton("Cancel Update");
  btnCancelUpdate_->setAccessibleName("Cancel Update");
  connect(btnCancelUpdate_, &QPushButton::clicked, this, [this] { cancelUpdateClick(); });

  grid_ = new GridView(ctx_, "TSH000", "cxGrid1", "Logged Tasks");
  // The second argument of each column is the field name. gridRow, gridText and showDay look cells
  // up by these names ("RecID", "DateStarted" and so on), so renaming one here breaks those
  // lookups.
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
  // With a custom policy, a right-click passes the viewport position to showGridMenu, which maps
  // it to screen coordinates for the popup.
  grid_->table()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_->table(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { showGridMenu(at); });
  // Activating a row loads it into the form for change.
  connect(grid_, &GridView::rowActivated, this, [this](int) { Update_Task(); });
  connect(grid_->table(), &QTableView::clicked, this, [this](const QModelIndex& i) { gridClick(i.row()); });

  gridMenu_ = new QMenu(this);
  gridMenu_->setObjectName("GridMenu");
  gridMenu_->setAccessibleName("Grid Menu");
  gridMenu_->addAction("Update Task", this, [this] { Update_Task(); });
  gridMenu_->addAction("Delete Task", this, [this] { deleteTaskClick(); });
  gridMenu_->addAction("Close Task", this, [this] { closeTaskClick(); });
  gridMenu_->addSeparator();
  gridMenu_->addAction("Copy as New Task", this, [this] { copyAsNewTask(); });

  // Panel 1 is the one the window's messages are displayed in. The 360-pixel minimum keeps those
  // messages readable.
  statusBar_ = new StatusBarWidget(ctx_, "StatusBar", {"TSH000", "Task Logging", ""}, 2);
  statusBar_->panel(1)->setMinimumWidth(360);
}

// Places the controls and sets the tab order. It must run after buildControls. The side bar
// buttons run the same handlers as the window keys, in the order they are added, top to bottom.
void TfrmTSH000::buildLayout() {
  auto* side = new SideBar("Commands", this);
  side->add("Link  Job", "F5", [this] { dxLinkJobClick(); });
  side->addGap();
  side->add("Show All", "F6", [this] { showAllClick(); });
  side->add("Show Open", "F7", [this] { showOpenClick(); });
  side->add("Sum Days Hours", "F9", [this] { dxSumHoursClick(); });
  side->add("My Week", "Alt+3", [this] { myWeekClick(); });
  side->addGap();
  // captionWithKey leaves Esc off the Exit caption; it appears only in the tooltip.
  side->add("Exit", "Esc", [this] { exitClick(); });
  side->addStretch();

  grpAccount_ = new QGroupBox;
  grpAccount_->setAccessibleName("Customer");
  auto* accountRow = new QHBoxLayout(grpAccount_);
  accountRow->setContentsMargins(kWindowSpacing, 4, kWindowSpacing, 4);
  accountRow->addWidget(labelFor("Customer Account", edAccount_));
  accountRow->addWidget(edAccount_);
  accountRow->addWidget(btnAccount_);
  // Spare width in the customer row goes 2 to 1 between the name field and the technician list.
  accountRow->addWidget(edName_, 2);
  accountRow->addSpacing(kWindowSpacing);
  accountRow->addWidget(labelFor("Technician Code", cmbTechCode_));
  accountRow->addWidget(cmbTechCode_, 1);

  grpCaptureTime_ = new QGroupBox("[ Capture Time ]");
  grpCaptureTime_->setAccessibleName("[ Capture Time ]");
  auto* capture = new QFormLayout(grpCaptureTime_);
  capture->setLabelAlignment(Qt::AlignRight);
  capture->setVerticalSpacing(4);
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
  info->setVerticalSpacing(4);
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
  // Auto-fill makes the panel paint its palette background.
  pnlEntry_->setAutoFillBackground(true);
  auto* entry = new QGridLayout(pnlEntry_);
  entry->setSpacing(kWindowSpacing);
  entry->setContentsMargins(kWindowSpacing, kWindowSpacing, kWindowSpacing, kWindowSpacing);
  entry->addWidget(grpCaptureTime_, 0, 0);
  entry->addWidget(grpTaskInformation_, 0, 1);
  entry->addWidget(pnlNotes_, 0, 2);
  // Only the description column takes spare width.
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
  main->setSpacing(kWindowSpacing / 2);
  main->addWidget(grpAccount_);
  main->addWidget(pnlEntry_);
  main->addLayout(totals);
  main->addWidget(grid_, 1);
  auto* body = sideBarBody(side);
  body->addLayout(main, 1);
  // With zero spacing, the status bar sits directly under the body.
  bodyOverStatusBar(this, body, statusBar_)->setSpacing(0);

  // The order a technician fills the form in, top to bottom.
  QWidget* order[] = {edAccount_,     cmbTechCode_,          edDateStarted_, edTicketNo_,     edMondayTaskID_,
                      cmbHours_,      cmbMinutes_,           cmbLOB_,        cmbTimeSheetCategory_, cmbBillCode_,
                      edContact_,     edContactPhone_,       cmbProjCode_,   memNotes_,       btnSave_,
                      btnCancelUpdate_, grid_->table()};
  // Chains neighbouring pairs: 17 widgets give 16 setTabOrder calls, and the i + 1 bound stops at
  // the last pair. Widgets left out of the list, such as the no-focus name and browse buttons, are
  // never reached by Tab.
  for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
}

// Registers window-wide keys that work while focus is anywhere inside the window. The Esc key also
// puts its filter on the popups of combo boxes that are children of the window at that moment.
// Because controls only become children once buildLayout sets the window's layout, this must run
// after buildLayout.
void TfrmTSH000::buildKeys() {
  addWindowKey(this, QKeySequence(Qt::Key_F5), [this] { dxLinkJobClick(); });
  addWindowKey(this, QKeySequence(Qt::Key_F6), [this] { showAllClick(); });
  addWindowKey(this, QKeySequence(Qt::Key_F7), [this] { showOpenClick(); });
  addWindowKey(this, QKeySequence(Qt::Key_F9), [this] { dxSumHoursClick(); });
  addWindowKey(this, QKeySequence(Qt::Key_F10), [this] { saveClick(); });
  // Esc runs exitClick, but an open drop-down list keeps the key for itself through the filter
  // that addWindowKey installs.
  addWindowKey(this, QKeySequence(Qt::Key_Escape), [this] { exitClick(); });
}

}  // namespace qrv
