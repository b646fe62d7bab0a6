/*
 * The "My Week" working window. It shows one row per account and code combination in the
 * technician's week, with a cell of hours per day and two total rows below. On first show, the
 * window reads the technician and the stored day targets and starred rows from the session INI
 * file, then reload reads the week from the database, merges the starred and user-added rows, and
 * fillGrid redraws everything. An edited cell is handled through a queued call to cellEdited and
 * then enterHours, which deletes, changes or creates one task and reloads. The `loading_` flag
 * mutes the signal handlers while the window writes into its own widgets, and `closing_` mutes
 * them during shutdown.
 */
#include "timesheet/windows/my_week_window.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <optional>

#include "app/startup.h"
#include "app/windows/look.h"
#include "common/messages.h"
#include "common/windows/status_bar_widget.h"
#include "data/sql_builder.h"
#include "platform/sql/connection.h"
#include "platform/text.h"
#include "timesheet/task_actions.h"
#include "timesheet/task_checks.h"
#include "timesheet/week_lock.h"
#include "timesheet/week_rows.h"
#include "common/windows/qt_text.h"
#include "timesheet/windows/side_bar.h"
#include "timesheet/windows/week_row_dialog.h"

namespace qrv {
namespace {

constexpr const char* kWindowTitle = "QUORVEL : My Week";
constexpr const char* kDateFormat = "yyyy/MM/dd";
constexpr int kNotesLimit = 1024;
// Index 0 is Monday. The day index 0–6 used throughout the window is the same index into
// `week_.dates` and the target arrays.
const char* const kDayNames[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

constexpr const char* kNotSaved = "The hours were NOT saved : the cell shows what is on file";
constexpr const char* kSeveralTasks = "tasks in this cell : change them one by one in the Time Logging window";
constexpr const char* kSeveralTasksTip = "tasks in this cell : Enter or a double click opens them in the Time Logging window";
constexpr const char* kDiscardQuestion = "Discard the hours you are typing?";
constexpr const char* kStar = "\u2605 ";
constexpr const char* kTaskGone = "This task is no longer on file : the week shows the tasks as they are now";
constexpr const char* kNoTechnician = "Your user has no technician in this branch : there is no week to show";
constexpr const char* kHint = "Type hours (1.5, 1,5, 1:30, 1h30) into a day : Enter saves, Esc undoes, 0 deletes";

const QColor kShortColour(255, 205, 205);
const QColor kMetColour(205, 240, 205);
const QColor kLockedColour(215, 215, 215);
const QColor kTotalsColour(235, 235, 245);

// Hours are rounded to the nearest quarter hour. For example, 1.3 gives lround(5.2) = 5 quarters,
// and 1.375 gives lround(5.5) = 6, because halves round away from zero.
int quartersOf(double hours) { return static_cast<int>(std::lround(hours * 4)); }
QString hoursText(double hours) { return qs(quarterHoursText(quartersOf(hours))); }

// Text not in yyyy/MM/dd form gives an invalid QDate.
QDate dateOf(const std::string& text) { return QDate::fromString(qs(text), kDateFormat); }

// "Tue 09/12" for a yyyy/mm/dd date.
QString dayCaption(int day, const std::string& date) {
  // Text that is not a date leaves only the day name. For example, "Tue " is returned for an empty
  // date.
  const QDate d = dateOf(date);
  return QString("%1 %2").arg(kDayNames[day], d.isValid() ? d.toString("dd/MM") : QString());
}

// Without ItemIsEditable, the grid's edit triggers never open an editor on these cells.
QTableWidgetItem* fixedItem(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

// Only editable cells can start an editor. The window passes true only for day cells with fewer
// than two tasks.
QTableWidgetItem* hoursItem(const QString& text, bool editable) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  item->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                          : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

}  // namespace

// ---- the description prompt

TaskDescriptionPrompt::TaskDescriptionPrompt(const QString& cell, const QString& offered, QWidget* parent)
    : QDialog(parent) {
  setObjectName("frmTaskDescription");
  setWindowTitle(kWindowTitle);
  setAccessibleName("New Task");
  setModal(true);
  auto* label = new QLabel("Task Description for " + cell);
  edit_ = new QLineEdit(offered);
  edit_->setAccessibleName("Task Description");
  // The description is capped at kNotesLimit (1024) characters while typing.
  edit_->setMaxLength(kNotesLimit);
  edit_->setMinimumWidth(420);
  // The offered text is selected, so the first key typed replaces it.
  edit_->selectAll();
  label->setBuddy(edit_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setAccessibleName("OK");
  buttons->button(QDialogButtonBox::Cancel)->setAccessibleName("Cancel");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(edit_);
  layout->addWidget(buttons);
}

// The text is returned even after Cancel, so callers must check the result of exec() first.
QString TaskDescriptionPrompt::description() const { return edit_->text(); }

// ---- the window

TfrmTSH010::TfrmTSH010(AppContext& ctx, QWidget* parent) : WorkingWindow("TSH010", parent), ctx_(ctx) {
  setObjectName("frmTSH010");
  setWindowTitle(kWindowTitle);
  setAccessibleName(kWindowTitle);
  // buildLayout places widgets that buildControls creates, so the order matters.
  buildControls();
  buildLayout();
  setToolbarMask("NNNNNNNNNN");
  resize(1080, 540);
}

TfrmTSH010::~TfrmTSH010() = default;

void TfrmTSH010::buildControls() {
  edDate_ = new QDateEdit;
  edDate_->setAccessibleName("Week of");
  edDate_->setDisplayFormat(kDateFormat);
  edDate_->setCalendarPopup(true);
  if (auto* edit = edDate_->findChild<QLineEdit*>()) edit->setAccessibleName(edDate_->accessibleName());
  // fillGrid sets this date too. Without the `loading_` check, that would call showWeekOf again
  // and reload inside the reload.
  connect(edDate_, &QDateEdit::dateChanged, this, [this](const QDate& d) {
    if (!loading_ && d.isValid()) showWeekOf(ss(d.toString(kDateFormat)));
  });
  lblWeek_ = new QLabel;
  lblWeek_->setAccessibleName("Week Shown");
  lblShortfall_ = new QLabel;
  lblShortfall_->setAccessibleName("Week Total");
  lblShortfall_->setAutoFillBackground(true);
  lblShortfall_->setMargin(4);

  // There is one column per header label: the seven code columns, the seven days and Total.
  grid_ = new QTableWidget(0, kTotalColumn + 1);
  grid_->setObjectName("grdWeek");
  grid_->setAccessibleName("Week Hours");
  // Short captions for the codes, so that the seven days and the total fit beside them.
  QStringList headers = {"Account", "Name", "Bill Code", "Category", "LOB", "Project", "Job"};
  for (int day = 0; day < 7; ++day) headers << kDayNames[day];
  headers << "Total";
  grid_->setHorizontalHeaderLabels(headers);
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 10);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
  // AnyKeyPressed lets typing a digit on a day cell start its editor straight away.
  grid_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                         QAbstractItemView::EditKeyPressed);
  grid_->setTabKeyNavigation(false);  // Tab leaves the grid
  grid_->horizontalHeader()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
  grid_->installEventFilter(this);
  // The row, day and text are copied by value because the queued call runs after the editor
  // closes, when reload has replaced the items. `editorChanged_` tells the closeEditor handler
  // that a save is on its way.
  connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (loading_ || closing_) return;
    editorChanged_ = true;
    const int row = item->row(), day = item->column() - kFirstDayColumn;
    const QString text = item->text();
    // Written once the editor has closed: the save may ask questions and rebuilds the grid.
    QMetaObject::invokeMethod(
        this, [this, row, day, text] { if (!closing_) cellEdited(row, day, text); }, Qt::QueuedConnection);
  });
  // Enter on a cell whose text was left as it was saves nothing and still moves down.
  connect(grid_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
          [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
            // commitData, which raises itemChanged, comes before closeEditor, so the flag is
            // already set for an edit that changed the text. The flag is cleared here so the next
            // edit starts fresh. SubmitModelCache is the hint Enter gives.
            const bool changed = editorChanged_;
            editorChanged_ = false;
            if (hint == QAbstractItemDelegate::SubmitModelCache && !changed && !closing_)
              moveTo(grid_->currentRow() + 1, grid_->currentColumn());
          });
  // Double clicks on other cells start editing through the DoubleClicked trigger. Only a cell of
  // several tasks opens the time logging window.
  connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
    const int day = column - kFirstDayColumn;
    if (row < static_cast<int>(week_.rows.size()) && day >= 0 && day < 7 &&
        week_.rows[static_cast<std::size_t>(row)].taskCount(day) > 1)
      openTimeLogging();
  });

  for (int day = 0; day < 7; ++day) {
    auto* box = new QDoubleSpinBox;
    box->setAccessibleName(kDayNames[day]);  // as its label, in the group of the targets
    // The upper bound is kMaxTaskQuarters hours divided by four, in quarter-hour steps. setTarget
    // rounds and clamps again before storing.
    box->setRange(0, kMaxTaskQuarters / 4.0);
    box->setSingleStep(0.25);
    box->setDecimals(2);
    box->setAlignment(Qt::AlignRight);
    // Kept as it changes (typed or stepped), not only when the focus leaves the box.
    connect(box, &QDoubleSpinBox::valueChanged, this, [this, day](double value) {
      // fillTotals writes stored targets into these boxes. The `loading_` check keeps that from
      // writing them back to the INI file.
      if (!loading_) setTarget(day, value);
    });
    if (auto* edit = box->findChild<QLineEdit*>()) edit->setAccessibleName(box->accessibleName());
    targetBoxes_[static_cast<std::size_t>(day)] = box;
  }

  statusBar_ = new StatusBarWidget(ctx_, "StatusBar", {"TSH010", "My Week", ""}, 2);
  statusBar_->panel(1)->setMinimumWidth(360);
}

