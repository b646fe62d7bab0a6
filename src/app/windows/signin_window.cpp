/*
 * Builds and runs the standard sign-in dialog TfrmCMN999. The constructor lays out the logo, a
 * card holding the company list, user code, password, OK and Cancel, and a status bar. The first
 * showing fills the list, reselects the last company and loads that company's background. OK runs
 * signInAttempt inside btnOKClick: it checks the fields, verifies the database, connects and
 * upgrades the till database, signs in through SysLogIn, then applies the forced password change.
 * Every failure goes through stop, which reports in status panel 1, moves the focus and resets the
 * cursor, leaving the window open; xReturn tells the caller how it closed.
 */
#include "app/windows/signin_window.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/signin.h"
#include "app/signin_rules.h"
#include "app/startup.h"
#include "app/windows/database_select_window.h"
#include "app/windows/upper_case_edit.h"
#include "common/helpers.h"
#include "common/messages.h"
#include "common/windows/status_bar_widget.h"
#include "data/modules.h"
#include "data/sql_builder.h"
#include "platform/text.h"
#include "schema/till_version.h"

namespace qrv {
namespace {

// The program's level of the till database schema.
constexpr const char* kTillSchemaLevel = "14.47.41";

// The product logo, drawn rather than shipped: a rounded mark with the suite's initial, a ring
// with its tail drawn as lines (a font of its own would cost the window a font to load).
QPixmap productLogo() {
  // The pixmap starts transparent, so only the rounded mark is painted and the corners outside it
  // show the window behind.
  QPixmap logo(56, 56);
  logo.fill(Qt::transparent);
  QPainter p(&logo);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(31, 78, 121));
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(2, 2, 52, 52), 12, 12);
  // The ring and its tail share one round-capped pen, so the tail's ends are rounded like the
  // ring's stroke.
  p.setPen(QPen(QColor(255, 236, 168), 5.5, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(27, 26.5), 13, 13.5);
  p.drawLine(QPointF(31, 32), QPointF(40.5, 42));
  return logo;
}

// A label that reads and acts as a link, without the document of a rich-text label.
class LinkLabel : public QLabel {
 public:
  LinkLabel(const QString& text, std::function<void()> activated) : QLabel(text), activated_(std::move(activated)) {
    setCursor(Qt::PointingHandCursor);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    QPalette link = palette();
    link.setColor(QPalette::WindowText, link.color(QPalette::Link));
    setPalette(link);
  }

 protected:
  // Fires only for a left-button release that is still inside the label, so pressing and then
  // dragging off the label cancels the action; the base class sees the event first.
  void mouseReleaseEvent(QMouseEvent* event) override {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) activated_();
  }

 private:
  std::function<void()> activated_;
};

// The panel behind the fields: white, a little see-through, with round corners.
class Card : public QWidget {
 protected:
  // An alpha of 215 of 255 lets the dialog's background picture or gradient show faintly through
  // the card.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 215));
    p.drawRoundedRect(QRectF(rect()), 8, 8);
  }
};

}  // namespace

