/*
 * Lists the modules a user may switch to, from loadSwopModules, in a four-column grid of which
 * only the code and name columns stay visible. Enter, a double click or Select reads the current
 * line's four texts and hands them to qrv::SwopProgram, then closes the dialog with accept. The
 * program and title travel in hidden columns, so the chosen line carries everything the switch
 * needs. Exit and Esc reject without switching.
 */
#include "app/windows/module_switch_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/windows/form_fields.h"
#include "app/windows/look.h"
#include "platform/text.h"

namespace qrv {
namespace {

// Column indexes in the order the texts are written into each row and the header labels are given.
enum Column { kCode, kName, kProgram, kTitle };

}  // namespace

TfrmCMN998::TfrmCMN998(AppContext& ctx, DesktopPort desktop, QWidget* parent)
    : QDialog(parent), ctx_(ctx), desktop_(std::move(desktop)) {
  setObjectName("TfrmCMN998");
  setWindowTitle("Swop Modules");
  setAccessibleName("Swop Modules");
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kWindowMargin, kWindowMargin, kWindowMargin, kWindowMargin);
  layout->setSpacing(kWindowSpacing);
  auto* heading = new QLabel("Swop Modules");
  heading->setAccessibleName("Swop Modules Heading");
  heading->setStyleSheet("font-weight: bold; font-size: 12pt; color: rgb(31, 78, 121);");
  layout->addWidget(heading);

  // Starts with no rows; BuildGrid sets the count from the loaded modules.
  grid_ = new QTableWidget(0, 4);
  grid_->setObjectName("grdModules");
  grid_->setAccessibleName("Modules");
  grid_->setHorizontalHeaderLabels({"Module", "Module Name", "Program", "Title"});
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setDefaultSectionSize(25);
  grid_->horizontalHeader()->hide();
  grid_->horizontalHeader()->setStretchLastSection(false);
  grid_->setColumnWidth(kCode, 70);
  // The code column stays at 70 pixels and the name column takes the rest; the hidden columns take
  // no room.
  grid_->horizontalHeader()->setSectionResizeMode(kName, QHeaderView::Stretch);
  grid_->setToolTip("Choose a module and press [Enter]; [Esc] closes");
  connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { selectModule(); });
  layout->addWidget(grid_, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* select = commandButton("btnSelect", "Select", "Enter");
  auto* exit = commandButton("btnExit", "Exit", "Esc");
  select->setDefault(true);
  connect(select, &QPushButton::clicked, this, [this] { selectModule(); });
  connect(exit, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(select);
  buttons->addWidget(exit);
  layout->addLayout(buttons);

  // Filled while the dialog is built, so the grid is ready before it is shown.
  BuildGrid();
}

void TfrmCMN998::BuildGrid() {
  const std::vector<SwopModule> modules = loadSwopModules(ctx_);
  // The grid always has its first line, empty when there is no module.
  grid_->setRowCount(qMax(1, static_cast<int>(modules.size())));
  for (int row = 0; row < static_cast<int>(modules.size()); ++row) {
    const SwopModule& m = modules[static_cast<size_t>(row)];
    const QString texts[] = {QString::fromStdString(m.code), QString::fromStdString(m.name),
                             QString::fromStdString(m.exeName), QString::fromStdString(m.title)};
    for (int column = 0; column < 4; ++column) grid_->setItem(row, column, new QTableWidgetItem(texts[column]));
  }
  // Hidden only after filling: these cells still hold the program and title that SwopProgram
  // reads.
  grid_->setColumnHidden(kProgram, true);
  grid_->setColumnHidden(kTitle, true);
  // With the cursor on the first line, Enter at once picks the first module, or does nothing when
  // that line is empty.
  grid_->setCurrentCell(0, kCode);
  // The height follows the 25-pixel rows plus 100 for the heading and buttons: three modules give
  // 175 pixels, and an empty list gives 125 for its one line.
  resize(360, grid_->rowCount() * 25 + 100);
}

bool TfrmCMN998::SwopProgram(int row) {
  // A cell with no item, such as those of the empty first line, reads as an empty string.
  auto text = [&](int column) {
    const QTableWidgetItem* item = grid_->item(row, column);
    return item ? item->text().toStdString() : std::string();
  };
  const SwopModule module{text(kCode), text(kName), text(kProgram), text(kTitle)};
  qrv::SwopProgram(ctx_, desktop_, module);
  // The dialog is accepted after the call whatever the switch did, which is why the result is
  // always true.
  accept();
  return true;
}

void TfrmCMN998::selectModule() {
  const int row = grid_->currentRow();
  const QTableWidgetItem* code = row >= 0 ? grid_->item(row, kCode) : nullptr;
  // A row with no code item or a blank code does nothing, and the dialog stays open.
  if (code && !isBlank(code->text().toStdString())) SwopProgram(row);
}

void TfrmCMN998::keyPressEvent(QKeyEvent* event) {
  // Enter and Return are taken here before QDialog sees them; every other key, Esc among them,
  // goes on to QDialog.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return selectModule();
  QDialog::keyPressEvent(event);
}

}  // namespace qrv
