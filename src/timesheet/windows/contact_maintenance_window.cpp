/*
 * Adds (function 1), changes (2) or deletes (3) one debtor contact in a modal dialog. The
 * constructor only builds the layout. The first show runs FormShow, which applies the access rule
 * and either sets a new contact's defaults or loads the row through ExtractData; in delete mode it
 * also disables the fields. F10 runs SaveClick, which validates (except when deleting), asks for
 * confirmation, puts one statement in the session's SQL buffer and runs it. sPrtySeq is shared: it
 * is loaded from the row or fetched in Validation for a new contact, and fillRecord writes it into
 * the record.
 */
#include "timesheet/windows/contact_maintenance_window.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/helpers.h"
#include "common/lookups.h"
#include "common/messages.h"
#include "common/windows/status_bar_widget.h"
#include "common/windows/text_fit.h"
#include "data/modules.h"
#include "data/sql_builder.h"
#include "platform/text.h"
#include "security/access.h"
#include "timesheet/time_sheet.h"
#include "timesheet/windows/entry_widgets.h"
#include "timesheet/windows/side_bar.h"

namespace qrv {
namespace {

// An editable field named "ed" plus its column, the name field() finds it by; the maximum length
// caps what can be typed, e.g. 10 characters for Title.
QLineEdit* textField(const QString& name, const QString& column, int maxLength) {
  auto* edit = new QLineEdit;
  edit->setObjectName("ed" + column);
  edit->setAccessibleName(name);
  edit->setMaxLength(maxLength);
  enterMovesOn(edit);
  return edit;
}

// A display-only field: read-only and with NoFocus, so neither Tab nor a click gives it focus; it
// uses the same "ed" naming so field() still finds it.
QLineEdit* shownField(const QString& name, const QString& column) {
  auto* edit = new QLineEdit;
  edit->setObjectName("ed" + column);
  edit->setAccessibleName(name);
  edit->setReadOnly(true);
  edit->setFocusPolicy(Qt::NoFocus);
  return edit;
}

// A check box named "cb" plus its column, the name option() looks it up by.
QCheckBox* optionBox(const QString& caption, const QString& column) {
  auto* box = new QCheckBox(caption);
  box->setObjectName("cb" + column);
  box->setAccessibleName(caption);
  enterMovesOn(box);
  return box;
}

QString q(const std::string& text) { return QString::fromStdString(text); }
// Stores a check box as the "Y"/"N" text of its option column; ExtractData checks a box again only
// for an exact "Y".
std::string yn(const QCheckBox* box) { return box->isChecked() ? "Y" : "N"; }

}  // namespace

// Nothing is read from the database here: xRecID names the row that FormShow loads for a change or
// delete, and is 0-valued input of no use when adding.
TfrmDEB119A::TfrmDEB119A(AppContext& ctx, int function, std::int64_t recId, const std::string& account,
                         const std::string& debtorName, QWidget* parent)
    : QDialog(parent), xFunction(function), xRecID(recId), ctx_(ctx), account_(account) {
  setObjectName("frmDEB119A");
  setWindowTitle("Debtors : Contacts Maintenance");
  setAccessibleName("Debtors : Contacts Maintenance");
  setModal(true);

  auto* side = new SideBar("Commands", this);
  // Kept so FormShow can recaption the save command "DELETE" in delete mode.
  btnSave_ = side->add("Save", "F10", [this] { SaveClick(); });
  side->addGap();
  side->add("Exit", "Esc", [this] { reject(); });
  side->addStretch();

  edAccount_ = shownField("Account No.", "Account");
  edAccount_->setText(q(account));
  edDebtorName_ = shownField("Debtors Name", "DebtorName");
  edDebtorName_->setText(q(debtorName));
  edTitle_ = textField("Title", "Title", 10);
  edName_ = textField("First Name", "Name", 50);
  edSurname_ = textField("Surname", "Surname", 50);
  edBirthday_ = new DateTextEdit("Birth Date");
  edBirthday_->setObjectName("edBirthday");
  edDesignation_ = textField("Designation", "Designation", 20);
  edCellPhone_ = textField("Cellphone", "CellPhone", 20);
  edBizTelPhone1_ = textField("Telephone #1", "BizTelPhone1", 20);
  edTelPhone_ = textField("Telephone #2", "TelPhone", 20);
  edEMail_ = textField("Email Address", "EMail", 70);
  edFax_ = textField("Fax", "Fax", 20);
  edDepartment_ = textField("Department", "Department", 20);
  edWebsite_ = textField("Website", "Website", 1024);
  edResTelPhone1_ = textField("Telephone #1", "ResTelPhone1", 20);
  edResTelPhone2_ = textField("Telephone #2", "ResTelPhone2", 20);
  // Fields wide enough for what they show: the debtor's whole name, and an e-mail address of a usual
  // length; FormShow widens them for a longer loaded text.
  fitLineEditTo(edDebtorName_, q(debtorName));
  fitLineEditTo(edEMail_, "firstname.surname@companyname.example");

  auto* form = new QFormLayout;
  form->setLabelAlignment(Qt::AlignRight);
  // The account and the debtor's name share a row; the account field is as wide as an account.
  fitLineEditTo(edAccount_, QString(10, 'W'));
  // Pins the account field at the minimum width fitLineEditTo gave it for ten wide characters, so
  // the debtor's name, added with stretch 1, takes the rest of the row.
  edAccount_->setSizePolicy(QSizePolicy::Fixed, edAccount_->sizePolicy().verticalPolicy());
  edAccount_->setFixedWidth(edAccount_->minimumWidth());
  auto* accountRow = new QHBoxLayout;
  accountRow->addWidget(edAccount_);
  accountRow->addWidget(edDebtorName_, 1);
  form->addRow("Account No.", accountRow);
  form->addRow("Title", edTitle_);
  form->addRow("First Name", edName_);
  form->addRow("Surname", edSurname_);
  form->addRow("Birth Date", edBirthday_);
  form->addRow("Designation", edDesignation_);
  form->addRow("Cellphone", edCellPhone_);
  form->addRow("Telephone #1", edBizTelPhone1_);
  form->addRow("Telephone #2", edTelPhone_);
  form->addRow("Email Address", edEMail_);
  form->addRow("Fax", edFax_);
  form->addRow("Department", edDepartment_);
  form->addRow("Website", edWebsite_);

  auto* residential = new QGroupBox("[ Residential Contact Details ]");
  residential->setAccessibleName("[ Residential Contact Details ]");
  auto* resForm = new QFormLayout(residential);
  resForm->setLabelAlignment(Qt::AlignRight);
  resForm->addRow("Telephone #1", edResTelPhone1_);
  resForm->addRow("Telephone #2", edResTelPhone2_);

  cbMailStmt_ = optionBox("Statements", "MailStmt");
  cbMailInv_ = optionBox("Quotes/Invoices", "MailInv");
  cbMailOTP_ = optionBox("One-Time-PIN", "MailOTP");
  cbSMSOTP_ = optionBox("One-Time-PIN", "SMSOTP");
  cbSMSTxans_ = optionBox("Txan Notifications", "SMSTxans");
  cbSMSMarketing_ = optionBox("Marketing", "SMSMarketing");
  cbWhatsAppOTP_ = optionBox("One-Time-PIN", "WhatsAppOTP");
  cbWhatsAppTxans_ = optionBox("Quotes/Invoices", "WhatsAppTxans");
  cbWhatsAppStmt_ = optionBox("Statements", "WhatsAppStmt");
  cbWhatsAppMarketing_ = optionBox("Marketing", "WhatsAppMarketing");
  // A group of options in columns of `perColumn` (the WhatsApp group's four in two columns, so that
  // no group is taller than three options).
  auto optionGroup = [](const QString& title, std::initializer_list<QCheckBox*> boxes, int perColumn) {
    auto* group = new QGroupBox(title);
    group->setAccessibleName(title);
    auto* layout = new QGridLayout(group);
    int i = 0;
    for (QCheckBox* b : boxes) {
      // Fills each column top to bottom: with perColumn 2, boxes 0..3 land at (0,0), (1,0), (0,1),
      // (1,1), so OTP and Quotes/Invoices form column 0 and Statements and Marketing column 1;
      // with 3, all three boxes stack in one column.
      layout->addWidget(b, i % perColumn, i / perColumn);
      ++i;
    }
    return group;
  };
  // A member, not a local, because FormShow disables the whole group when access is denied and in
  // delete mode.
  grpCommunication_ = new QGroupBox("[ Communication ]");
  grpCommunication_->setAccessibleName("[ Communication ]");
  auto* commLayout = new QHBoxLayout(grpCommunication_);
  commLayout->addWidget(optionGroup("[ EMail Options ]", {cbMailStmt_, cbMailInv_, cbMailOTP_}, 3));
  commLayout->addWidget(optionGroup("[ SMS Options ]", {cbSMSOTP_, cbSMSTxans_, cbSMSMarketing_}, 3));
  commLayout->addWidget(
      optionGroup("[ WhatsApp ]", {cbWhatsAppOTP_, cbWhatsAppTxans_, cbWhatsAppStmt_, cbWhatsAppMarketing_}, 2));

  edDTODate_ = shownField("Date", "DTODate");
  edDTOTime_ = shownField("Time", "DTOTime");
  edDTOMacID_ = shownField("Machine ID", "DTOMacID");
  edDTOUser_ = shownField("User Code", "DTOUser");
  auto* stamp = new QGroupBox("[ Last Updated ]");
  stamp->setAccessibleName("[ Last Updated ]");
  auto* stampForm = new QFormLayout(stamp);
  stampForm->setLabelAlignment(Qt::AlignRight);
  stampForm->addRow("Date", edDTODate_);
  stampForm->addRow("Time", edDTOTime_);
  stampForm->addRow("Machine ID", edDTOMacID_);
  stampForm->addRow("User Code", edDTOUser_);

  // The contact's fields beside its residential numbers and stamp, and the communication options,
  // the widest group, across the foot: so the window fits a small screen or a large scaling.
  auto* rightColumn = new QVBoxLayout;
  rightColumn->addWidget(residential);
  rightColumn->addWidget(stamp);
  rightColumn->addStretch(1);
  auto* columns = new QHBoxLayout;
  columns->addLayout(form, 1);
  columns->addLayout(rightColumn, 1);
  auto* content = new QVBoxLayout;
  content->addLayout(columns);
  content->addWidget(grpCommunication_);
  content->addStretch(1);
  auto* body = sideBarBody(side);
  body->addLayout(content, 1);

  statusBar_ = new StatusBarWidget(ctx_, "StatusBar", {"DEB119A", "Contacts Maintenance", ""}, 2);
  bodyOverStatusBar(this, body, statusBar_);

  // Only the editable fields are chained, top to bottom and then the residential numbers; the
  // shown fields have NoFocus and never enter it.
  setTabOrder(edTitle_, edName_);
  setTabOrder(edName_, edSurname_);
  setTabOrder(edSurname_, edBirthday_);
  setTabOrder(edBirthday_, edDesignation_);
  setTabOrder(edDesignation_, edCellPhone_);
  setTabOrder(edCellPhone_, edBizTelPhone1_);
  setTabOrder(edBizTelPhone1_, edTelPhone_);
  setTabOrder(edTelPhone_, edEMail_);
  setTabOrder(edEMail_, edFax_);
  setTabOrder(edFax_, edDepartment_);
  setTabOrder(edDepartment_, edWebsite_);
  setTabOrder(edWebsite_, edResTelPhone1_);
  setTabOrder(edResTelPhone1_, edResTelPhone2_);

  addWindowKey(this, QKeySequence(Qt::Key_F10), [this] { SaveClick(); });
  resize(900, 560);
}

// Both find controls by the object names set when they were made; a column without a control gives
// nullptr.
QLineEdit* TfrmDEB119A::field(const QString& column) const { return findChild<QLineEdit*>("ed" + column); }
QCheckBox* TfrmDEB119A::option(const QString& column) const { return findChild<QCheckBox*>("cb" + column); }

// shown_ makes FormShow run on the first show only, so showing the window again does not reload
// the row over what was typed.
void TfrmDEB119A::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TfrmDEB119A::lockField(QLineEdit* edit) {
  edit->setReadOnly(true);
  edit->setFocusPolicy(Qt::NoFocus);
}

// sPrtySeq starts at 0; a new contact gets its sequence only when Validation fetches it.
void TfrmDEB119A::FormShow() {
  sPrtySeq = 0;
  // When the access check for "DEB" 44 answers "N", the communication options and the e-mail and
  // cellphone fields cannot be changed, whatever the mode.
  if (sfqrv_GetAccess(ctx_.session, "DEB", 44) == "N") {
    grpCommunication_->setEnabled(false);
    lockField(edEMail_);
    lockField(edCellPhone_);
  }
  // A new contact starts with e-mailed statements and quotes/invoices on; every other option
  // starts off.
  if (xFunction == 1) {
    cbMailStmt_->setChecked(true);
    cbMailInv_->setChecked(true);
  } else {
    // Runs for both change and delete, so the delete mode shows the row it will remove.
    ExtractData();
    // A loaded contact shows whole (a long text scrolls in its field beyond the limit).
    for (QLineEdit* edit : findChildren<QLineEdit*>()) fitLineEditTo(edit, edit->text(), 50);
  }
  if (xFunction == 3) {
    // Disables every line edit, the shown ones included, so nothing can be typed before the
    // delete.
    for (QWidget* w : findChildren<QLineEdit*>()) w->setEnabled(false);
    grpCommunication_->setEnabled(false);
    setSideBarCaption(btnSave_, "DELETE");
    statusBar_->display("Error", "Press [F10] to Delete", 1);
    // With every field disabled the window itself takes the keys, so that F10 and Esc reach it.
    setFocusPolicy(Qt::StrongFocus);
    setFocus();
  } else {
    edTitle_->setFocus();
  }
}

// Loads the row named by xRecID. A missing row is reported and the fields stay empty with sPrtySeq
// 0.
void TfrmDEB119A::ExtractData() {
  try {
    auto rs = ctx_.gData.query(contactLoadStatement(xRecID));
    if (!rs->next()) {
      sfg_ErrorDlg(ctx_, "999999", "System Error : Contact not found : " + std::to_string(xRecID), kContactModule,
                   "ExtractData");
      return;
    }
    sPrtySeq = rs->integer("PrtySeq");
    // Pairs each field with the result column it shows; the four DTO fields show the stored stamp,
    // which fillRecord does not read back.
    const std::pair<QLineEdit*, const char*> fields[] = {
        {edTitle_, "TITLE"},          {edName_, "NAME"},           {edSurname_, "SURNAME"},
        {edBirthday_, "BIRTHDAY"},    {edDesignation_, "DESIGNATION"}, {edResTelPhone1_, "RESTELPHONE1"},
        {edResTelPhone2_, "RESTELPHONE2"}, {edBizTelPhone1_, "BIZTELPHONE1"}, {edCellPhone_, "CELLPHONE"},
        {edDepartment_, "DEPARTMENT"}, {edEMail_, "EMAIL"},        {edWebsite_, "WEBSITE"},
        {edDTODate_, "DTODATE"},      {edDTOTime_, "DTOTIME"},     {edDTOUser_, "DTOUSER"},
        {edDTOMacID_, "DTOMACID"},    {edTelPhone_, "TELPHONE"},   {edFax_, "FAX"},
    };
    for (const auto& [edit, column] : fields) edit->setText(q(rs->text(column)));
    const std::pair<QCheckBox*, const char*> options[] = {
        {cbMailStmt_, "MailStmt"},         {cbMailInv_, "MailInv"},           {cbMailOTP_, "MailOTP"},
        {cbSMSOTP_, "SMSOTP"},             {cbSMSTxans_, "SMSTxans"},         {cbSMSMarketing_, "SMSMarketing"},
        {cbWhatsAppOTP_, "WhatsAppOTP"},   {cbWhatsAppStmt_, "WhatsAppStmt"}, {cbWhatsAppTxans_, "WhatsAppTxans"},
        {cbWhatsAppMarketing_, "WhatsAppMarketing"},
    };
    // Anything but "Y", an empty column included, leaves the box unchecked.
    for (const auto& [box, column] : options) box->setChecked(rs->text(column) == "Y");
    // For the contact with priority sequence 1, the name, title, designation, telephone, fax and
    // e-mail fields are locked; birth date, department and website stay editable.
    if (sPrtySeq == 1)
      for (QLineEdit* edit : {edTitle_, edDesignation_, edName_, edSurname_, edBizTelPhone1_, edTelPhone_,
                              edResTelPhone1_, edResTelPhone2_, edCellPhone_, edFax_, edEMail_})
        lockField(edit);
  } catch (const sql::SqlError& e) {
    // Fields set before the error keep their loaded text.
    sfg_ErrorDlg(ctx_, "999999", std::string("SQL Error Reading DEBCONTACTS\r") + e.what(), kContactModule,
                 "ExtractData");
  }
}

// Collects only what checkContactForm checks: title, names, e-mail, cellphone, birth date and the
// ten options.
ContactForm TfrmDEB119A::contactForm() const {
  ContactForm f;
  f.title = edTitle_->text().toStdString();
  f.name = edName_->text().toStdString();
  f.surname = edSurname_->text().toStdString();
  f.email = edEMail_->text().toStdString();
  f.cellphone = edCellPhone_->text().toStdString();
  f.birthday = edBirthday_->text().toStdString();
  f.mailStmt = cbMailStmt_->isChecked();
  f.mailInv = cbMailInv_->isChecked();
  f.mailOTP = cbMailOTP_->isChecked();
  f.smsOTP = cbSMSOTP_->isChecked();
  f.smsTxans = cbSMSTxans_->isChecked();
  f.smsMarketing = cbSMSMarketing_->isChecked();
  f.whatsAppOTP = cbWhatsAppOTP_->isChecked();
  f.whatsAppStmt = cbWhatsAppStmt_->isChecked();
  f.whatsAppTxans = cbWhatsAppTxans_->isChecked();
  f.whatsAppMarketing = cbWhatsAppMarketing_->isChecked();
  return f;
}

// Shows the message in status slot 1, moves focus to the field at fault if there is one, and
// returns false so a check can end with return fail(...).
bool TfrmDEB119A::fail(const std::string& message, QWidget* focus) {
  statusBar_->display("Error", message, 1);
  if (focus) focus->setFocus();
  return false;
}

// Slot 1 is cleared first so a message from an earlier failed save does not stay after the checks
// pass.
bool TfrmDEB119A::Validation() {
  statusBar_->reset(1);
  // A new contact's sequence decides whether it is the primary one, so it is known before the title
  // check: the first contact of a debtor may be titled MAIN.
  if (xFunction == 1) sPrtySeq = Get_NextPrtySeq(ctx_, account_);
  const ContactCheck check = checkContactForm(contactForm(), sPrtySeq);
  if (!check.passed) {
    // Maps the failing field to its control; a field outside these five gives no focus target and
    // focus stays where it was.
    QWidget* focus = check.focus == ContactField::Title       ? static_cast<QWidget*>(edTitle_)
                     : check.focus == ContactField::Name      ? edName_
                     : check.focus == ContactField::EMail     ? edEMail_
                     : check.focus == ContactField::CellPhone ? edCellPhone_
                     : check.focus == ContactField::Birthday  ? edBirthday_
                                                              : nullptr;
    return fail(check.message, focus);
  }
  // The duplicate check is for new contacts only; a changed contact keeps the sequence it was
  // loaded with.
  if (xFunction != 1) return true;
  try {
    if (sld_CheckDuplicates(ctx_, prtySeqDuplicateStatement(ctx_.session, account_, sPrtySeq), "DebContacts"))
      return fail("Duplicate Priority Sequence Number", edTitle_);
  } catch (const LookupError& e) {
    ctx_.dialogs.errorBox(e.what());
    return false;
  }
  return true;
}

// Prepare runs first, then every column is set. The stamp comes from the session and the clock
// rather than the shown stamp fields, so the row records who saved it and when. The debtor type is
// always "D".
void TfrmDEB119A::fillRecord(TDebContacts& c) const {
  const Session& s = ctx_.session;
  c.Prepare();
  c.zCO = s.gCO;
  c.zBranch = s.gDebBranch;
  c.zPrtySeq = sPrtySeq;
  c.zAccount = account_;
  c.zDebtorType = "D";
  c.zTitle = edTitle_->text().toStdString();
  c.zName = edName_->text().toStdString();
  c.zSurname = edSurname_->text().toStdString();
  c.zBirthday = edBirthday_->text().toStdString();
  c.zDesignation = edDesignation_->text().toStdString();
  c.zResTelPhone1 = edResTelPhone1_->text().toStdString();
  c.zResTelPhone2 = edResTelPhone2_->text().toStdString();
  c.zBizTelPhone1 = edBizTelPhone1_->text().toStdString();
  c.zCellPhone = edCellPhone_->text().toStdString();
  c.zDepartment = edDepartment_->text().toStdString();
  c.zEMail = edEMail_->text().toStdString();
  c.zWebsite = edWebsite_->text().toStdString();
  c.zTelPhone = edTelPhone_->text().toStdString();
  c.zFax = edFax_->text().toStdString();
  c.zDTODate = sfg_Date(ctx_, 0);
  c.zDTOTime = sfg_Time(ctx_.clock);
  c.zDTOUser = s.gUserCode;
  c.zDTOMacID = s.gPCName;
  c.zMailStmt = yn(cbMailStmt_);
  c.zMailInv = yn(cbMailInv_);
  c.zMailOTP = yn(cbMailOTP_);
  c.zSMSOTP = yn(cbSMSOTP_);
  c.zSMSTxans = yn(cbSMSTxans_);
  c.zSMSMarketing = yn(cbSMSMarketing_);
  c.zWhatsAppOTP = yn(cbWhatsAppOTP_);
  c.zWhatsAppStmt = yn(cbWhatsAppStmt_);
  c.zWhatsAppTxans = yn(cbWhatsAppTxans_);
  c.zWhatsAppMarketing = yn(cbWhatsAppMarketing_);
}

void TfrmDEB119A::SaveClick() {
  if (xFunction != 3) {
    if (!Validation()) return;
  } else if (trimText(edTitle_->text().toStdString()) == "MAIN") {
    sfg_ErrorDlg(ctx_, "999999", "CANNOT DELETE PRIMARY CONTACT", kContactModule, "Validation");
    return;
  }
  // Answering no leaves the window open and nothing is written.
  if (!sfg_QuestionDlg(ctx_, "Debtor Contacts", "Process Update ?")) return;

  TDebContacts record;
  // Emptying the buffer first makes this contact's statement the only one execMainBuffer runs.
  sfg_ClearSQL(ctx_.session);
  if (xFunction == 3) {
    sfg_AddSQL(ctx_.session, contactDeleteStatement(xRecID), "");
  } else {
    fillRecord(record);
    // GenerateSQL answers "0" when it has built the statement; any other text is the error that is
    // shown.
    const std::string result = record.GenerateSQL(ctx_);
    if (result != "0") {
      // Nothing to store: the window stays open with what was typed.
      sfg_ErrorDlg(ctx_, "999999", "Error Updating Contact Details\r" + result, kContactModule, "UpdateData");
      return;
    }
    // A new contact goes through the suite's store statement; a change names its row by key, as
    // the priority sequence may be shared (0 for contacts made elsewhere) and would change them all.
    sfg_AddSQL(ctx_.session, xFunction == 2 ? record.updateByRecIDStatement(xRecID) : record.zReturnSQL, "");
  }
  if (!execMainBuffer(ctx_)) {
    // Rolled back and reported: the window stays open with the input, so that F10 can try again.
    statusBar_->display("Error", "Failed to save | Transaction rolled back", 1);
    return;
  }
  // xUpdated is set only after the statement ran, then accept closes the window.
  xUpdated = true;
  accept();
}

}  // namespace qrv