// These flags give a title bar with no system close button, which leaves OK and Cancel as the ways
// out.
TfrmCMN999::TfrmCMN999(AppContext& ctx, SysLogIn& login, ForcedChange forcedChange, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ctx_(ctx),
      login_(login),
      forcedChange_(std::move(forcedChange)) {
  setObjectName("TfrmCMN999");
  setAccessibleName("Log-In");
  setModal(true);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  auto* body = new QWidget;
  auto* grid = new QGridLayout(body);
  grid->setContentsMargins(24, 20, 24, 16);
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(8);

  auto* logo = new QLabel;
  logo->setObjectName("ImgLogInLogo");
  logo->setAccessibleName("Logo");
  logo->setPixmap(productLogo());
  // The logo spans rows 0 and 1 of column 0; the heading takes columns 1 and 2 of the same rows,
  // and the card below spans all three columns.
  grid->addWidget(logo, 0, 0, 2, 1, Qt::AlignTop);

  // Plain labels: a rich-text label costs the window a document of its own to lay out.
  auto* product = new QLabel("QUORVEL");
  QFont large = product->font();
  large.setPointSize(15);
  large.setBold(true);
  product->setFont(large);
  auto* module = new QLabel("Time Sheets");
  auto* heading = new QVBoxLayout;
  heading->setSpacing(0);
  heading->addStretch();
  heading->addWidget(product);
  heading->addWidget(module);
  heading->addStretch();
  grid->addLayout(heading, 0, 1, 2, 2, Qt::AlignLeft | Qt::AlignVCenter);

  auto* card = new Card;
  card->setObjectName("card");
  auto* form = new QFormLayout(card);
  form->setContentsMargins(16, 14, 16, 14);
  form->setHorizontalSpacing(12);
  form->setVerticalSpacing(8);
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);

  // Clicking the label opens the same database selection window as F1.
  lblDatabase_ = new LinkLabel("Select Company", [this] { selectDatabase(); });
  lblDatabase_->setAccessibleName("Select Company");
  lblDatabase_->setToolTip("Search the database entries [F1]");
  cmbDatabase_ = new QComboBox;
  cmbDatabase_->setObjectName("cmbDatabase");
  cmbDatabase_->setAccessibleName("Select Company");
  cmbDatabase_->setEditable(false);
  cmbDatabase_->setMinimumWidth(230);
  // On Linux a list's accessible name is its current text; the label names it through its buddy.
  lblDatabase_->setBuddy(cmbDatabase_);
  form->addRow(lblDatabase_, cmbDatabase_);

  // Both fields take at most 10 characters and upper-case them as typed; only the password field
  // echoes '#'.
  edUserCode_ = new UpperCaseEdit("User Code", 10, false);
  edUserCode_->setObjectName("edUserCode");
  form->addRow("User Code", edUserCode_);
  edUserPswd_ = new UpperCaseEdit("Password", 10, true);
  edUserPswd_->setObjectName("edUserPswd");
  form->addRow("Password", edUserPswd_);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  buttons->addStretch();
  btnOK_ = new QPushButton("OK");
  btnOK_->setObjectName("btnOK");
  btnOK_->setAccessibleName("OK");
  // Neither button is auto-default, so Enter presses no button; the event filter installed on the
  // two fields decides what Enter does.
  btnOK_->setAutoDefault(false);
  btnCancel_ = new QPushButton("&Cancel");
  btnCancel_->setObjectName("btnCancel");
  btnCancel_->setAccessibleName("Cancel");
  btnCancel_->setAutoDefault(false);
  buttons->addWidget(btnOK_);
  buttons->addWidget(btnCancel_);
  form->addRow(buttons);
  grid->addWidget(card, 2, 0, 1, 3);
  // Column 2 takes the spare width, keeping the logo and heading at their natural size on the
  // left.
  grid->setColumnStretch(2, 1);
  outer->addWidget(body, 1);

  // Messages throughout this window, from stop, the upgrade callbacks and the sign-in steps, go to
  // panel 1 of this bar.
  statusBar_ = new StatusBarWidget(ctx_, "StatusBar1", {"CMN999", "", ""}, 1);
  outer->addWidget(statusBar_);

  connect(btnOK_, &QPushButton::clicked, this, [this] { btnOKClick(); });
  // The caller reads xReturn after exec; CANCEL is also the value reject checks before it lets the
  // window close.
  connect(btnCancel_, &QPushButton::clicked, this, [this] {
    xReturn = "CANCEL";
    done(QDialog::Rejected);
  });
  edUserCode_->installEventFilter(this);
  edUserPswd_->installEventFilter(this);
  setTabOrder(cmbDatabase_, edUserCode_);
  setTabOrder(edUserCode_, edUserPswd_);
  setTabOrder(edUserPswd_, btnOK_);
  setTabOrder(btnOK_, btnCancel_);

  // The layout is built for 500 by 330, and the window cannot be resized.
  setFixedSize(500, 330);
}

void TfrmCMN999::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The flag runs the on-show steps on the first showing only, so later showings keep what the
  // user entered.
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TfrmCMN999::FormShow() {
  Session& s = ctx_.session;
  // Each first showing sets the session's till schema level to this program's level.
  s.gTillDBVersion = kTillSchemaLevel;
  setWindowTitle(QString::fromStdString(s.gEXETitle));
  statusBar_->setPanelText(0, "CMN999");
  statusBar_->setPanelText(1, QString::fromStdString(s.gEXETitle));
  statusBar_->setPanelText(2, QString::fromStdString("Version : " + s.gVersion));
  xReturn = "START";
  sDBDisplayName.clear();
  LoadSettings();
  sLastLogIn = sfg_ReadSession_INIFile(s, "DBDisplayName");
  // With no remembered entry, LoadSettings has already selected the first item. A remembered entry
  // that is no longer listed also falls back to the first item, or to none (index -1) when the
  // list is empty.
  if (!isBlank(sLastLogIn)) {
    int i = cmbDatabase_->findText(QString::fromStdString(sLastLogIn), Qt::MatchExactly);
    cmbDatabase_->setCurrentIndex(i >= 0 ? i : (cmbDatabase_->count() > 0 ? 0 : -1));
  }
  // Must run after sLastLogIn is read, because the background query selects by that display name.
  loadBackground();
  edUserCode_->setFocus();
}

