#include "timesheet/windows/time_logging_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <tuple>

#include "app/startup.h"
#include "common/helpers.h"
#include "common/lookups.h"
#include "common/messages.h"
#include "common/windows/grid_view.h"
#include "common/windows/status_bar_widget.h"
#include "data/modules.h"
#include "data/sql_builder.h"
#include "platform/text.h"
#include "timesheet/week_lock.h"
#include "timesheet/windows/entry_widgets.h"
#include "common/windows/qt_text.h"
#include "timesheet/windows/side_bar.h"

namespace qrv {
namespace {

constexpr const char* kHintRightClick = "Right-Click on the Grid for Menu-Options";
constexpr const char* kNotSavedKept = "The task was NOT saved and is kept on screen : press [F10] to try again";
constexpr const char* kWindowTitle = "QUORVEL : Time Logging";
constexpr const char* kDiscardQuestion = "Discard the task you are typing?";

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

bool sameTask(const TaskForm& a, const TaskForm& b) {
  auto fields = [](const TaskForm& f) {
    return std::tie(f.account, f.name, f.techEntry, f.lobEntry, f.projEntry, f.billCode, f.category, f.dateStarted,
                    f.ticketNo, f.mondayTaskID, f.jobNo, f.hoursEntry, f.minutesEntry, f.contact, f.contactPhone,
                    f.notes);
  };
  return fields(a) == fields(b);
}

// The code part of a list entry ("T01 - Anna Tech" -> "T01").
std::string codeOf(const std::string& entry) { return sfg_StripCode(entry, '-', "Y"); }

}  // namespace

TfrmTSH000::TfrmTSH000(AppContext& ctx, QWidget* parent) : WorkingWindow("TSH000", parent), ctx_(ctx) {
  setObjectName("frmTSH000");
  setWindowTitle(kWindowTitle);
  setAccessibleName(kWindowTitle);
  buildControls();
  buildLayout();
  buildKeys();
  // The toolbar buttons that apply while this window is the active one: print and the grid's.
  setToolbarMask("YYYYNYNNNN");
  // Fits the main window's work area beside its side bar; the grid takes what the form leaves.
  resize(1080, 540);
}

TfrmTSH000::~TfrmTSH000() = default;

// ---- showing, activating, closing

void TfrmTSH000::showEvent(QShowEvent* event) {
  WorkingWindow::showEvent(event);
  if (shown_) return;
  shown_ = true;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
      if ((now & Qt::WindowActive) && !(before & Qt::WindowActive)) FormActivate();
      if (!(now & Qt::WindowActive) && (before & Qt::WindowActive)) FormDeactivate();
    });
    if (sub->windowState() & Qt::WindowActive) FormActivate();
  }
  FormShow();
}

void TfrmTSH000::FormShow() {
  loadFixedLists();
  st_.sDefaultTechCode = qrv::Get_Default_Tech(ctx_);
  st_.sCanExit = true;
  InitForm();
}

void TfrmTSH000::loadFixedLists() {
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
}

void TfrmTSH000::FormActivate() { setToolbarMask("YYYYNYNNNN"); }
// The main window clears the buttons itself when another window becomes active; the mask this
// window keeps is the one it wants while active.
void TfrmTSH000::FormDeactivate() { emit toolbarMaskChanged("NNNNNNNNNN"); }

void TfrmTSH000::closeEvent(QCloseEvent* event) {
  // Closing the window, or the program closing every window: a task being typed goes only when the
  // user agrees; otherwise the window stays as it is (and so does the program).
  if (!mayDiscardTask()) {
    event->ignore();
    return;
  }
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

  std::string technician = isBlank(st_.sTechCode) ? st_.sDefaultTechCode : st_.sTechCode;
  selectByCode(cmbTechCode_, technician);
  // A technician remembered from another branch (the session moved since) is not in this branch's
  // list: the user's own technician of this branch and its billing codes instead of an empty list.
  if (cmbTechCode_->currentIndex() < 0 && technician != st_.sDefaultTechCode) {
    technician = st_.sDefaultTechCode;
    selectByCode(cmbTechCode_, technician);
  }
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
  setSaveCaption("Save Task");
  btnSave_->hide();
  btnSave_->setEnabled(false);
  btnCancelUpdate_->hide();
  setEntryEnabled(false);
  edAccount_->setReadOnly(false);
  edAccount_->setFocusPolicy(Qt::StrongFocus);

  BuildGrid();
  edAccount_->setFocus();
  rememberShownTask();
}

void TfrmTSH000::setSaveCaption(const QString& caption) {
  btnSave_->setText(captionWithKey(caption, "F10"));
  btnSave_->setAccessibleName(caption);
}

// ---- typed work

void TfrmTSH000::rememberShownTask() { shownTask_ = taskForm(); }

bool TfrmTSH000::taskTyped() const { return entryOpen_ && !sameTask(taskForm(), shownTask_); }