void TfrmTSH010::buildLayout() {
  auto* side = new SideBar("Commands", this);
  // The side bar entries and the window keys added below call the same methods, so a new command
  // needs both.
  side->add("Previous Week", "Ctrl+Left", [this] { previousWeek(); });
  side->add("Next Week", "Ctrl+Right", [this] { nextWeek(); });
  side->add("This Week", "F8", [this] { thisWeek(); });
  side->addGap();
  side->add("Refresh", "F5", [this] { reload(); });
  side->addGap();
  side->add("Add Row", "Ctrl+N", [this] { addRow(); });
  side->add("Star Row", "Ctrl+D", [this] { toggleStar(); });
  side->add("Copy Last Week", "Ctrl+L", [this] { copyLastWeek(); });
  side->add("Copy with Hours", "Ctrl+Shift+L", [this] { copyLastWeekWithHours(); });
  side->addGap();
  side->add("Time Logging", "F6", [this] { openTimeLogging(); });
  side->addGap();
  side->add("Exit", "Esc", [this] { exitClick(); });
  side->addStretch();

  auto* top = new QHBoxLayout;
  auto* dateLabel = new QLabel("Week of");
  dateLabel->setBuddy(edDate_);
  top->addWidget(dateLabel);
  top->addWidget(edDate_);
  top->addSpacing(kWindowSpacing);
  top->addWidget(lblWeek_, 1);

  auto* targets = new QGroupBox("Hours to Log per Day");
  targets->setAccessibleName("Hours to Log per Day");
  auto* targetRow = new QHBoxLayout(targets);
  targetRow->setContentsMargins(kWindowSpacing, 4, kWindowSpacing, 4);
  for (int day = 0; day < 7; ++day) {
    auto* label = new QLabel(kDayNames[day]);
    label->setBuddy(targetBoxes_[static_cast<std::size_t>(day)]);
    targetRow->addWidget(label);
    targetRow->addWidget(targetBoxes_[static_cast<std::size_t>(day)]);
  }
  targetRow->addStretch(1);

  auto* main = new QVBoxLayout;
  main->setSpacing(kWindowSpacing / 2);
  main->addLayout(top);
  main->addWidget(grid_, 1);
  main->addWidget(lblShortfall_);
  main->addWidget(targets);
  auto* body = sideBarBody(side);
  body->addLayout(main, 1);
  bodyOverStatusBar(this, body, statusBar_)->setSpacing(0);

  addWindowKey(this, QKeySequence(Qt::CTRL | Qt::Key_Left), [this] { previousWeek(); });
  addWindowKey(this, QKeySequence(Qt::CTRL | Qt::Key_Right), [this] { nextWeek(); });
  addWindowKey(this, QKeySequence(Qt::Key_F8), [this] { thisWeek(); });
  addWindowKey(this, QKeySequence(Qt::Key_F5), [this] { reload(); });
  addWindowKey(this, QKeySequence(Qt::CTRL | Qt::Key_N), [this] { addRow(); });
  addWindowKey(this, QKeySequence(Qt::CTRL | Qt::Key_D), [this] { toggleStar(); });
  addWindowKey(this, QKeySequence(Qt::CTRL | Qt::Key_L), [this] { copyLastWeek(); });
  addWindowKey(this, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L), [this] { copyLastWeekWithHours(); });
  addWindowKey(this, QKeySequence(Qt::Key_F6), [this] { openTimeLogging(); });
  addWindowKey(this, QKeySequence(Qt::Key_Escape), [this] { exitClick(); });
}