void TfrmCMN999::LoadSettings() {
  // Clearing first keeps a repeated call from duplicating entries; the first entry is selected
  // whenever the list has any.
  cmbDatabase_->clear();
  for (const std::string& entry : sli_DatabaseEntries(ctx_, "CMN999"))
    cmbDatabase_->addItem(QString::fromStdString(entry));
  if (cmbDatabase_->count() > 0) cmbDatabase_->setCurrentIndex(0);
}

void TfrmCMN999::loadBackground() {
  try {
    // Looks up the two images stored for the remembered company. When there is no row, the
    // gradient stays in place.
    auto rs = ctx_.cData.query(std::string("SELECT [Img01], [Img02] ") + " FROM VCSettings WITH (NOLOCK) " +
                               " WHERE [DisplayName] = " + QuotedStr(sLastLogIn));
    if (!rs->next()) return;
    // Each column holding loadable image data replaces the previous picture, so when both load,
    // Img02 wins. Null, empty or undecodable columns are skipped and keep whatever was there.
    for (const char* column : {"Img01", "Img02"}) {
      if (rs->isNull(column)) continue;
      const std::string bytes = rs->text(column);
      QPixmap picture;
      if (!bytes.empty() && picture.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                                                 static_cast<uint>(bytes.size())))
        background_ = picture;
    }
    // Repaints so the new background shows at once.
    update();
  } catch (const std::exception& e) {
    // A query failure is reported in the error window, and the dialog carries on with its
    // gradient.
    sfg_ErrorDlg(ctx_, "999999", std::string("SQL Error on Table: VCSettings :-\r") + e.what(), "CMN999", "");
  }
}

void TfrmCMN999::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The status bar's strip is left out, so the picture or gradient fills only the area above it.
  const QRect area = rect().adjusted(0, 0, 0, -statusBar_->height());
  if (!background_.isNull()) {
    p.drawPixmap(area, background_);
    return;
  }
  // Without a stored picture, a diagonal gradient runs from the top-left to the bottom-right
  // corner.
  QLinearGradient g(area.topLeft(), area.bottomRight());
  g.setColorAt(0, QColor(220, 232, 244));
  g.setColorAt(1, QColor(160, 190, 220));
  p.fillRect(area, g);
}

void TfrmCMN999::stop(const std::string& message, QWidget* focus) {
  // The attempt's own messages ("Connecting to ...") end with it: the reason takes their place, or,
  // where a box has told it, the status line goes back to its own text.
  if (isBlank(message))
    statusBar_->reset(1);
  else
    statusBar_->display("Error", message, 1);
  // Focus goes to the field that needs attention, e.g. the password field when it was left blank.
  if (focus) focus->setFocus();
  // Every stop ends the busy cursor that signInAttempt sets at its start.
  ctx_.dialogs.setCursor("RESET");
}

void TfrmCMN999::btnOKClick() {
  // Every way out of an attempt puts the cursor back and leaves the window ready for the next one;
  // nothing that goes wrong in it reaches the event loop.
  try {
    signInAttempt();
  } catch (const std::exception& e) {
    // Clears the step callback, which captures this window, so SysLogIn stops reporting into it
    // once the attempt has failed.
    login_.onStep = nullptr;
    stop(e.what(), edUserCode_);
  } catch (...) {
    login_.onStep = nullptr;
    stop("The sign-in failed.", edUserCode_);
  }
}

