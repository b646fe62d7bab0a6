// The account, contact, task date and job link of the time logging window.
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>

#include "common/helpers.h"
#include "common/windows/status_bar_widget.h"
#include "platform/text.h"
#include "timesheet/debtor_lookup.h"
#include "timesheet/windows/contact_selection_window.h"
#include "timesheet/windows/debtor_selection_window.h"
#include "timesheet/week_lock.h"
#include "timesheet/windows/entry_widgets.h"
#include "timesheet/windows/job_selection_window.h"
#include "common/windows/qt_text.h"
#include "timesheet/windows/time_logging_window.h"

namespace qrv {

// ---- account, contact, date and job

bool TfrmTSH000::GetDebtorAccount() {
  statusBar_->reset(1);
  const DebtorAccount found = qrv::GetDebtorAccount(ctx_, ss(edAccount_->text()));
  if (found.outcome == LookupOutcome::Found) {
    edAccount_->setFullText(qs(found.account));
    edName_->setText(qs(found.name));
  }
  // Only NotFound counts as a refusal; any other outcome returns true, so the caller opens the
  // form even though only Found fills the account and name.
  return found.outcome != LookupOutcome::NotFound;
}

void TfrmTSH000::edAccountKeyPress() {
  statusBar_->reset(1);
  // A blank field does nothing but keep the focus there; no lookup and no message follow.
  const std::string typed = trimText(ss(edAccount_->text()));
  if (typed.empty()) {
    edAccount_->setFocus();
    return;
  }
  // "?" opens the debtor list unfiltered, and the chosen account then goes through the same lookup
  // as a typed one.
  if (typed == "?") edAccount_->setFullText(qs(deb_BrowseDEBMaster(ctx_, window(), "")));
  if (GetDebtorAccount()) {
    acceptAccount();
    return;
  }
  // A typed account that was not found opens the list filtered by that text, and a choice there
  // takes its name from the session's first parameter after the list closes.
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
  // This is reached only when the lookup found nothing and the field is blank, for example "?"
  // followed by a list closed without a choice.
  statusBar_->display("Error", "Account Number entered is INVALID", 1);
  edAccount_->setFocus();
}

void TfrmTSH000::edAccountClickBtn() {
  // A debtor chosen from the list is taken at once, with the name from the list, as Enter takes a
  // debtor chosen from the list it opens; leaving the list without a choice keeps the field as it was.
  const std::string chosen = deb_BrowseDEBMaster(ctx_, window(), "");
  if (isBlank(chosen)) {
    edAccount_->setFocus();
    return;
  }
  statusBar_->reset(1);
  edAccount_->setFullText(qs(chosen));
  edName_->setText(qs(ctx_.session.gSParam[0]));
  acceptAccount();
}

bool TfrmTSH000::GetDebtorContact() {
  statusBar_->reset(1);
  // The e-mail is cleared first so that a failed lookup leaves none behind from an earlier
  // contact.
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
  // The list's phone and e-mail come back through the session's first two parameters, and the
  // callers read the phone from the first.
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
  // The flag stops a nested call while this one opens the contact list or moves the focus back
  // after an error.
  if (inContactExit_) return;
  inContactExit_ = true;
  statusBar_->reset(1);
  if (trimText(ss(edContact_->text())) == "?") {
    sfg_ResetParamFields(ctx_.session, "S");
    edContact_->setFullText(qs(BrowseDEBContacts(ss(edAccount_->text()), ss(edName_->text()))));
    edContactPhone_->setText(qs(ctx_.session.gSParam[0]));
  }
  // A blank contact is allowed; a non-blank one must be found, or the focus returns to the field.
  if (!isBlank(ss(edContact_->text())) && !GetDebtorContact()) {
    statusBar_->display("Error", "Contact entered is INVALID", 1);
    edContact_->setFocus();
  }
  inContactExit_ = false;
}

bool TfrmTSH000::edDateStartedExit() {
  // True only for a valid date format; a locked date still returns true, with a warning.
  if (sfg_Validate_DateFormat(ctx_.session, ss(edDateStarted_->text()))) {
    // A date in a locked period is not refused here: the save asks for the lock's rule.
    const std::string locked = lockedDateNote(ctx_, ss(edDateStarted_->text()));
    if (!locked.empty()) statusBar_->display("Warn", locked, 1);
    return true;
  }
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
    // The flag keeps Enter from starting a second lookup while one is still running. Returning
    // true keeps the key from the line edit.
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
    // Other reasons, such as the window losing activation to a dialog, are ignored. The exit runs
    // queued, after the focus change ends, so its own setFocus back to the field takes effect.
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason ||
        reason == Qt::ShortcutFocusReason) {
      // The date is checked only while the capture group is enabled, that is, while a task is
      // open.
      if (watched == edContact_)
        QMetaObject::invokeMethod(this, [this] { edContactExit(); }, Qt::QueuedConnection);
      else if (grpCaptureTime_->isEnabled())
        QMetaObject::invokeMethod(this, [this] { edDateStartedExit(); }, Qt::QueuedConnection);
    }
  }
  // All other events, and the focus-outs handled above, still reach the base filter.
  return WorkingWindow::eventFilter(watched, event);
}

}  // namespace qrv