// ---- showing and closing

void TfrmTSH010::showEvent(QShowEvent* event) {
  WorkingWindow::showEvent(event);
  // The INI reads and the first week load happen only on the first showing. `techCode_` must be
  // read before reload uses it.
  if (shown_) return;
  shown_ = true;
  techCode_ = qrv::Get_Default_Tech(ctx_);
  targets_ = readWeekTargets(ctx_.session, [this](const std::string& key) {
    return sfg_ReadSession_INIFile(ctx_.session, key);
  });
  favourites_ = readWeekFavourites(ctx_.session, [this](const std::string& key) {
    return sfg_ReadSession_INIFile(ctx_.session, key);
  });
  // A day asked for before the window showed (the reminder, the time logging window) is kept.
  if (monday_.empty())
    thisWeek();
  else
    reload();
  grid_->setFocus();
}

// A typed but unsaved cell whose discard is refused cancels the close. `closing_` is set before
// formClosed so that queued cellEdited calls and itemChanged signals during teardown do nothing.
void TfrmTSH010::closeEvent(QCloseEvent* event) {
  if (!typedCellDiscarded()) {
    event->ignore();
    return;
  }
  closing_ = true;
  emit formClosed(formNumber());
  WorkingWindow::closeEvent(event);
}

// Inside an MDI area, the sub-window frame is closed so it goes with the window. Standing alone,
// the window closes itself.
void TfrmTSH010::exitClick() {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
    sub->close();
  else
    close();
}

// Before the first showing there is nothing to refresh. Afterwards, the technician is read again
// for the new branch, and the week reloads with it.
void TfrmTSH010::sessionBranchChanged() {
  if (!shown_) return;  // read as the window shows
  statusBar_->reset(1);
  techCode_ = qrv::Get_Default_Tech(ctx_);
  reload();
}

// Returns true when closing may go on. That happens when no editor is open, when the editor's text
// equals the saved cell, or when the user answers Yes. Answering No returns false and leaves the
// typing in place.
bool TfrmTSH010::typedCellDiscarded() {
  // The open editor of the current cell, if any.
  auto* editor = qobject_cast<QLineEdit*>(grid_->indexWidget(grid_->currentIndex()));
  QTableWidgetItem* item = grid_->currentItem();
  if (!editor || !item || editor->text() == item->text()) return true;
  if (!sfg_QuestionDlg(ctx_, kWindowTitle, kDiscardQuestion)) return false;
  editor->setText(item->text());  // closing the editor then writes nothing
  return true;
}

bool TfrmTSH010::eventFilter(QObject* watched, QEvent* event) {
  // Enter on a cell that is not being edited moves down, as after a save. An editor's Enter comes
  // this way too (its delegate saves it later and leaves the key unhandled): the save moves then.
  if (watched == grid_ && event->type() == QEvent::KeyPress && grid_->hasFocus()) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // currentDay() is -1 on a non-day column, so Enter there simply moves down.
      const int row = grid_->currentRow(), day = currentDay();
      if (row >= 0 && row < static_cast<int>(week_.rows.size()) && day >= 0 &&
          week_.rows[static_cast<std::size_t>(row)].taskCount(day) > 1)
        openTimeLogging();  // several tasks: they are changed one by one there
      else
        moveTo(row + 1, grid_->currentColumn());
      // Consuming the key keeps QTableView from also acting on Enter.
      return true;
    }
  }
  return WorkingWindow::eventFilter(watched, event);
}

// ---- the week

