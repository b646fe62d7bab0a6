/*
 * Tests the find field of the customer list window, TfrmTSH200. Typed text searches databases,
 * servers, companies and customers after a pause, shows the hits in their own grid in place of the
 * customer grid, opens a hit's record window on Enter and returns to the list on Esc. SetUp builds
 * and shows the window through createRegisterWindow. type() sends real key events, so the delayed
 * search is started as a user would start it, while runFind() runs the search at once.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "register/windows/customer_list_window.h"
#include "register/windows/database_window.h"
#include "register/windows/register_window.h"
#include "register/windows/server_window.h"
#include "register/windows/servers_window.h"
#include "register_windows.h"

namespace qrv {
namespace {

using test::gridColumn;
using V = std::vector<std::string>;

class RegisterFind : public test::RegisterWindowFixture {
 protected:
  void SetUp() override {
    RegisterWindowFixture::SetUp();
    w.reset(static_cast<TfrmTSH200*>(createRegisterWindow(f.ctx(), nullptr)));
    ASSERT_NE(w, nullptr);
    w->show();
  }
  void type(const QString& text) {
    // Focus goes to the find field first, so the key events land where a user's typing would.
    w->focusFind();
    test::typeText(w->findText(), text);
  }
  std::unique_ptr<TfrmTSH200> w;
};

TEST_F(RegisterFind, TypingFindsEveryKindAfterAPauseAndEscGoesBack) {
  EXPECT_FALSE(w->hitGrid()->isVisible());
  type("qrv");
  // Right after typing, the hit grid is still empty because the search waits for a pause. QTRY
  // then waits up to 2 seconds for the two hits.
  EXPECT_TRUE(gridColumn(w->hitGrid(), "Name").empty());  // not yet: the typing may go on
  QTRY_COMPARE_WITH_TIMEOUT(w->hitGrid()->model()->rowCount(), 2, 2000);
  EXPECT_TRUE(w->hitGrid()->isVisible());
  EXPECT_FALSE(w->grid()->isVisible());
  EXPECT_EQ(gridColumn(w->hitGrid(), "Kind"), (V{"Database", "Database"}));
  EXPECT_EQ(gridColumn(w->hitGrid(), "Name"), (V{"QRV-HQ", "QRV-TEST"}));
  EXPECT_EQ(gridColumn(w->hitGrid(), "Customer"), (V{"Coastal Foods", "Coastal Foods"}));

  // runFind skips the pause, so each search below is checked at once.
  w->findText()->setText("head");
  w->runFind();
  EXPECT_EQ(gridColumn(w->hitGrid(), "Kind"), (V{"Server"}));
  w->findText()->setText("c01");
  w->runFind();
  EXPECT_EQ(gridColumn(w->hitGrid(), "Kind"), (V{"Company"}));
  w->findText()->setText("ACME");
  w->runFind();
  // Upper-case ACME finds the customer stored as "acme retail", so matching ignores case.
  EXPECT_EQ(gridColumn(w->hitGrid(), "Name"), (V{"acme retail"}));
  w->findText()->setText("100%");
  w->runFind();
  // "100%" finds no rows.
  EXPECT_EQ(w->hitGrid()->model()->rowCount(), 0);

  // The first Esc empties the field and brings the customer grid back, but the window stays open.
  QTest::keyClick(w->findText(), Qt::Key_Escape);
  EXPECT_TRUE(w->findText()->text().isEmpty());
  EXPECT_FALSE(w->hitGrid()->isVisible());
  EXPECT_TRUE(w->grid()->isVisible());
  EXPECT_TRUE(w->isVisible());  // the first Esc only leaves the search
  test::expectAccessibleNames(w.get());
}

TEST_F(RegisterFind, EnterOpensTheHitOfEachKind) {
  const struct {
    const char* text;
    const char* window;
    const char* shows;  // a field of the record window and what it holds
    const char* field;
  } cases[] = {
      {"qrv-test", "TfrmTSH203", "QRV-TEST", "edDBName"},
      {"head", "TfrmTSH202", "Head office", "edDescription"},
      {"c01", "TfrmTSH204", "C01", "edCO"},
      {"bright", "TfrmTSH201", "Bright Pharmacies", "edCustName"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    w->findText()->setText(c.text);
    w->runFind();
    std::string opened, value;
    // Any modal QDialog is caught, and its object name tells which record window opened. The field
    // is read only if that window has it.
    test::ModalWatch<QDialog> watch([&](QDialog* d) {
      opened = d->objectName().toStdString();
      if (auto* e = d->findChild<QLineEdit*>(c.field)) value = e->text().toStdString();
      d->reject();
    });
    QTest::keyClick(w->findText(), Qt::Key_Return);
    EXPECT_TRUE(watch.seen());
    EXPECT_EQ(opened, c.window);
    EXPECT_EQ(value, c.shows);
  }
}

TEST_F(RegisterFind, DownGoesFromTheFieldToTheHits) {
  w->findText()->setText("qrv");
  w->runFind();
  w->focusFind();
  // Down in the find field moves focus into the hit grid's table.
  QTest::keyClick(w->findText(), Qt::Key_Down);
  EXPECT_EQ(w->focusWidget(), w->hitGrid()->table());
}

}  // namespace
}  // namespace qrv