bool TfrmTSH000::mayDiscardTask() {
  if (!taskTyped()) return true;
  if (!sfg_QuestionDlg(ctx_, kWindowTitle, kDiscardQuestion)) return false;
  // Agreed: whatever runs next in the same step (a close after the clearing) does not ask again.
  rememberShownTask();
  return true;
}

void TfrmTSH000::setEntryEnabled(bool enabled) {
  entryOpen_ = enabled;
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
  // Opening a task empties what the description showed of a clicked row; a task already open (typed
  // or loaded for change) keeps its description when the account is accepted again.
  if (!entryOpen_) memNotes_->clear();
  // A new task is dated by the calendar: a form cleared yesterday (a window left open overnight)
  // still shows yesterday's date and logging time.
  if (!entryOpen_ && st_.sUpdateMode != "Y") {
    const std::string today = sfg_Date(ctx_, 0);
    if (today != st_.sDateLogged) {
      edDateStarted_->setText(qs(today));
      st_.sDateLogged = today;
      st_.sTimeLogged = sfg_Time(ctx_.clock);
    }
  }
  const bool opening = !entryOpen_;
  setEntryEnabled(true);
  st_.sCanExit = false;
  btnSave_->show();
  btnSave_->setEnabled(true);
  cmbTechCode_->setFocus();
  // An account alone is no typed work; another account for a task already open is.
  if (opening) rememberShownTask();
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
  // A task dated before the lock date, or moved from or to one, needs the lock's access rule; a
  // refusal keeps the task on screen with the reason, and nothing is written.
  if (!checkTaskSaveUnlocked(ctx_, taskForm(), st_)) {
    std::string why = lockedDateNote(ctx_, ss(edDateStarted_->text()));
    if (why.empty() && st_.sUpdateMode == "Y") why = lockedDateNote(ctx_, shownTask_.dateStarted);
    statusBar_->display("Error", why.empty() ? std::string(kNotSavedKept) : "The task was NOT saved : " + why, 1);
    edDateStarted_->setFocus();
    return false;
  }
  if (!storeTask(ctx_, taskForm(), st_)) {
    // The database refused the statement (or another program kept it writing past the wait): keep
    // what was typed, say so, and show the rows as they are.
    QWidget* focus = focusWidget();
    BuildGrid();
    statusBar_->display("Error", kNotSavedKept, 1);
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
    if (!mayDiscardTask()) return;
    InitForm();
    st_.sCanExit = false;
    return;
  }
  if (!isBlank(ss(edAccount_->text()))) {
    if (!mayDiscardTask()) return;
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

void TfrmTSH000::toolbarCommand(int code) { runGridCommand(code); }

// ---- a change of the session's branch

void TfrmTSH000::sessionBranchChanged() {
  if (!shown_) return;  // the lists are loaded when the window shows
  statusBar_->reset(1);
  if (taskTyped() && !sfg_QuestionDlg(ctx_, kWindowTitle, kDiscardQuestion)) {
    followBranchKeepingTask();
    return;
  }
  FormShow();
}

void TfrmTSH000::followBranchKeepingTask() {
  const TaskForm typed = taskForm();
  QWidget* focus = focusWidget();
  loadFixedLists();
  st_.sDefaultTechCode = qrv::Get_Default_Tech(ctx_);
  // The typed choices where the new lists hold them. A new task's codes the branch does not offer
  // are left unselected, so that the save asks for them; a row loaded for change keeps its own, as
  // it does when it is loaded.
  auto selectCode = [this](ColumnComboBox* list, const std::string& code) {
    if (st_.sUpdateMode == "Y") {
      list->selectOwnCode(code);
      return;
    }
    int found = -1;
    for (int i = 0; i < static_cast<int>(list->rows().size()); ++i)
      if (!list->rows()[i].empty() && trimText(list->rows()[i][0]) == trimText(code)) found = i;
    list->setCurrentIndex(found);
  };
  if (!isBlank(typed.techEntry)) selectByCode(cmbTechCode_, codeOf(typed.techEntry));
  if (cmbTechCode_->currentIndex() < 0) selectByCode(cmbTechCode_, st_.sDefaultTechCode);
  loadBillCodes(codeOf(selectedText(cmbTechCode_)), "ORDER BY T1.Code");
  selectCode(cmbBillCode_, typed.billCode);
  if (!isBlank(typed.lobEntry)) selectByCode(cmbLOB_, codeOf(typed.lobEntry));
  if (!isBlank(selectedText(cmbLOB_))) {
    loadCategories(codeOf(selectedText(cmbLOB_)));
    selectCode(cmbTimeSheetCategory_, typed.category);
  }
  if (!isBlank(typed.projEntry)) selectByCode(cmbProjCode_, codeOf(typed.projEntry));
  // The grid lists the signed-in user's rows in the new branch, as after a clearing.
  st_.sTechCode = st_.sDefaultTechCode;
  BuildGrid();
  if (focus) focus->setFocus();
}

WorkingWindow* createTimeLoggingWindow(AppContext& ctx, QWidget* parent) { return new TfrmTSH000(ctx, parent); }

}  // namespace qrv