void TfrmTSH010::thisWeek() {
  // sfg_Date(ctx_, 0) is the server's date. Its week becomes the shown week.
  try {
    showWeekOf(sfg_Date(ctx_, 0));
  } catch (const sql::SqlError&) {
    // The server's date could not be read (shown): the workstation's calendar instead.
    showWeekOf(ss(QDate::currentDate().toString(kDateFormat)));
  }
}

void TfrmTSH010::previousWeek() {
  // Before any week is set, `monday_` is empty and the command does nothing.
  if (!monday_.empty()) showWeekOf(addDaysToDateText(monday_, -7));
}

void TfrmTSH010::nextWeek() {
  if (!monday_.empty()) showWeekOf(addDaysToDateText(monday_, 7));
}

// An unreadable date leaves `dates[0]` empty, and the shown week is unchanged. Before the first
// showing, only `monday_` is set, and showEvent then reloads it.
void TfrmTSH010::showWeekOf(const std::string& date) {
  const WeekDates dates = weekDates(date);
  if (dates[0].empty()) return;
  monday_ = dates[0];
  if (shown_) reload();  // else as the window shows
}

// `week_` is reset and given its dates before any read, so the day headers still show when there
// is no technician or the read fails. A missing lock date becomes an empty `lock_`, which locks no
// day.
void TfrmTSH010::reload() {
  statusBar_->reset(2);
  statusBar_->display("Info", kHint, 2);
  week_ = Week{};
  week_.dates = weekDates(monday_);
  lock_ = lockDate(ctx_).value_or("");
  // Rows added by hand belong to one week. Moving to another week drops them.
  if (addedFor_ != monday_) {
    addedRows_.clear();
    addedFor_ = monday_;
  }
  if (techCode_.empty()) {
    statusBar_->display("Warn", kNoTechnician, 1);
  } else {
    try {
      week_ = readWeek(ctx_, techCode_, monday_);
    } catch (const sql::SqlError& e) {
      sfg_ErrorDlg(ctx_, "999999", std::string("SQL Error on Table: SVMTimeSheet :-\r") + e.what(), kTimeLoggingModule,
                   "MyWeek");
    }
    // Starred rows and then added rows are merged only when a technician exists. addWeekRows works
    // on the week already read.
    addWeekRows(week_, favourites_);
    addWeekRows(week_, addedRows_);
  }
  fillGrid();
}

void TfrmTSH010::fillGrid() {
  // `loading_` stays true for the whole fill. Setting the date edit and the items then causes no
  // reload and no save.
  loading_ = true;
  edDate_->setDate(dateOf(monday_));
  lblWeek_->setText(QString("Technician %1 : %2 %3 to %4 %5")
                        .arg(qs(techCode_), kDayNames[0], qs(week_.dates[0]), kDayNames[6], qs(week_.dates[6])));
  // "Tasks dated before 2025/12/01 are locked (accounting period)": what a locked day says.
  const std::string lockNote = lock_.empty() ? std::string() : lockedDateNote(ctx_, addDaysToDateText(lock_, -1));
  for (int day = 0; day < 7; ++day) {
    const std::string& date = week_.dates[static_cast<std::size_t>(day)];
    // Dates are yyyy/mm/dd text, so comparing the strings orders them as dates. A day strictly
    // before `lock_` is locked.
    const bool locked = !lock_.empty() && date < lock_;
    auto* header = new QTableWidgetItem(dayCaption(day, date) + (locked ? "\nlocked" : ""));
    header->setToolTip(locked ? qs(lockNote) : qs(date));
    grid_->setHorizontalHeaderItem(kFirstDayColumn + day, header);
  }

  grid_->clearSpans();
  grid_->clearContents();
  // There are two rows past the week's rows for the day totals and the shortfall.
  grid_->setRowCount(static_cast<int>(week_.rows.size()) + 2);
  for (int r = 0; r < static_cast<int>(week_.rows.size()); ++r) {
    const WeekRow& row = week_.rows[static_cast<std::size_t>(r)];
    grid_->setItem(r, kAccountColumn, fixedItem(qs(trimText(row.account))));
    auto* name = fixedItem(qs((isStarred(row) ? kStar : "") + trimText(row.name)));
    if (isStarred(row)) name->setToolTip("Starred row : it shows in every week (Ctrl+D takes the star away)");
    grid_->setItem(r, kNameColumn, name);
    grid_->setItem(r, 2, fixedItem(qs(trimText(row.billCode))));
    grid_->setItem(r, 3, fixedItem(qs(trimText(row.category))));
    grid_->setItem(r, 4, fixedItem(qs(trimText(row.lob))));
    grid_->setItem(r, 5, fixedItem(qs(trimText(row.projCode))));
    grid_->setItem(r, 6, fixedItem(row.jobNo == 0 ? QString() : QString::number(row.jobNo)));
    for (int day = 0; day < 7; ++day) {
      const int tasks = row.taskCount(day);
      // A cell of several tasks does not guess which to change: Enter opens them.
      auto* item = hoursItem(tasks == 0 ? QString() : hoursText(row.hours[static_cast<std::size_t>(day)]), tasks < 2);
      const std::string& date = week_.dates[static_cast<std::size_t>(day)];
      // A locked cell is only coloured and given a tip. It stays editable, and saveCell applies
      // the lock rule when hours are typed.
      if (!lock_.empty() && date < lock_) {
        item->setBackground(kLockedColour);
        item->setToolTip(qs(lockNote));
      } else if (tasks > 1) {
        item->setToolTip(QString::number(tasks) + " " + kSeveralTasksTip);
      }
      if (tasks > 1) {
        QFont font = item->font();
        font.setItalic(true);
        item->setFont(font);
      }
      grid_->setItem(r, kFirstDayColumn + day, item);
    }
    grid_->setItem(r, kTotalColumn, hoursItem(hoursText(row.total), false));
  }
  fillTotals();
  // The project and job columns show only in a week that has them, for the room of the days.
  bool projects = false, jobs = false;
  for (const WeekRow& row : week_.rows) {
    projects = projects || !trimText(row.projCode).empty();
    jobs = jobs || row.jobNo != 0;
  }
  // Columns 5 and 6 hold the project and job codes, matching the header labels above.
  grid_->setColumnHidden(5, !projects);
  grid_->setColumnHidden(6, !jobs);
  grid_->resizeColumnsToContents();
  grid_->horizontalHeader()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
  loading_ = false;
}

