// The register's windows as pictures, at their usual size and as a screen scaled to 150% shows
// them: the files go to QRV_SCREENSHOT_DIR when it is set (to look at), else to screenshots/ beside
// the test program.
#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include "app/windows/look.h"
#include "register/windows/company_window.h"
#include "register/windows/customer_list_window.h"
#include "register/windows/database_window.h"
#include "register/windows/register_window.h"
#include "register/windows/record_log_window.h"
#include "register/windows/server_window.h"
#include "register/windows/servers_window.h"
#include "register_windows.h"

namespace qrv {
namespace {

// Saves two pictures per window: a grab at the usual size, and a render into an image 1.5 times as
// large. For example, an 800 by 600 window gives a 1200 by 900 image.
void savePictures(QWidget& window, const QString& name) {
  const char* env = std::getenv("QRV_SCREENSHOT_DIR");
  const QString dir = env ? QString(env) : QCoreApplication::applicationDirPath() + "/screenshots";
  QDir().mkpath(dir);
  // Pending layout and paint events are run first, so the grab shows the finished window.
  QApplication::processEvents();
  const QPixmap usual = window.grab();
  // The grab must match the window's size, so each picture is at the usual scale.
  EXPECT_EQ(usual.size(), window.size()) << name.toStdString();
  EXPECT_TRUE(usual.save(dir + "/" + name + ".png"));
  // With device pixel ratio 1.5, render draws at the window's own coordinates scaled up. The fill
  // gives the image the window's background, since a new ARGB32 image is not cleared.
  QImage scaled(window.size() * 3 / 2, QImage::Format_ARGB32);
  scaled.setDevicePixelRatio(1.5);
  scaled.fill(window.palette().color(QPalette::Window));
  window.render(&scaled);
  EXPECT_TRUE(scaled.save(dir + "/" + name + "@150.png"));
}

class RegisterPictures : public test::RegisterWindowFixture {
 protected:
  void SetUp() override {
    // The look is applied to the application before any window is built, so every picture uses it.
    applyLook(*qApp);
    RegisterWindowFixture::SetUp();
    f.exec(f.ctx().cfgData,
           "UPDATE ServerMst SET [OperatingSystem] = 'WINDOWS SERVER 2022', [Memory] = '64', [SQLVersion] = '2019', "
           "[DBCount] = '2', [SvrUserCode] = 'administrator', [SvrPassword] = 'Svr#Pass1', [TeamViewerID] = "
           "'1 234 567 890', [TeamViewerPswd] = 'tv', [AnyDeskID] = 'coastal@ad', [AnyDeskPswd] = 'ad', "
           "[RDPUserCode] = 'rdp', [RDPPswd] = 'rdp', [NinjaSvrName] = 'NINJA-01', [NinjaName] = 'coastal'");
    f.exec(f.ctx().cfgData, "UPDATE DatabaseMst SET [DBUser] = 'sa', [DBPswd] = 'x', [DBLocation] = 'LOCAL SERVER', "
                            "[SvrHQBranch] = 'Y', [RegLocation] = 'Durban'");
    // Forty more customers, 20 to 59, fill the list. Those whose number divides by 7 (21, 28 and
    // so on) get status I, the rest A.
    for (int i = 20; i < 60; ++i) f.addCustomer(i, "Customer " + std::to_string(i), i % 7 ? "A" : "I", "D000" + std::to_string(i));
  }
};

TEST_F(RegisterPictures, EveryWindow) {
  // createRegisterWindow returns a widget pointer, cast here to the customer list type it builds.
  std::unique_ptr<TfrmTSH200> list(static_cast<TfrmTSH200*>(createRegisterWindow(f.ctx(), nullptr)));
  ASSERT_NE(list, nullptr);
  list->show();
  list->showSearch(CustomerSearch::Name);
  list->searchText()->setText("coast");
  savePictures(*list, "TSH200-customers");
  list->findText()->setText("qrv");
  list->runFind();
  savePictures(*list, "TSH200-find");

  TfrmTSH201 servers(f.ctx());
  servers.setCustomer(10, "Coastal Foods");
  servers.show();
  savePictures(servers, "TSH201-servers");

  TfrmTSH202 server(f.ctx());
  server.setRecord(10, "Coastal Foods", f.recIdOf("ServerMst", "ServerID = 1"));
  server.show();
  server.findChild<QLineEdit*>("edDescription")->clear();
  // The description was cleared, so the save is refused and the window stays open with its status
  // message for the picture.
  server.Save();  // refused: the status bar shows why
  savePictures(server, "TSH202-server");

  TfrmTSH203 database(f.ctx());
  database.setRecord(10, "Coastal Foods", f.recIdOf("DatabaseMst", "DBID = 1 AND CustID = 10"));
  database.show();
  savePictures(database, "TSH203-database");

  TfrmTSH204 company(f.ctx());
  company.setRecord(kFunctionDelete, 10, 1, 1, f.recIdOf("DatabaseCO", "CO = 'C01'"));
  company.show();
  savePictures(company, "TSH204-company-delete");

  // This save succeeds and gives the history window a row to show.
  server.findChild<QLineEdit*>("edDescription")->setText("Head office 2");
  server.Save();
  std::unique_ptr<RecordLogWindow> history(RecordLogWindow::history(
      f.ctx(), RegisterKind::Server, f.recIdOf("ServerMst", "ServerID = 1"), "Server 1", nullptr));
  history->show();
  savePictures(*history, "TSH205-history");
}

}  // namespace
}  // namespace qrv
