/*
 * Lists the open forms it is given, one row each with title, name and number. Enter, a double
 * click or Select Form stores the current row's number in xFormNo and accepts. Exit or Esc rejects
 * and leaves xFormNo empty. The caller reads xFormNo after the dialog ends to find the form to
 * bring forward.
 */
#include "app/windows/open_forms_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/windows/look.h"
#include "common/messages.h"

namespace qrv {

TfrmCMN009::TfrmCMN009(const std::vector<TOpenForm>& forms, QWidget* parent) : QDialog(parent) {
  setObjectName("TfrmCMN009");
  setWindowTitle("Open Forms");
  setAccessibleName("Open Forms");
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kWindowMargin, kWindowMargin, kWindowMargin, kWindowMargin);
  layout->setSpacing(kWindowSpacing);
  auto* text = new QLabel("Select a form from the list below to bring it to the front");
  text->setAccessibleName(text->text());
  text->setStyleSheet("font-weight: bold;");
  layout->addWidget(text);

  grid_ = new QTableWidget(0, 3);
  grid_->setObjectName("grdForms");
  grid_->setAccessibleName("Open Forms List");
  grid_->setHorizontalHeaderLabels({"Form Title", "Form", "No."});
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->verticalHeader()->hide();
  grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  grid_->setColumnWidth(1, 90);
  grid_->setColumnWidth(2, 60);
  grid_->setAlternatingRowColors(true);
  for (const auto& f : forms) {
    const int row = grid_->rowCount();
    grid_->insertRow(row);
    grid_->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(f.FormTitle)));
    grid_->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(f.FormName)));
    auto* number = new QTableWidgetItem(QString::number(f.FormNumber));
    number->setTextAlignment(Qt::AlignCenter);
    grid_->setItem(row, 2, number);
  }
  // Selecting the first row lets Enter choose it at once; with no forms nothing is selected, and
  // Select Form accepts with xFormNo still empty.
  if (grid_->rowCount() > 0) grid_->selectRow(0);
  connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { selectForm(); });
  layout->addWidget(grid_, 1);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(kWindowSpacing);
  buttons->addStretch();
  auto* select = new QPushButton("Select Form");
  select->setObjectName("btnSelect");
  select->setAccessibleName("Select Form");
  select->setToolTip("Bring the selected form to the front [Enter]");
  auto* exit = new QPushButton("Exit");
  exit->setObjectName("btnExit");
  exit->setAccessibleName("Exit");
  exit->setToolTip("Close without choosing [Esc]");
  select->setDefault(true);
  exit->setAutoDefault(false);
  connect(select, &QPushButton::clicked, this, [this] { selectForm(); });
  connect(exit, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(select);
  buttons->addWidget(exit);
  layout->addLayout(buttons);
  resize(520, 300);
}

void TfrmCMN009::selectForm() {
  const int row = grid_->currentRow();
  // Only the number column is read. With no current row xFormNo keeps its value, and the dialog is
  // accepted anyway.
  if (row >= 0 && grid_->item(row, 2)) xFormNo = grid_->item(row, 2)->text().toStdString();
  accept();
}

void TfrmCMN009::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // 30 pixels below the centre of the screen, centred across.
  if (QScreen* s = screen()) {
    // The full screen geometry is used, and its left and top are added, so the dialog lands on its
    // own screen and not at the first screen's origin.
    const QRect area = s->geometry();
    move(area.left() + sfg_SetFormLeft(area.width(), width(), 0), area.top() + sfg_SetFormTop(area.height(), height(), 3));
  }
  // With the focus on the grid, the arrow keys move through the rows and Enter reaches
  // keyPressEvent.
  grid_->setFocus();
}

void TfrmCMN009::keyPressEvent(QKeyEvent* event) {
  // Enter and Return choose the current row here; other keys, Esc included, fall through to
  // QDialog.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return selectForm();
  QDialog::keyPressEvent(event);
}

}  // namespace qrv
