/*
 * Lays out the shared fingerprint sign-in window and drives the reader through a 100 ms timer. On
 * first show, FormShow fills the database list and starts the reader and the timer. pollReader
 * then handles the reader's events in order: Started marks the reader ready and begins a capture,
 * and a Captured sample runs FingerprintSignIn with hooks back into this window. A successful
 * sign-in and Cancel both end in done, which stops the timer and the capture. busy_, readerReady_
 * and xReturn keep events from being handled during a sign-in, before the reader is up, or after
 * the window has decided to close.
 */
#include "app/windows/fingerprint_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/signin.h"
#include "app/signin_rules.h"
#include "app/startup.h"
#include "app/windows/look.h"
#include "common/windows/status_bar_widget.h"

namespace qrv {
namespace {

// The picture area; imgFinger_ is two pixels larger each way to fit its one-pixel border.
constexpr int kPictureWidth = 120;
constexpr int kPictureHeight = 150;
// How often pollReader runs, in milliseconds.
constexpr int kPollMs = 100;

// The picture shown until the reader sends one: a finger's ridges, drawn.
QPixmap fingerprintDrawing() {
  QPixmap picture(kPictureWidth, kPictureHeight);
  picture.fill(Qt::white);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath outline;
  outline.addRoundedRect(QRectF(14, 8, 92, 134), 46, 46);
  p.fillPath(outline, QColor(232, 239, 247));
  p.setClipPath(outline);
  p.setPen(QPen(QColor(31, 78, 121), 2.2, Qt::SolidLine, Qt::RoundCap));
  // Loops around a core: arches open towards the bottom, as on a finger pad.
  const QPointF core(60, 70);
  // Fourteen arcs (r = 6 to 97). Each starts 25 degrees below the right-hand horizontal and sweeps
  // 230 degrees counter-clockwise, which leaves the gap at the bottom. Qt angles are in sixteenths
  // of a degree, hence the * 16.
  for (int r = 6; r < 100; r += 7) {
    const QRectF box(core.x() - r * 0.85, core.y() - r, r * 1.7, r * 2.1);
    p.drawArc(box, -25 * 16, 230 * 16);
  }
  // Lower ridges drawn as slanted lines, which the clip path keeps inside the outline: for y = 107
  // the line runs from (14, 108.05) to (106, 101).
  for (int y = 100; y < 150; y += 7) p.drawLine(QPointF(14, y + (y - 100) * 0.15), QPointF(106, y - 6));
  // Clipping is switched off so that the outline's own stroke is drawn in full over the ridges.
  p.setClipping(false);
  p.setPen(QPen(QColor(31, 78, 121), 1.5));
  p.drawPath(outline);
  return picture;
}

QLabel* fixedText(const QString& text, bool emphasised = false) {
  auto* label = new QLabel(text);
  label->setAccessibleName(text);
  if (emphasised) {
    QFont f = label->font();
    f.setBold(true);
    // Emphasised text is bold and 15% larger than the label's default size.
    f.setPointSizeF(f.pointSizeF() * 1.15);
    label->setFont(f);
  }
  return label;
}

}  // namespace

FingerprintLoginWindow::FingerprintLoginWindow(AppContext& ctx, SysLogIn& login, fingerprint::Reader& reader,
                                               TfrmCMN999::ForcedChange forcedChange, FingerprintMake make,
                                               const QString& formCode, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ctx_(ctx),
      reader_(reader),
      forcedChange_(std::move(forcedChange)),
      signIn_(ctx, login, reader, make),
      formCode_(formCode) {
  setObjectName("Tfrm" + formCode);
  setAccessibleName("Fingerprint Log-In");
  setModal(true);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* body = new QWidget;
  auto* columns = new QHBoxLayout(body);
  columns->setContentsMargins(kWindowMargin * 2, kWindowMargin * 2, kWindowMargin * 2, kWindowMargin);
  columns->setSpacing(kWindowMargin * 2);

  imgFinger_ = new QLabel;
  imgFinger_->setObjectName("imgFinger");
  imgFinger_->setAccessibleName("Fingerprint Image");
  imgFinger_->setFixedSize(kPictureWidth + 2, kPictureHeight + 2);
  imgFinger_->setAlignment(Qt::AlignCenter);
  imgFinger_->setStyleSheet("QLabel { border: 1px solid rgb(190, 200, 212); background: white; }");
  imgFinger_->setPixmap(fingerprintDrawing());
  columns->addWidget(imgFinger_, 0, Qt::AlignTop);

  auto* right = new QVBoxLayout;
  right->setSpacing(kWindowSpacing);
  texts_ = new QVBoxLayout;
  texts_->setSpacing(4);
  texts_->addWidget(fixedText("Place your Finger on the Device", true));
  texts_->addWidget(fixedText("OR"));
  texts_->addWidget(fixedText("Cancel to Log-in Manually"));
  right->addLayout(texts_);
  right->addSpacing(kWindowSpacing);

  auto* databaseRow = new QHBoxLayout;
  databaseRow->setSpacing(kWindowSpacing);
  auto* lblDatabase = fixedText("Select Company");
  databaseRow->addWidget(lblDatabase);
  cmbDatabase_ = new QComboBox;
  cmbDatabase_->setObjectName("cmbDatabase");
  cmbDatabase_->setAccessibleName("Select Company");
  cmbDatabase_->setToolTip("Select Company");
  cmbDatabase_->setEditable(false);
  cmbDatabase_->setMinimumWidth(220);
  lblDatabase->setBuddy(cmbDatabase_);
  databaseRow->addWidget(cmbDatabase_, 1);
  right->addLayout(databaseRow);

  lblReader_ = new QLabel;
  lblReader_->setObjectName("lblReader");
  // No accessible name of its own: screen readers read the text it shows.
  lblReader_->setWordWrap(true);
  lblReader_->setMinimumHeight(40);
  lblReader_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  right->addWidget(lblReader_);
  right->addStretch();

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnCancel_ = new QPushButton("Cancel");
  btnCancel_->setObjectName("btnCancel");
  btnCancel_->setAccessibleName("Cancel");
  btnCancel_->setAutoDefault(false);
  btnCancel_->setMinimumWidth(96);
  buttons->addWidget(btnCancel_);
  right->addLayout(buttons);
  columns->addLayout(right, 1);
  outer->addWidget(body, 1);

  statusBar_ = new StatusBarWidget(ctx_, "StatusBar1", {formCode, "", ""}, 1);
  outer->addWidget(statusBar_);

  connect(btnCancel_, &QPushButton::clicked, this, [this] { btnCancelClick(); });
  connect(cmbDatabase_, &QComboBox::currentTextChanged, this, [this] {
    // A reader that compares while it captures needs the templates of the entry now chosen.
    if (readerReady_ && reader_.matchesWhileCapturing()) startCapture();
  });
  // Not started here; FormShow starts it together with the reader.
  timer_.setInterval(kPollMs);
  connect(&timer_, &QTimer::timeout, this, [this] { pollReader(); });
  setTabOrder(cmbDatabase_, btnCancel_);
}

void FingerprintLoginWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first showing runs FormShow, so showing the window again neither restarts the reader
  // nor refills the list.
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void FingerprintLoginWindow::FormShow() {
  Session& s = ctx_.session;
  setWindowTitle(QString::fromStdString(s.gEXETitle));
  statusBar_->setPanelText(0, formCode_);
  statusBar_->setPanelText(1, QString::fromStdString(s.gEXETitle));
  statusBar_->setPanelText(2, QString::fromStdString("Version : " + s.gVersion));
  // pollReader handles events only while xReturn is "START".
  xReturn = "START";
  sDBDisplayName.clear();
  {
    const QSignalBlocker quiet(cmbDatabase_);  // the reader is not started yet
    cmbDatabase_->clear();
    const std::vector<std::string> entries = sli_DatabaseEntries(ctx_, formCode_.toStdString());
    for (const std::string& entry : entries) cmbDatabase_->addItem(QString::fromStdString(entry));
    // sli_FirstSelection picks the starting index from the entries and the DBDisplayName saved in
    // the session's settings.
    cmbDatabase_->setCurrentIndex(sli_FirstSelection(entries, sfg_ReadSession_INIFile(s, "DBDisplayName")));
  }
  setReaderNote("Starting the fingerprint reader...");
  // The reader reports back through events, and its Started or StartFailed event arrives through
  // pollReader; that is why the timer starts right after it.
  reader_.start();
  timer_.start();
  cmbDatabase_->setFocus();
}

void FingerprintLoginWindow::startCapture() {
  std::vector<std::string> templates;
  if (reader_.matchesWhileCapturing())
    templates = signIn_.templatesForCapture(cmbDatabase_->currentText().toStdString());
  reader_.beginCapture(templates);
}

void FingerprintLoginWindow::pollReader() {
  // busy_ is set by captured() for the whole sign-in.
  if (busy_) return;
  for (const fingerprint::Event& e : reader_.poll()) {
    if (xReturn != "START") return;  // closed by an earlier event
    using Kind = fingerprint::Event::Kind;
    switch (e.kind) {
      case Kind::Started:
        readerReady_ = true;
        readerStarted();
        startCapture();
        break;
      case Kind::StartFailed:
        // The reader is stopped and readerReady_ is cleared, so a change of database entry no
        // longer starts a capture.
        readerReady_ = false;
        reader_.stop();
        readerStartFailed(e.message);
        setReaderNote(QString::fromStdString(e.message) + ".\nCancel to log in with your password.");
        break;
      case Kind::Failed:
        // Unlike StartFailed, the reader is left running here; clearing readerReady_ only stops
        // the database list from starting new captures.
        readerReady_ = false;
        showStatus("Error", e.message);
        setReaderNote(QString::fromStdString(e.message) + ".\nCancel to log in with your password.");
        break;
      case Kind::ImageReceived:
        imageReceived(e.image);
        break;
      case Kind::FeatureInfo:
        featureInfo(e.quality);
        break;
      case Kind::Captured:
        // A Captured event without a sample is ignored.
        if (e.sample) captured(*e.sample);
        break;
    }
  }
}

void FingerprintLoginWindow::captured(const fingerprint::Sample& sample) {
  // Set before the sign-in and cleared after it, whether it succeeds, fails or throws, so
  // pollReader skips events in between.
  busy_ = true;
  CaptureSignInHooks hooks;
  hooks.show = [this](const std::string& kind, const std::string& text) { showStatus(kind, text); };
  hooks.focusDatabaseList = [this] { cmbDatabase_->setFocus(); };
  // With no forcedChange_ function set, the hook answers false without calling anything.
  hooks.forcedChange = [this](const std::string& userCode) { return forcedChange_ && forcedChange_(userCode, this); };
  bool signedIn = false;
  try {
    signedIn = signIn_.signInAfterCapture(cmbDatabase_->currentText().toStdString(), sample, hooks);
  } catch (...) {
    // The sign-in says why it stopped and does not throw; should anything still get through, this
    // window must go on taking fingers.
    showStatus("Error", "The sign-in failed: place your finger again.");
    ctx_.dialogs.setCursor("RESET");
  }
  // Copied after every attempt, successful or not, so sDBDisplayName always holds the entry of the
  // last capture.
  sDBDisplayName = signIn_.sDBDisplayName;
  busy_ = false;
  // xReturn changes before done(), so any events left in the current poll are dropped by the check
  // in pollReader.
  if (signedIn) {
    xReturn = "OK";
    done(QDialog::Accepted);
    return;
  }
  const std::string note = signIn_.tally().note();
  // On failure the window stays open, and the tally's note replaces the reader line only when the
  // note is not empty.
  if (!note.empty()) setReaderNote(QString::fromStdString(note));
}

void FingerprintLoginWindow::showStatus(const std::string& kind, const std::string& text) {
  if (kind.empty())
    statusBar_->reset(1);
  else
    statusBar_->display(kind, text, 1);
}

void FingerprintLoginWindow::setReaderNote(const QString& text) { lblReader_->setText(text); }

void FingerprintLoginWindow::showImage(const fingerprint::Image& image) {
  // A picture with a size that is not positive, or with fewer bytes than width × height, is not
  // drawn, so QImage never reads past the buffer. For example, 100 × 120 needs at least 12 000
  // bytes.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
    return;
  // The QImage wraps the reader's buffer without copying it, one byte per pixel with rows width
  // bytes apart; it is drawn into the pixmap before this call returns.
  const QImage grey(image.pixels.data(), image.width, image.height, image.width, QImage::Format_Grayscale8);
  QPixmap picture(kPictureWidth, kPictureHeight);
  picture.fill(Qt::white);
  QPainter p(&picture);
  // Drawn at the top left with the reader's own width and height (cut to the picture's area).
  p.drawImage(QPoint(0, 0), grey);
  imgFinger_->setPixmap(picture);
}

void FingerprintLoginWindow::btnCancelClick() {
  // xReturn is set before done(), so reject() lets this close through.
  xReturn = "CANCEL";
  done(QDialog::Rejected);
}

void FingerprintLoginWindow::keyPressEvent(QKeyEvent* event) {
  // Enter and Esc do not close this window by themselves.
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(event);
}

// Refuses every route to reject(), such as Esc or a close request, unless Cancel has set xReturn
// first.
void FingerprintLoginWindow::reject() {
  if (xReturn == "CANCEL") QDialog::reject();
}

void FingerprintLoginWindow::done(int result) {
  // Every close goes through here, so the poll timer and any running capture stop before the
  // dialog ends.
  timer_.stop();
  reader_.cancelCapture();
  QDialog::done(result);
}

}  // namespace qrv
