/*
 * Exercises the two fingerprint sign-in windows, TfrmCMN999C and TfrmCMN999D, against a simulated
 * reader, together with slif_Show_LogInForm, which chooses between them and the password window
 * TfrmCMN999. The fixture seeds a user EVA with a template in each window's format. `open` builds,
 * shows and polls a window once so it handles the reader's start. A test then places a finger and
 * calls pollReader to deliver it, and checks the status panels, xReturn ("START" while waiting,
 * "OK", "CANCEL"), the dialog result and the session user. The chooser tests drive real modal
 * windows through `whenModal`, a polling timer that acts on the next modal window to appear.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "app/signin.h"
#include "app/signin_workspace.h"
#include "app/startup.h"
#include "app/windows/fingerprint_login_forms.h"
#include "app/windows/fingerprint_persona_window.h"
#include "app/windows/fingerprint_zkteco_window.h"
#include "app/windows/signin_chooser.h"
#include "common/windows/status_bar_widget.h"
#include "platform/fingerprint/simulated_reader.h"

namespace qrv {
namespace {

namespace fs = std::filesystem;
using fingerprint::simulatedTemplate;
using fingerprint::SimulatedReader;

// Reader options that make starting the reader fail with the text `why`, which the windows then
// report.
SimulatedReader::Options failingToStart(const std::string& why) {
  SimulatedReader::Options o;
  o.startFailure = why;
  return o;
}

// A sign-in workspace with users EVA (templates of both makes) and a reader; the windows are made
// by the tests and shown offscreen.
class FingerprintWindows : public ::testing::Test {
 protected:
  // `login` is initialised after `w`, the member declared before it, so the context already
  // exists. The title and version feed the status panels. EVA's number 5 keys the TfrmCMN999D
  // template. Both templates come from "EVA-INDEX", so placing "EVA-INDEX" matches. `forced`
  // records who had to change a password and answers with `forcedAnswer`.
  FingerprintWindows() : login(w.ctx()) {
    w.session().gEXETitle = "QUORVEL : Time Sheets";
    w.session().gVersion = "14.47.41.0";
    w.addUser("EVA", "SECRET", "A", 5);
    const std::string eva = simulatedTemplate("EVA-INDEX");
    w.addPersonaTemplate("EVA", &eva);
    w.addZktTemplate(5, &eva);
    forced = [this](const std::string& userCode, QWidget*) {
      forcedFor.push_back(userCode);
      return forcedAnswer;
    };
  }

  template <typename Window>
  std::unique_ptr<Window> open(SimulatedReader& r) {
    // Each window gets the shared login, the reader under test and the forced-change callback.
    auto window = std::make_unique<Window>(w.ctx(), login, r, forced);
    window->show();
    window->pollReader();  // the reader's answer to its start
    return window;
  }

  // The text currently shown in status bar panel `index`.
  static QString panel(FingerprintLoginWindow& window, int index) {
    return window.statusBar()->shownText(index);
  }
  // Returns the first label whose accessible name equals `name`, or nullptr if none does.
  static QLabel* labelNamed(QWidget& window, const QString& name) {
    for (QLabel* l : window.findChildren<QLabel*>())
      if (l->accessibleName() == name) return l;
    return nullptr;
  }
  // The name a screen reader is given.
  static QString accessibleName(QWidget* widget) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
    return a ? a->text(QAccessible::Name) : QString();
  }
  // Sends the key straight to `target` and returns after it is handled, without needing focus or
  // an event loop.
  static void press(QWidget& target, int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&target, &event);
  }

  test::SignInWorkspace w;
  SysLogIn login;
  SimulatedReader reader{{}};
  TfrmCMN999::ForcedChange forced;
  std::vector<std::string> forcedFor;
  bool forcedAnswer = true;
};

TEST_F(FingerprintWindows, ShowLoadsTheListAndStartsTheReader) {
  // A session key and a DBDisplayName written to the session file make the database list preselect
  // "Second Company".
  w.session().gSessionKEY = "01-001-EVA";
  sfg_WriteSession_INIFile(w.session(), "DBDisplayName", "Second Company");
  auto persona = open<TfrmCMN999C>(reader);
  EXPECT_EQ(persona->windowTitle(), "QUORVEL : Time Sheets");
  EXPECT_EQ(panel(*persona, 0), "CMN999C");
  EXPECT_EQ(panel(*persona, 1), "QUORVEL : Time Sheets");
  EXPECT_EQ(panel(*persona, 2), "Version : 14.47.41.0");
  EXPECT_EQ(persona->xReturn, "START");
  ASSERT_EQ(persona->cmbDatabase()->count(), 2);
  EXPECT_EQ(persona->cmbDatabase()->currentText(), "Second Company");  // from the session file
  EXPECT_EQ(persona->cmbDatabase()->toolTip(), "Select Company");
  for (const char* text : {"Place your Finger on the Device", "OR", "Cancel to Log-in Manually", "Select Company"})
    EXPECT_TRUE(labelNamed(*persona, text)) << text;
  // Only the TfrmCMN999D window carries the "Fingerprint Log-In" heading, as checked below.
  EXPECT_FALSE(labelNamed(*persona, "Fingerprint Log-In"));
  EXPECT_TRUE(reader.capturing());
  EXPECT_EQ(persona->readerNote()->text(), "The fingerprint reader is ready.");
  // The first window is cancelled before the second is opened on the same reader.
  persona->btnCancelClick();

  // An enrolment is left running with two presses to go, so the test can see that opening the
  // TfrmCMN999D window stops it.
  reader.setEnrolling(2);
  auto zkt = open<TfrmCMN999D>(reader);
  EXPECT_EQ(panel(*zkt, 0), "CMN999D");
  EXPECT_TRUE(labelNamed(*zkt, "Fingerprint Log-In"));
  EXPECT_EQ(zkt->serialLabel()->text(), "Device Serial No: SIM-0001");
  EXPECT_EQ(panel(*zkt, 1), "Sensor connected");
  EXPECT_FALSE(reader.enrolling());  // an enrolment left running was stopped

  // Every control carries an accessible name: its own, or the text it shows.
  for (QWidget* widget : zkt->findChildren<QWidget*>()) {
    if (qobject_cast<QComboBox*>(widget) || qobject_cast<QPushButton*>(widget) || qobject_cast<QLabel*>(widget)) {
      EXPECT_FALSE(accessibleName(widget).isEmpty())
          << widget->metaObject()->className() << " " << widget->objectName().toStdString();
    }
  }
}

TEST_F(FingerprintWindows, AMatchingFingerSignsInAndCloses) {
  // The same match is run through both windows. gUserCode is cleared first, so its value
  // afterwards proves the sign-in happened.
  for (bool zkteco : {false, true}) {
    std::unique_ptr<FingerprintLoginWindow> window;
    if (zkteco)
      window = open<TfrmCMN999D>(reader);
    else
      window = open<TfrmCMN999C>(reader);
    w.session().gUserCode.clear();
    window->cmbDatabase()->setCurrentText(test::kEntry);
    ASSERT_TRUE(reader.place("EVA-INDEX"));
    window->pollReader();
    EXPECT_EQ(window->xReturn, "OK") << zkteco;
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(reader.capturing());  // the capture stops with the window
    EXPECT_EQ(window->sDBDisplayName, test::kEntry);
    EXPECT_EQ(w.session().gUserCode, "EVA");
  }
}

TEST_F(FingerprintWindows, ZktShowsTheFingerAndItsQuality) {
  auto zkt = open<TfrmCMN999D>(reader);
  const QImage before = zkt->fingerPicture()->pixmap().toImage();
  reader.setEnrolling(3);
  // The sample's extra lines carry a quality and a score. The finger itself matches nobody, so the
  // window stays at "START".
  reader.place("UNKNOWN\nquality=-1\nscore=41");
  zkt->pollReader();
  EXPECT_NE(zkt->fingerPicture()->pixmap().toImage(), before);
  // The quality message was shown, then the capture's verdict replaced it.
  EXPECT_EQ(panel(*zkt, 1), "No biometric information found on Database");
  EXPECT_EQ(zkt->xReturn, "START");

  const struct {
    bool registering;
    int index, quality, last;
    const char* text;
  } cases[] = {
      {false, 0, 0, 80, " Fingerprint quality good, quality=80"},
      {false, 0, -1, 41, " Fingerprint quality not good, Suspicious fingerprints, quality=41"},
      {false, 0, 7, 30, " Fingerprint quality not good, quality=30"},
      {true, 3, 0, 80, "Register status: still press finger 3 times! Fingerprint quality good, quality=80"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TfrmCMN999D::qualityText(c.registering, c.index, c.quality, c.last), c.text);
}

TEST_F(FingerprintWindows, ReaderThatFailsToStartLeavesOnlyCancel) {
  // The TfrmCMN999C window shows the reader's own failure text, while the TfrmCMN999D window shows
  // a fixed failure text and no serial number. In both, only Cancel remains, and it sets "CANCEL".
  SimulatedReader missing(failingToStart("No fingerprint reader is connected"));
  auto persona = open<TfrmCMN999C>(missing);
  EXPECT_EQ(panel(*persona, 1), "No fingerprint reader is connected");
  EXPECT_TRUE(persona->readerNote()->text().contains("Cancel to log in with your password"));
  EXPECT_FALSE(missing.capturing());
  EXPECT_TRUE(persona->btnCancel()->isEnabled());
  persona->btnCancel()->click();
  EXPECT_EQ(persona->xReturn, "CANCEL");
  EXPECT_FALSE(persona->isVisible());

  auto zkt = open<TfrmCMN999D>(missing);
  EXPECT_EQ(panel(*zkt, 1), "Initialializing Biometric Sensor FAILED");
  EXPECT_EQ(zkt->serialLabel()->text(), "");
  EXPECT_TRUE(zkt->isVisible());  // the window stays until Cancel
  zkt->btnCancel()->click();
  EXPECT_EQ(zkt->xReturn, "CANCEL");
}

TEST_F(FingerprintWindows, UnpluggedReaderIsReportedAndCancelStillWorks) {
  auto zkt = open<TfrmCMN999D>(reader);
  // A reader lost after start is reported on the next poll, in the panel and in the note, and
  // Cancel still works.
  reader.unplug();
  zkt->pollReader();
  EXPECT_EQ(panel(*zkt, 1), "The fingerprint reader was unplugged");
  EXPECT_TRUE(zkt->readerNote()->text().startsWith("The fingerprint reader was unplugged"));
  // Screen readers read what is shown.
  EXPECT_EQ(accessibleName(zkt->statusBar()->panel(1)), "The fingerprint reader was unplugged");
  EXPECT_EQ(accessibleName(zkt->readerNote()), zkt->readerNote()->text());
  EXPECT_TRUE(zkt->isVisible());
  zkt->btnCancel()->click();
  EXPECT_EQ(zkt->xReturn, "CANCEL");
}

TEST_F(FingerprintWindows, EscCancelsOnlyTheZktWindow) {
  auto persona = open<TfrmCMN999C>(reader);
  // Escape is ignored by the TfrmCMN999C window, which keeps waiting, and is cancelled by hand
  // below.
  press(*persona, Qt::Key_Escape);
  EXPECT_TRUE(persona->isVisible());
  EXPECT_EQ(persona->xReturn, "START");
  persona->btnCancelClick();

  auto zkt = open<TfrmCMN999D>(reader);
  press(*zkt, Qt::Key_Escape);
  EXPECT_FALSE(zkt->isVisible());
  EXPECT_EQ(zkt->xReturn, "CANCEL");
  EXPECT_EQ(zkt->result(), QDialog::Rejected);
}

TEST_F(FingerprintWindows, RefusalsLeaveTheWindowOpen) {
  // With no templates stored at all, the window reports "NO Biometric Data FOUND" and stays open.
  w.onMain("DELETE FROM SYSUserBiometrics");
  auto persona = open<TfrmCMN999C>(reader);
  reader.place("EVA-INDEX");
  persona->pollReader();
  EXPECT_EQ(panel(*persona, 1), "NO Biometric Data FOUND");
  EXPECT_TRUE(persona->isVisible());

  // Templates the reader cannot use are named plainly.
  const std::string vendor("\x01\x02\x03", 3), damaged = simulatedTemplate("");
  w.addPersonaTemplate("EVA", &vendor);
  w.addPersonaTemplate("EVA", &damaged);
  reader.place("EVA-INDEX");
  persona->pollReader();
  EXPECT_EQ(panel(*persona, 1), "No biometric information found on Database");
  EXPECT_EQ(persona->readerNote()->text(),
            "1 stored template is in another reader's format (another make or model) and cannot be matched on this "
            "machine. 1 stored template is damaged and could not be read.");
  EXPECT_EQ(persona->xReturn, "START");

  // An inactive user: the sign-in's own message box, and the window stays.
  const std::string eva = simulatedTemplate("EVA-INDEX");
  w.addPersonaTemplate("EVA", &eva);
  // Now the finger matches, but the user is inactive. The sign-in's own error box appears, the
  // window stays open and the cursor is reset.
  w.onMain("UPDATE SYSUser SET [Status] = 'I'");
  reader.place("EVA-INDEX");
  persona->pollReader();
  ASSERT_EQ(w.dialogs().callsOf("errorBox").size(), 1u);
  EXPECT_EQ(w.dialogs().callsOf("errorBox")[0].text, "The User as marked as INACTIVE");
  EXPECT_TRUE(persona->isVisible());
  EXPECT_EQ(w.dialogs().callsOf("cursor").back().text, "RESET");
}

TEST_F(FingerprintWindows, DefaultPasswordMustBeChangedBeforeOk) {
  // This stored password makes a matching sign-in call the forced-change callback. A false answer
  // keeps the window open at "START". A true answer on the next capture gives "OK".
  w.onMain("UPDATE SYSUser SET [UserPswd] = 'WXN582'");
  auto zkt = open<TfrmCMN999D>(reader);
  forcedAnswer = false;
  reader.place("EVA-INDEX");
  zkt->pollReader();
  EXPECT_EQ(forcedFor, std::vector<std::string>{"EVA"});
  EXPECT_TRUE(zkt->isVisible());
  EXPECT_EQ(zkt->xReturn, "START");
  // The next capture repeats everything.
  forcedAnswer = true;
  reader.place("EVA-INDEX");
  zkt->pollReader();
  EXPECT_EQ(forcedFor, (std::vector<std::string>{"EVA", "EVA"}));
  EXPECT_EQ(zkt->xReturn, "OK");
}

TEST_F(FingerprintWindows, ASecondFingerWaitsForTheSignInInProgress) {
  w.onMain("UPDATE SYSUser SET [UserPswd] = 'WXN582'");
  // The callback places a second finger and polls again while the first sign-in is still inside
  // it. `nested` stays 0 because that poll does not start another sign-in. The waiting finger is
  // taken up by the next outer poll, which is why `changes` reaches 2.
  int changes = 0, nested = 0;
  bool inChange = false;
  FingerprintLoginWindow* self = nullptr;
  forced = [&](const std::string&, QWidget*) {
    if (inChange) ++nested;
    inChange = true;
    ++changes;
    // While the change window is open: a second finger, and a tick of the window's timer.
    reader.place("EVA-INDEX");
    self->pollReader();
    inChange = false;
    return false;
  };
  auto window = open<TfrmCMN999C>(reader);
  // `self` is set before any finger is placed, so the callback never sees it null.
  self = window.get();
  reader.place("EVA-INDEX");
  window->pollReader();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(nested, 0);
  window->pollReader();  // the second finger, after the first sign-in ended
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(nested, 0);
}

// Writes the machine configuration of a workstation with a simulated reader of device code `code`.
void configureReader(test::SignInWorkspace& w, const std::string& code, const std::string& sampleFile) {
  // Sets the session flags and writes the configuration file under systemRoot. It names the device
  // code, asks for the simulated reader and gives the sample file the reader reads fingers from.
  Session& s = w.session();
  s.gBDActive = "Y";
  s.gBDDeviceCode = code;
  test::writeFile(fs::path(w.ctx().systemRoot) / "Program Files" / "Common Files" / "Microsoft Shared" / "MSHelp16" /
                      "MSHelp16.cnf",
                  "[HelpDevice]\nBDActive =Y\nBDDeviceCode=" + code + "\nReader=simulated\nSampleFile=" + sampleFile +
                      "\n");
}

// Acts on the next modal window of another class than `notClass` once it shows, and notes its
// class in `seen`.
void whenModal(std::vector<std::string>& seen, const std::function<void(QWidget*)>& act, const char* notClass = "") {
  // The timer lives on the heap and checks every 20 ms until a visible modal window of another
  // class than `notClass` appears. It then stops, schedules its own deletion, records the class
  // and calls `act`. `seen` is captured by reference, so it must outlive the timer.
  auto* timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, &seen, act, notClass] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || std::string(modal->metaObject()->className()) == notClass) return;
    timer->stop();
    timer->deleteLater();
    seen.push_back(modal->metaObject()->className());
    act(modal);
  });
  timer->start();
}

TEST_F(FingerprintWindows, ChooserShowsTheReadersWindowFirst) {
  const std::string sample = w.dir().file("finger.sample");
  // Code "02" opens the TfrmCMN999D window. Writing "EVA-INDEX" into the sample file acts as
  // placing the finger, and the file is gone afterwards.
  configureReader(w, "02", "finger.sample");
  std::vector<std::string> seen;
  whenModal(seen, [&](QWidget*) { test::writeFile(sample, "EVA-INDEX\n"); });
  EXPECT_TRUE(slif_Show_LogInForm(w.ctx(), login, forced, nullptr));
  EXPECT_EQ(seen, std::vector<std::string>{"qrv::TfrmCMN999D"});
  EXPECT_EQ(w.session().gUserCode, "EVA");
  EXPECT_FALSE(fs::exists(sample));
}

TEST_F(FingerprintWindows, ChooserFallsBackToThePasswordWindow) {
  // Code "01" opens the TfrmCMN999C window and "02" the TfrmCMN999D window. Cancelling it leads to
  // the password window, which is cancelled too, so the chooser returns false. The nested watcher
  // skips the fingerprint class, since that window may still be the active modal one when it first
  // ticks.
  for (const char* code : {"01", "02"}) {
    configureReader(w, code, "finger.sample");
    std::vector<std::string> seen;
    whenModal(seen, [&](QWidget* fingerprintWindow) {
      const std::string fingerprintClass = fingerprintWindow->metaObject()->className();
      static_cast<FingerprintLoginWindow*>(fingerprintWindow)->btnCancel()->click();
      whenModal(
          seen, [](QWidget* passwordWindow) { passwordWindow->findChild<QPushButton*>("btnCancel")->click(); },
          fingerprintClass == "qrv::TfrmCMN999C" ? "qrv::TfrmCMN999C" : "qrv::TfrmCMN999D");
    });
    EXPECT_FALSE(slif_Show_LogInForm(w.ctx(), login, forced, nullptr));
    EXPECT_EQ(seen, (std::vector<std::string>{code == std::string("01") ? "qrv::TfrmCMN999C" : "qrv::TfrmCMN999D",
                                              "qrv::TfrmCMN999"}))
        << code;
  }
  // Another code, or no reader in use: the password window at once.
  for (auto [active, code] : {std::pair{"Y", "03"}, std::pair{"N", "01"}}) {
    w.session().gBDActive = active;
    w.session().gBDDeviceCode = code;
    std::vector<std::string> seen;
    whenModal(seen, [](QWidget* passwordWindow) { passwordWindow->findChild<QPushButton*>("btnCancel")->click(); });
    EXPECT_FALSE(slif_Show_LogInForm(w.ctx(), login, forced, nullptr));
    EXPECT_EQ(seen, std::vector<std::string>{"qrv::TfrmCMN999"}) << active << code;
  }
}

// Pictures of both windows for a person to look at, in QRV_SCREENSHOTS when that names a folder.
TEST_F(FingerprintWindows, Pictures) {
  const char* folder = std::getenv("QRV_SCREENSHOTS");
  auto save = [&](QWidget& window, const char* name) {
    // The grab must match the window's size in device pixels. Pictures are saved only when the
    // environment variable is set. "EVA-RIGHT-THUMB" matches no stored template, which gives the
    // no-match picture.
    QApplication::processEvents();  // the layouts settle as they do on screen
    const QPixmap picture = window.grab();
    EXPECT_EQ(picture.size(), window.size() * picture.devicePixelRatio());
    if (folder) picture.save(QDir(folder).filePath(QString(name) + ".png"));
  };
  auto persona = open<TfrmCMN999C>(reader);
  save(*persona, "CMN999C-ready");
  persona->btnCancelClick();
  auto zkt = open<TfrmCMN999D>(reader);
  reader.place("EVA-RIGHT-THUMB\nquality=0");
  zkt->pollReader();
  save(*zkt, "CMN999D-no-match");
  zkt->btnCancelClick();
  SimulatedReader missing(failingToStart("No fingerprint reader is connected"));
  auto failed = open<TfrmCMN999D>(missing);
  save(*failed, "CMN999D-no-reader");
  failed->btnCancelClick();
}

}  // namespace
}  // namespace qrv