// Checks run in this order: blank user code, blank password, blank company, the company's
// settings, the reserved code, the till connection and upgrade, the sign-in, and last the password
// rules. Each failure stops at once with its own message and focus.
void TfrmCMN999::signInAttempt() {
  Session& s = ctx_.session;
  ctx_.dialogs.setCursor("BUSY");
  statusBar_->reset(1);
  // Kept in the public field so it can be read after the window closes.
  sDBDisplayName = cmbDatabase_->currentText().toStdString();
  const std::string userCode = edUserCode_->text().toStdString();
  const std::string password = edUserPswd_->text().toStdString();
  if (isBlank(userCode)) return stop("User Code Cannot be Blank", edUserCode_);
  if (isBlank(password)) return stop("Please enter your Password", edUserPswd_);
  if (isBlank(sDBDisplayName)) return stop("Select the Log-In Company", cmbDatabase_);
  try {
    if (!login_.sli_VerifyDatabase(sDBDisplayName))
      return stop("Selected Database has NOT Settings Defined", cmbDatabase_);
    // Only the first six characters are compared: SYSTEM and SYSTEM1 are refused, SYST is not.
    if (userCode.substr(0, 6) == "SYSTEM") return stop("The SYSTEM user code is RESERVED", edUserCode_);

    ctx_.tData.ConnectDB_TIL();
    const bool levelRead = schema::tb_SignInUpgrade(
        ctx_,
        [this](const std::string& kind, const std::string& text) {
          // An empty kind clears panel 1; any other kind shows the text under that kind.
          if (kind.empty())
            statusBar_->reset(1);
          else
            statusBar_->display(kind, text, 1);
        },
        [this](int done, int total) {
          // A callback of (3, 40) shows "statement 3 of 40".
          statusBar_->display("Warn",
                              "Local DB Upgrade in Progress.   Please wait..... (statement " + std::to_string(done) +
                                  " of " + std::to_string(total) + ")",
                              1);
        });
    if (!levelRead) {
      // What the upgrade said stays in the status line.
      edUserCode_->setFocus();
      ctx_.dialogs.setCursor("RESET");
      return;
    }

    // Installed only for the sign-in call and removed right after it, on success and in every
    // catch.
    login_.onStep = [this](const std::string& what) { statusBar_->display("Msg", what, 1); };
    const bool signedIn = login_.sli_LogIn(userCode, password, s.gDBaseRecID, "", "");
    login_.onStep = nullptr;
    // SysLogIn leaves the reason for a refused sign-in in gErrorMsg.
    if (!signedIn) return stop(s.gErrorMsg, edUserCode_);
  } catch (const ConnectError& e) {
    login_.onStep = nullptr;
    // A connection failure is shown both in a message box and in the status line.
    ctx_.dialogs.errorBox(e.what());
    return stop(e.what(), edUserCode_);
  } catch (const std::exception& e) {
    login_.onStep = nullptr;
    // Read failures were shown in the error window where they happened.
    return stop(s.gErrorMsg.empty() ? e.what() : s.gErrorMsg, edUserCode_);
  }

  // A password equal to the default after trimming must be changed before the sign-in completes.
  // With no change handler, or a change not answered true, the window stays open with the status
  // line reset.
  if (trimText(password) == s.gDefaultPassword) {
    if (!forcedChange_ || !forcedChange_(userCode, this)) return stop("", edUserCode_);
  }
  // This check runs whatever the default-password check decided, so an expired password also needs
  // the change handler to answer true.
  if (sli_PasswordExpired(ctx_)) {
    if (!forcedChange_ || !forcedChange_(userCode, this)) return stop("", edUserCode_);
  }
  // Only this path sets OK and accepts the dialog.
  xReturn = "OK";
  ctx_.dialogs.setCursor("RESET");
  done(QDialog::Accepted);
}

void TfrmCMN999::selectDatabase() {
  TfrmCMN999E select(ctx_, this);
  // When FormShow answers false, the selection window is never opened.
  if (!select.FormShow()) return;
  select.exec();
  // A blank choice keeps the current selection; an unlisted one falls back to the first entry.
  if (isBlank(select.xDBName)) return;
  int i = cmbDatabase_->findText(QString::fromStdString(select.xDBName), Qt::MatchExactly);
  cmbDatabase_->setCurrentIndex(i >= 0 ? i : (cmbDatabase_->count() > 0 ? 0 : -1));
  edUserCode_->setFocus();
}

bool TfrmCMN999::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter in the user code moves to the password. In the password, it signs in only when a
    // password has been typed. Both cases are consumed, so the dialog's own Enter handling never
    // sees them.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      if (watched == edUserCode_) {
        edUserPswd_->setFocus();
        return true;
      }
      if (watched == edUserPswd_) {
        if (!isBlank(edUserPswd_->text().toStdString())) btnOKClick();
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmCMN999::keyPressEvent(QKeyEvent* event) {
  // F1 anywhere in the window opens the database selection, the same as clicking the label.
  if (event->key() == Qt::Key_F1) {
    selectDatabase();
    return;
  }
  // Enter and Esc do not close this window: OK and Cancel are its only ways out.
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(event);
}

void TfrmCMN999::reject() {
  // Only Cancel leaves without a sign-in (no close box; Esc does nothing).
  if (xReturn == "CANCEL") QDialog::reject();
}

}  // namespace qrv