void TfrmTSH010::fillTotals() {
  // fillTotals runs inside fillGrid, where `loading_` is already true, and also alone from
  // setTarget. The saved state is restored at the end rather than forced to false.
  const bool wasLoading = loading_;
  loading_ = true;
  for (int day = 0; day < 7; ++day)
    targetBoxes_[static_cast<std::size_t>(day)]->setValue(targets_.quarters[static_cast<std::size_t>(day)] / 4.0);
  const int totals = totalsRow(), shortRow = shortfallRow();
  const WeekShortfall shortfall = weekShortfall(week_, targets_);
  auto label = [](const QString& text) {
    QTableWidgetItem* item = fixedItem(text);
    QFont font = item->font();
    font.setBold(true);
    item->setFont(font);
    item->setBackground(kTotalsColour);
    return item;
  };
  // The captions of the two rows take the columns of the account and its codes, empty there.
  grid_->setItem(totals, kAccountColumn, label("Day Totals"));
  grid_->setItem(shortRow, kAccountColumn, label("Short of Target"));
  // The span is set only when it differs. Repeated calls from setTarget then leave an existing
  // span alone.
  for (int row : {totals, shortRow})
    if (grid_->columnSpan(row, kAccountColumn) != kFirstDayColumn) grid_->setSpan(row, kAccountColumn, 1, kFirstDayColumn);
  for (int day = 0; day < 7; ++day) {
    const auto d = static_cast<std::size_t>(day);
    auto* total = hoursItem(hoursText(week_.dayTotals[d]), false);
    auto* gap = hoursItem(shortfall.days[d] > 0 ? hoursText(shortfall.days[d]) + " short" : QString(), false);
    // A day's total turns red when it is short, green when it has a target above zero that is met,
    // and stays plain when the target is zero.
    if (shortfall.days[d] > 0) {
      total->setBackground(kShortColour);
      gap->setBackground(kShortColour);
      total->setToolTip(QString("%1 hours short of the day's target of %2")
                            .arg(hoursText(shortfall.days[d]), qs(quarterHoursText(targets_.quarters[d]))));
    } else if (targets_.quarters[d] > 0) {
      total->setBackground(kMetColour);
    }
    grid_->setItem(totals, kFirstDayColumn + day, total);
    grid_->setItem(shortRow, kFirstDayColumn + day, gap);
  }
  auto* weekTotal = hoursItem(hoursText(week_.total), false);
  auto* weekGap = hoursItem(shortfall.week > 0 ? hoursText(shortfall.week) + " short" : QString(), false);
  if (shortfall.week > 0) weekGap->setBackground(kShortColour);
  grid_->setItem(totals, kTotalColumn, weekTotal);
  grid_->setItem(shortRow, kTotalColumn, weekGap);

  int target = 0;
  // The week's target is the sum of the day quarters. For example, 32 quarters on five days and 0
  // at the weekend gives 160 quarters, which is 40 hours.
  for (int q : targets_.quarters) target += q;
  QString text = QString("Week total %1 hours of a target of %2").arg(hoursText(week_.total), qs(quarterHoursText(target)));
  QPalette p = palette();
  if (shortfall.week > 0) {
    text += QString(" : %1 hours short").arg(hoursText(shortfall.week));
    p.setColor(QPalette::Window, kShortColour);
  } else {
    text += " : target reached";
    p.setColor(QPalette::Window, kMetColour);
  }
  // The label fills its background (setAutoFillBackground), so the Window colour set here shows
  // behind the text.
  lblShortfall_->setPalette(p);
  lblShortfall_->setText(text);
  loading_ = wasLoading;
}

void TfrmTSH010::setTarget(int day, double hours) {
  if (day < 0 || day > 6) return;
  // The hours are rounded and clamped to [0, kMaxTaskQuarters]. A new spelling of the same quarter
  // count writes nothing. For example, 7.9 and 8.0 both give 32 quarters.
  const int quarters = std::clamp(quartersOf(hours), 0, kMaxTaskQuarters);
  if (targets_.quarters[static_cast<std::size_t>(day)] == quarters) return;
  targets_.quarters[static_cast<std::size_t>(day)] = quarters;
  writeWeekTargets(ctx_.session, targets_, [this](const std::string& key, const std::string& value) {
    sfg_WriteSession_INIFile(ctx_.session, key, value);
  });
  // Only the totals are redrawn. The task cells do not depend on the targets.
  fillTotals();
}

// ---- cells

void TfrmTSH010::moveTo(int row, int column) {
  const int last = static_cast<int>(week_.rows.size()) - 1;
  // With no data rows, or on a non-day column, the cell is set only when the row exists in the
  // grid. That includes the two total rows.
  if (last < 0 || column < kFirstDayColumn || column >= kTotalColumn) {
    if (row >= 0 && row < grid_->rowCount()) grid_->setCurrentCell(row, column);
    return;
  }
  // In day columns, the row is clamped to the data rows. For example, with 3 rows, Enter on row 2
  // asks for row 3 and stays on row 2, never reaching the totals.
  grid_->setCurrentCell(std::clamp(row, 0, last), column);
}

