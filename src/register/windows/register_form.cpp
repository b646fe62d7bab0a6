/*
 * Helpers the register record windows use to build fields, buttons, forms, status bars and grid
 * menus, plus the PasswordBox that masks a text field. A PasswordBox stays masked until
 * setShown(true) runs. requestShow and copyToClipboard first pass through allowed(), which
 * consults the guard. Each show starts a single-shot timer that masks the text again. The reveal
 * time is one file-level value shared by every box and every pending clipboard clear. Saves end
 * through closeWhenStored, which sets xReturn and accepts only a stored outcome.
 */
#include "register/windows/register_form.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QSignalBlocker>
#include <QTimer>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/windows/look.h"
#include "common/windows/grid_view.h"
#include "common/windows/status_bar_widget.h"
#include "register/register_store.h"

namespace qrv::regform {

QLineEdit* textField(const QString& objectName, int maxLength, bool readOnly) {
  auto* e = new QLineEdit;
  e->setObjectName(objectName);
  // A maxLength of 0 or less leaves QLineEdit's own limit in place.
  if (maxLength > 0) e->setMaxLength(maxLength);
  e->setReadOnly(readOnly);
  return e;
}

QSpinBox* numberField(const QString& objectName, int minimum, int maximum) {
  auto* s = new QSpinBox;
  s->setObjectName(objectName);
  s->setRange(minimum, maximum);
  s->setButtonSymbols(QAbstractSpinBox::NoButtons);
  s->setAlignment(Qt::AlignRight);
  return s;
}

QPushButton* commandButton(const QString& objectName, const QString& caption, const QString& accessibleName) {
  auto* b = new QPushButton(caption);
  b->setObjectName(objectName);
  b->setAccessibleName(accessibleName);
  b->setAutoDefault(false);
  return b;
}

namespace {

// One reveal time for every PasswordBox, read each time a timer starts; changing it affects only
// reveals started afterwards.
int revealMs = 30 * 1000;

}  // namespace

int PasswordBox::revealMilliseconds() { return revealMs; }
void PasswordBox::setRevealMilliseconds(int ms) { revealMs = ms; }

PasswordBox::PasswordBox(const QString& objectName, const QString& label, int maxLength, bool readOnly,
                             QWidget* parent)
    : QWidget(parent) {
  // The row takes the suffix "Row" and the buttons take "Show" and "Copy", so the edit keeps the
  // plain object name the caller passed.
  setObjectName(objectName + "Row");
  edit_ = textField(objectName, maxLength, readOnly);
  edit_->setEchoMode(QLineEdit::Password);
  // Masked text must not leave through the clipboard or a drag.
  edit_->setContextMenuPolicy(Qt::NoContextMenu);
  show_ = new QToolButton;
  show_->setObjectName(objectName + "Show");
  show_->setText("Show");
  show_->setAccessibleName("Show " + label);
  show_->setToolTip("Show or hide the " + label);
  show_->setCheckable(true);
  // The buttons take no focus, so Tab goes from field to field and a click leaves the focus in the
  // edit.
  show_->setFocusPolicy(Qt::NoFocus);
  copy_ = new QToolButton;
  copy_->setObjectName(objectName + "Copy");
  copy_->setText("Copy");
  copy_->setAccessibleName("Copy " + label);
  copy_->setToolTip("Copy the " + label + " to the clipboard for a short while");
  copy_->setFocusPolicy(Qt::NoFocus);
  // Parented to the box, so it goes with it; single-shot, so each show masks exactly once.
  hideTimer_ = new QTimer(this);
  hideTimer_->setSingleShot(true);
  connect(hideTimer_, &QTimer::timeout, this, [this] { setShown(false); });
  // A toggle goes through requestShow so the guard is asked, not straight to setShown.
  connect(show_, &QToolButton::toggled, this, [this](bool on) { requestShow(on); });
  connect(copy_, &QToolButton::clicked, this, [this] { copyToClipboard(); });
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  row->addWidget(edit_, 1);
  row->addWidget(show_);
  row->addWidget(copy_);
  // A focus request on the row, such as from a label buddy, lands in the edit.
  setFocusProxy(edit_);
}

void PasswordBox::setShown(bool shown) {
  edit_->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
  // The button is synced only when it disagrees; the blocker keeps setChecked from emitting
  // toggled, which would call requestShow and ask the guard a second time.
  if (show_->isChecked() != shown) {
    const QSignalBlocker quiet(show_);
    show_->setChecked(shown);
  }
  show_->setText(shown ? "Hide" : "Show");
  // Each show restarts the full reveal time; masking stops the timer so no timeout is left
  // pending.
  if (shown)
    hideTimer_->start(revealMs);
  else
    hideTimer_->stop();
}

// Short-circuits: with no guard, or with an empty text, guard_ is never called, so no reveal is
// recorded for those.
bool PasswordBox::allowed(Reveal reveal) {
  // An empty field reveals nothing.
  return !guard_ || edit_->text().isEmpty() || guard_(reveal);
}

void PasswordBox::requestShow(bool shown) {
  // Masking never asks; showing asks only when not already shown. Example: Show pressed while
  // masked, with a guard that refuses, gives shown=true, this->shown()=false and allowed false, so
  // setShown(false) unchecks the button again without a signal.
  setShown(shown && (shown == this->shown() || allowed(Reveal::Show)));
}

void PasswordBox::copyToClipboard() {
  // A refused copy leaves the clipboard as it was.
  if (!allowed(Reveal::Copy)) return;
  const QString copied = edit_->text();
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->setText(copied);
  // The clearing outlives this window; it leaves alone whatever the user copied since.
  QTimer::singleShot(revealMs, qApp, [copied] {
    QClipboard* board = QApplication::clipboard();
    // The match is on the text alone, so if the user has since copied the same text again, that is
    // cleared too.
    if (board->text() == copied) board->clear();
  });
}

void PasswordBox::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The box can be moved into another window, so the filter follows the current top-level window,
  // is installed once per window, and is removed from the old one.
  if (watchedWindow_ == window()) return;
  if (watchedWindow_) watchedWindow_->removeEventFilter(this);
  watchedWindow_ = window();
  watchedWindow_->installEventFilter(this);
}