void TfrmTSH010::cellEdited(int row, int day, const QString& text) {
  const int column = kFirstDayColumn + day;
  // The position is taken before enterHours, because the reload inside it rebuilds the grid.
  // `stayed` means the edit ended with Enter on the same cell, not by moving away.
  const bool stayed = grid_->currentRow() == row && grid_->currentColumn() == column;
  const int nowRow = grid_->currentRow(), nowColumn = grid_->currentColumn();
  // When the save succeeded after a move elsewhere, the cursor goes back to where the user went.
  const bool written = enterHours(row, day, text);
  if (written && stayed)
    moveTo(row + 1, column);  // Enter saves and moves down
  else if (!written)
    moveTo(row, column);  // the refused cell stays current
  else
    moveTo(nowRow, nowColumn);
  grid_->setFocus();
}

QString TfrmTSH010::cellName(const WeekRow& row, int day) const {
  return qs(trimText(row.account)) + " " + dayCaption(day, week_.dates[static_cast<std::size_t>(day)]);
}

bool TfrmTSH010::enterHours(int row, int day, const QString& text) {
  if (row < 0 || row >= static_cast<int>(week_.rows.size()) || day < 0 || day > 6) return false;
  // The row is copied because reload replaces `week_` while the row is still needed for the
  // messages.
  const WeekRow cellRow = week_.rows[static_cast<std::size_t>(row)];
  statusBar_->reset(1);
  statusBar_->reset(2);
  bool written = false;
  const int tasks = cellRow.taskCount(day);
  // An entry the parser refuses writes nothing, but the grid is still reloaded so the cell shows
  // what is on file.
  const HoursEntry entry = parseWeekHours(ss(text));
  if (!entry.accepted) {
    statusBar_->display("Error", entry.message, 1);
  } else if (tasks > 1) {
    // A cell of several tasks is never changed here. The time logging window opens on that day,
    // and the grid is not reloaded.
    statusBar_->display("Warn", std::to_string(tasks) + " " + kSeveralTasks, 1);
    emit openFormOnDay("TSH000", qs(week_.dates[static_cast<std::size_t>(day)]));
    return false;
  } else if (tasks == 1 && entry.quarters == 0) {
    written = deleteCellTask(cellRow, day);
  } else if (tasks == 1) {
    // Equal quarter counts mean the same hours in another spelling. For example, "1:30" and "1.5"
    // both give 6.
    if (entry.quarters == quartersOf(cellRow.hours[static_cast<std::size_t>(day)])) {
      // fillGrid is called rather than reload because nothing changed in the database. The cell
      // shows the saved spelling again.
      fillGrid();  // the same hours in another spelling: nothing to write
      return false;
    }
    written = changeTask(cellRow, day, entry.quarters);
  } else if (entry.quarters > 0) {
    written = createTask(cellRow, day, entry.quarters);
  }
  reload();
  if (!written) statusBar_->display("Info", ss(cellName(cellRow, day)) + " is as it was", 2);
  return written;
}

bool TfrmTSH010::saveCell(CellTask& cell) {
  TaskField focus = TaskField::None;
  // The checks run in order: the time logging validation, then the lock rule, then the store. The
  // first failure stops the save, and its message is in the status bar.
  if (!qrv::Validation(ctx_, *statusBar_, cell.form, cell.state, focus)) return false;
  // A day before the lock date needs the lock's access rule, as in the time logging window.
  if (!checkTaskSaveUnlocked(ctx_, cell.form, cell.state)) {
    const std::string why = lockedDateNote(ctx_, cell.form.dateStarted);
    statusBar_->display("Error", why.empty() ? std::string(kNotSaved) : "The hours were NOT saved : " + why, 1);
    return false;
  }
  if (!storeTask(ctx_, cell.form, cell.state)) {
    statusBar_->display("Error", kNotSaved, 1);
    return false;
  }
  return true;
}

bool TfrmTSH010::changeTask(const WeekRow& row, int day, int quarters) {
  // changeTask is reached only for a cell of exactly one task, so the first record id is that
  // task.
  const std::int64_t recID = row.recIDs[static_cast<std::size_t>(day)].front();
  std::optional<TimeSheetRow> task;
  try {
    task = readTask(ctx_, recID);
  } catch (const sql::SqlError& e) {
    sfg_ErrorDlg(ctx_, "999999", std::string("SQL Error on Table: SVMTimeSheet :-\r") + e.what(), kTimeLoggingModule,
                 "MyWeek");
    return false;
  }
  // An empty result means the task left the file after the week was read.
  if (!task) {
    statusBar_->display("Warn", kTaskGone, 1);
    return false;
  }
  CellTask cell = changedCellTask(*task, quarters);
  return saveCell(cell);
}

std::string TfrmTSH010::lastDescription(const WeekRow& row) {
  try {
    return lastRowDescription(ctx_, techCode_, row);
  } catch (const sql::SqlError&) {
    // A failed read gives an empty offer, and the prompt still asks.
    return {};  // nothing to offer; the prompt still asks
  }
}

bool TfrmTSH010::createTask(const WeekRow& row, int day, int quarters) {
  const std::string& date = week_.dates[static_cast<std::size_t>(day)];
  TaskDescriptionPrompt prompt(cellName(row, day), qs(lastDescription(row)), this);
  // Cancel writes nothing, and enterHours then reports the cell as it was.
  if (prompt.exec() != QDialog::Accepted) return false;
  CellTask cell = newCellTask(row, techCode_, date, quarters, ss(prompt.description()));
  return saveCell(cell);
}

bool TfrmTSH010::deleteCellTask(const WeekRow& row, int day) {
  const std::int64_t recID = row.recIDs[static_cast<std::size_t>(day)].front();
  // The question, the lock date's rule and the audit are the time logging grid's.
  switch (deleteTask(ctx_, recID, techCode_)) {
    case TaskActionOutcome::Done:
      statusBar_->display("Info", "The task was deleted", 1);
      return true;
    case TaskActionOutcome::Missing:
      statusBar_->display("Warn", kTaskGone, 1);
      return false;
    case TaskActionOutcome::Failed:
      statusBar_->display("Error", "The task was NOT deleted", 1);
      return false;
    // Refused covers the access window saying no, and answered No covers the user's answer.
    // Neither shows a message here, because deleteTask already asked.
    default:  // refused (the access window said so) or answered No
      return false;
  }
}

// ---- rows without hours, starred rows and last week

int TfrmTSH010::currentDay() const {
  const int day = grid_->currentColumn() - kFirstDayColumn;
  return day >= 0 && day < 7 ? day : -1;
}

bool TfrmTSH010::isStarred(const WeekRow& row) const {
  // Rows are matched by weekRowKey, so hours and record ids play no part in whether a row is
  // starred.
  const std::string key = weekRowKey(row);
  return std::any_of(favourites_.begin(), favourites_.end(),
                     [&key](const WeekRow& f) { return weekRowKey(f) == key; });
}

void TfrmTSH010::writeFavourites() {
  writeWeekFavourites(ctx_.session, favourites_, [this](const std::string& key, const std::string& value) {
    sfg_WriteSession_INIFile(ctx_.session, key, value);
  });
}

bool TfrmTSH010::addWeekRow(const WeekRow& row) {
  // The cursor lands on the current day column, or on the first day when the cursor is not on a
  // day.
  const int column = kFirstDayColumn + std::max(currentDay(), 0);
  const int existing = findWeekRow(week_, row);
  if (existing >= 0) {
    statusBar_->display("Warn", trimText(row.account) + " " + weekRowCodes(row) + " is already in the week", 1);
    moveTo(existing, column);
    return false;
  }
  // The row is kept in `addedRows_`, so it survives reloads of this week but not a change of week.
  addedRows_.push_back(row);
  reload();
  moveTo(findWeekRow(week_, row), column);
  grid_->setFocus();
  return true;
}

void TfrmTSH010::addRow() {
  if (techCode_.empty()) {
    statusBar_->display("Warn", kNoTechnician, 1);
    return;
  }
  std::vector<WeekRow> offered;
  try {
    // When the read fails, the error is shown and only the starred rows are offered.
    offered = readRecentRows(ctx_, techCode_, monday_);
  } catch (const sql::SqlError& e) {
    sfg_ErrorDlg(ctx_, "999999", std::string("SQL Error on Table: SVMTimeSheet :-\r") + e.what(), kTimeLoggingModule,
                 "MyWeek");
  }
  // Starred rows first; then the recent rows the week does not show yet.
  std::vector<WeekRow> rows = favourites_;
  for (WeekRow& row : offered)
    if (!isStarred(row)) rows.push_back(std::move(row));
  // Rows already in the week are removed from the offer, whether they are starred or recent.
  rows.erase(std::remove_if(rows.begin(), rows.end(), [this](const WeekRow& row) { return findWeekRow(week_, row) >= 0; }),
             rows.end());
  WeekRowDialog dialog(ctx_, techCode_, rows, this);
  if (dialog.exec() == QDialog::Accepted) addWeekRow(dialog.row());
  grid_->setFocus();
}

void TfrmTSH010::toggleStar() {
  const int r = grid_->currentRow();
  if (r < 0 || r >= static_cast<int>(week_.rows.size())) return;
  // The row is copied, because it is compared and searched for again after `favourites_` changes.
  const WeekRow row = week_.rows[static_cast<std::size_t>(r)];
  const int column = grid_->currentColumn();
  if (isStarred(row)) {
    const std::string key = weekRowKey(row);
    favourites_.erase(std::remove_if(favourites_.begin(), favourites_.end(),
                                     [&key](const WeekRow& f) { return weekRowKey(f) == key; }),
                      favourites_.end());
    // The row stays in this week while it shows, with or without hours.
    if (std::none_of(addedRows_.begin(), addedRows_.end(), [&key](const WeekRow& a) { return weekRowKey(a) == key; }))
      addedRows_.push_back(row);
    statusBar_->display("Info", trimText(row.account) + " " + weekRowCodes(row) + " is no longer starred", 1);
  } else {
    WeekRow star = row;
    // The stored star keeps only the row's identity. Hours and record ids are cleared, so no week
    // shows another week's hours.
    star.hours = {};
    star.recIDs = {};
    star.total = 0;
    favourites_.push_back(star);
    statusBar_->display("Info", trimText(row.account) + " " + weekRowCodes(row) + " is starred : it shows in every week", 1);
  }
  writeFavourites();
  // fillGrid is enough, because the row is already in `week_`. Only the star and its tooltip
  // change.
  fillGrid();
  moveTo(findWeekRow(week_, row), column);
}

int TfrmTSH010::copyLastWeek() {
  if (techCode_.empty() || monday_.empty()) return 0;
  std::vector<WeekRow> rows;
  try {
    rows = readLastWeekRows(ctx_, techCode_, monday_);
  } catch (const sql::SqlError& e) {
    sfg_ErrorDlg(ctx_, "999999", std::string("SQL Error on Table: SVMTimeSheet :-\r") + e.what(), kTimeLoggingModule,
                 "MyWeek");
    return 0;
  }
  int added = 0;
  // Only rows missing from this week are added, and without hours. The return value counts them
  // for the message.
  for (const WeekRow& row : rows)
    if (findWeekRow(week_, row) < 0) {
      addedRows_.push_back(row);
      ++added;
    }
  // The week reloads even when nothing was added, so the message below matches a fresh grid.
  reload();
  statusBar_->display("Info",
                      rows.empty() ? std::string("Last week has no tasks to copy")
                      : added == 0 ? std::string("Every row of last week is in this week already")
                                   : std::to_string(added) + (added == 1 ? " row" : " rows") + " of last week added",
                      1);
  return added;
}