bool PasswordBox::eventFilter(QObject* watched, QEvent* event) {
  // The window lost the focus: nobody is looking at the text any more.
  if (watched == watchedWindow_ && event->type() == QEvent::WindowDeactivate) setShown(false);
  // The event is never consumed here; the window still gets its deactivation.
  return QWidget::eventFilter(watched, event);
}

void addFieldRow(QFormLayout* form, const QString& label, QWidget* field) {
  // For a PasswordBox the label names and buddies the inner edit, so the label's mnemonic focuses
  // the text; the row widget gets the same accessible name.
  auto* password = qobject_cast<PasswordBox*>(field);
  QWidget* named = password ? password->edit() : field;
  named->setAccessibleName(label);
  if (password) password->setAccessibleName(label);
  auto* caption = new QLabel(label);
  caption->setBuddy(named);
  form->addRow(caption, field);
}

QFormLayout* newForm(QWidget* parent) {
  auto* form = new QFormLayout(parent);
  form->setContentsMargins(kWindowMargin, kWindowMargin, kWindowMargin, kWindowMargin);
  // Label-to-field gaps are 4 pixels wider than the window spacing and rows sit 2 pixels tighter.
  form->setHorizontalSpacing(kWindowSpacing + 4);
  form->setVerticalSpacing(kWindowSpacing - 2);
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
  return form;
}

void addCustomerRow(QFormLayout* form, const QString& label, QLineEdit* id, QLineEdit* name) {
  auto* customer = new QWidget;
  auto* row = new QHBoxLayout(customer);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  row->addWidget(id);
  row->addWidget(name, 1);
  auto* caption = new QLabel(label);
  // Only the id field is the label's buddy and carries the label as its accessible name; the name
  // field gets neither.
  caption->setBuddy(id);
  id->setAccessibleName(label);
  form->addRow(caption, customer);
}

void showCustomer(QLineEdit* id, QLineEdit* name, int custId, const std::string& custName) {
  id->setText(QString::number(custId));
  name->setText(qs(custName));
}