bool TfrmTSH010::copyLastWeekWithHours() {
  if (techCode_.empty() || monday_.empty()) return false;
  std::vector<TimeSheetRow> tasks;
  try {
    // Last week runs from seven days before `monday_` to the day before it.
    tasks = readPeriodTasks(ctx_, techCode_, addDaysToDateText(monday_, -7), addDaysToDateText(monday_, -1));
  } catch (const sql::SqlError& e) {
    sfg_ErrorDlg(ctx_, "999999", std::string("SQL Error on Table: SVMTimeSheet :-\r") + e.what(), kTimeLoggingModule,
                 "MyWeek");
    return false;
  }
  statusBar_->reset(1);
  if (tasks.empty()) {
    statusBar_->display("Info", "Last week has no tasks to copy", 1);
    return false;
  }
  double hours = 0;
  // The total hours in the question are rounded to quarter hours. For example, 7.9 hours shows as
  // 32 quarters' text.
  for (const TimeSheetRow& task : tasks) hours += task.Hours;
  const std::string question = "Copy the " + std::to_string(tasks.size()) + (tasks.size() == 1 ? " task" : " tasks") +
                               " of last week (" + quarterHoursText(quartersOf(hours)) +
                               " hours) to the same days of this week ?\r" + "This creates " +
                               std::to_string(tasks.size()) + (tasks.size() == 1 ? " new task." : " new tasks.");
  if (!sfg_QuestionDlg(ctx_, kWindowTitle, question)) return false;

  // Every task passes the time logging window's checks first; one refusal copies nothing. The copies
  // are logged at one moment, read once.
  std::string loggedDate, loggedTime;
  try {
    loggedDate = sfg_Date(ctx_, 0);
    loggedTime = sfg_Time(ctx_.clock);
  } catch (const sql::SqlError&) {
    return false;  // the server's date could not be read; that was shown
  }
  std::vector<CellTask> cells;
  for (const TimeSheetRow& task : tasks) {
    // Each copy is dated seven days after the original, so it lands on the same weekday of this
    // week.
    CellTask cell = copiedCellTask(task, techCode_, addDaysToDateText(trimText(task.DateStarted), 7));
    cell.state.sDateLogged = loggedDate;
    cell.state.sTimeLogged = loggedTime;
    // The weekday names the cell in a refusal message. An unknown weekday (-1) becomes Monday.
    const int day = std::max(weekdayOfDate(cell.form.dateStarted), 0);
    WeekRow named;
    named.account = task.Account;
    const std::string where = ss(cellName(named, day));
    TaskField focus = TaskField::None;
    // Any refused task stops the whole copy before anything is written.
    if (!qrv::Validation(ctx_, *statusBar_, cell.form, cell.state, focus)) {
      statusBar_->display("Error", "Nothing was copied : the task for " + where + " was refused", 2);
      return false;
    }
    cells.push_back(std::move(cell));
  }
  // A locked day asks its rule once for the whole copy, once every task has passed its checks, so
  // that an over-ride is recorded only for a copy that is then written.
  const CellTask* firstLocked = nullptr;
  for (const CellTask& cell : cells)
    if (!firstLocked && !lock_.empty() && cell.form.dateStarted < lock_) firstLocked = &cell;
  if (firstLocked && !checkTaskSaveUnlocked(ctx_, firstLocked->form, firstLocked->state)) {
    statusBar_->display("Error", "Nothing was copied : " + lockedDateNote(ctx_, firstLocked->form.dateStarted), 1);
    return false;
  }
  // All inserts go into one buffer and run in a single execMainBuffer call. The result decides the
  // message for the whole copy.
  sfg_ClearSQL(ctx_.session);
  for (const CellTask& cell : cells) sfg_AddSQL(ctx_.session, taskInsertStatement(ctx_, cell.form, cell.state), "");
  const bool written = execMainBuffer(ctx_);
  reload();
  if (written)
    statusBar_->display("Info", std::to_string(cells.size()) + (cells.size() == 1 ? " task" : " tasks") +
                                    " of last week copied", 1);
  else
    statusBar_->display("Error", "Nothing was copied : the week shows what is on file", 1);
  return written;
}

void TfrmTSH010::openTimeLogging() {
  const int day = currentDay();
  // Off a day column, the week's first date is used. An empty date, before any week is set, opens
  // nothing.
  const std::string date = week_.dates[static_cast<std::size_t>(day < 0 ? 0 : day)];
  if (!date.empty()) emit openFormOnDay("TSH000", qs(date));
}

// Returns no days when the user has no technician in the branch, or when the targets, the server
// date or the tasks cannot be read.
MissingDays signedInMissingDays(AppContext& ctx) {
  const std::string techCode = qrv::Get_Default_Tech(ctx);
  if (techCode.empty()) return {};
  try {
    const WeekTargets targets =
        readWeekTargets(ctx.session, [&ctx](const std::string& key) { return sfg_ReadSession_INIFile(ctx.session, key); });
    return findMissingDays(ctx, techCode, sfg_Date(ctx, 0), targets);
  } catch (const sql::SqlError&) {
    return {};  // a reminder that cannot be read is not shown
  }
}

// Gives the caller the window as a WorkingWindow. It has no parent but the one passed in.
WorkingWindow* createMyWeekWindow(AppContext& ctx, QWidget* parent) { return new TfrmTSH010(ctx, parent); }

}  // namespace qrv