QPushButton* addSaveAndExit(QDialog* window, QHBoxLayout* buttons, std::function<void()> save) {
  auto* btnSave = commandButton("btnSave", "Save [F10]", "Save");
  auto* btnExit = commandButton("btnExit", "Exit", "Exit");
  buttons->addWidget(btnSave);
  buttons->addWidget(btnExit);
  // `save` is copied into this connection and then moved into the F10 action, so both run the same
  // callable.
  QObject::connect(btnSave, &QPushButton::clicked, window, save);
  // Exit only rejects; xReturn is not touched here.
  QObject::connect(btnExit, &QPushButton::clicked, window, [window] { window->reject(); });
  auto* key = new QAction(window);
  key->setShortcut(QKeySequence(Qt::Key_F10));
  // F10 works while the focus is anywhere inside this window, and not from other windows.
  key->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  QObject::connect(key, &QAction::triggered, window, std::move(save));
  window->addAction(key);
  return btnSave;
}

namespace {

StatusBarWidget* placeWithStatusBar(QDialog* window, AppContext& ctx, const QString& formCode,
                                    const std::function<void(QVBoxLayout*)>& addBody) {
  auto* outer = new QVBoxLayout(window);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  // The body is added before the bar, so the bar ends up at the bottom; zero margins and spacing
  // let it reach the window edges.
  addBody(outer);
  auto* bar = new StatusBarWidget(ctx, "StatusBar1", {formCode, ""}, 1);
  outer->addWidget(bar);
  return bar;
}

}  // namespace

StatusBarWidget* placeBodyAndStatusBar(QDialog* window, AppContext& ctx, const QString& formCode, QLayout* body) {
  // The two overloads differ only in addLayout versus addWidget; stretch 1 gives the body all the
  // spare height.
  return placeWithStatusBar(window, ctx, formCode, [body](QVBoxLayout* outer) { outer->addLayout(body, 1); });
}

StatusBarWidget* placeBodyAndStatusBar(QDialog* window, AppContext& ctx, const QString& formCode, QWidget* body) {
  return placeWithStatusBar(window, ctx, formCode, [body](QVBoxLayout* outer) { outer->addWidget(body, 1); });
}

void closeWhenStored(AppContext& ctx, QDialog* window, const StoreOutcome& out, std::string& xReturn) {
  // On failure xReturn keeps its previous value, for example the window's initial "CANCEL".
  if (!out.stored) {
    ctx.dialogs.errorBox(storeFailureText(out.failure));
    return;
  }
  xReturn = "OK";
  window->accept();
}

void addGridCommands(GridView* grid) {
  QTableView* table = grid->table();
  // The table's own actions form its right-click menu, so any action added to the table later also
  // appears there.
  table->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* exportAction = new QAction("Export Grid to Excel", table);
  exportAction->setObjectName(grid->objectName() + "Export");
  QObject::connect(exportAction, &QAction::triggered, grid, &GridView::exportGrid);
  table->addAction(exportAction);
  auto* printAction = new QAction("Print Grid", table);
  printAction->setObjectName(grid->objectName() + "Print");
  QObject::connect(printAction, &QAction::triggered, grid, &GridView::printGrid);
  table->addAction(printAction);
}

int cellInt(const CellValue& cell) {
  // Doubles are truncated toward zero: 2.9 gives 2 and -2.9 gives -2.
  if (const auto* i = std::get_if<std::int64_t>(&cell)) return static_cast<int>(*i);
  if (const auto* d = std::get_if<double>(&cell)) return static_cast<int>(*d);
  if (const auto* t = std::get_if<std::string>(&cell)) {
    try {
      // std::stoi skips leading blanks and stops at the first non-digit: "12abc" gives 12, while
      // "abc" or a value out of int range throws and gives 0.
      return std::stoi(*t);
    } catch (const std::exception&) {
      return 0;
    }
  }
  return 0;
}

std::string cellString(const CellValue& cell) {
  // Any other alternative of the cell gives an empty string.
  if (const auto* t = std::get_if<std::string>(&cell)) return *t;
  if (const auto* i = std::get_if<std::int64_t>(&cell)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&cell)) return shortestNumberText(*d);
  return {};
}

}  // namespace qrv::regform
