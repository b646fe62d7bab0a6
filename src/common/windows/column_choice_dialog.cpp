/*
 * Lets the user reorder a grid's columns and tick which ones are shown, and returns the result
 * through choices(). Each list item shows the column's title, or its field when the title is
 * empty, and keeps the field in a data role. Move Up and Move Down call moveSelected. Every change
 * of the current row or of a tick runs updateButtons, which keeps the move buttons and OK in step
 * with the list.
 */
#include "common/windows/column_choice_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qrv {
namespace {
// The role under which each item keeps its field name, separate from the text it shows.
constexpr int kFieldRole = Qt::UserRole;
}  // namespace

ColumnChoiceDialog::ColumnChoiceDialog(const std::vector<ColumnChoice>& columns, QWidget* parent) : QDialog(parent) {
  setWindowTitle("Customise Grid");
  setAccessibleName("Customise Grid");
  auto* label = new QLabel("&Columns shown, in order:", this);
  list_ = new QListWidget(this);
  list_->setAccessibleName("Columns shown, in order");
  label->setBuddy(list_);
  for (const auto& c : columns) {
    auto* item = new QListWidgetItem(c.title.isEmpty() ? c.field : c.title, list_);
    item->setData(kFieldRole, c.field);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(c.shown ? Qt::Checked : Qt::Unchecked);
  }
  up_ = new QPushButton("Move &Up", this);
  up_->setAccessibleName("Move Up");
  down_ = new QPushButton("Move &Down", this);
  down_->setAccessibleName("Move Down");
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  ok_->setAccessibleName("OK");
  buttons->button(QDialogButtonBox::Cancel)->setAccessibleName("Cancel");

  auto* side = new QVBoxLayout;
  side->addWidget(up_);
  side->addWidget(down_);
  side->addStretch();
  auto* middle = new QHBoxLayout;
  middle->addWidget(list_, 1);
  middle->addLayout(side);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(8);
  layout->addWidget(label);
  layout->addLayout(middle);
  layout->addWidget(buttons);

  connect(up_, &QPushButton::clicked, this, [this] { moveSelected(-1); });
  connect(down_, &QPushButton::clicked, this, [this] { moveSelected(+1); });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QListWidget::currentRowChanged, this, &ColumnChoiceDialog::updateButtons);
  connect(list_, &QListWidget::itemChanged, this, &ColumnChoiceDialog::updateButtons);
  if (list_->count() > 0) list_->setCurrentRow(0);
  // The explicit call covers an empty list, where no row becomes current; OK and both move buttons
  // then stay disabled.
  updateButtons();
  resize(320, 360);
}

std::vector<ColumnChoice> ColumnChoiceDialog::choices() const {
  std::vector<ColumnChoice> out;
  for (int i = 0; i < list_->count(); ++i) {
    const QListWidgetItem* item = list_->item(i);
    // The title is read back from the item's text, so a column that came in with an empty title
    // comes back with its field as its title.
    out.push_back({item->data(kFieldRole).toString(), item->text(), item->checkState() == Qt::Checked});
  }
  return out;
}

void ColumnChoiceDialog::moveSelected(int step) {
  const int from = list_->currentRow();
  const int to = from + step;
  // Moves past either end are ignored: with three columns and row 2 current, a step of +1 gives 3
  // and nothing changes.
  if (from < 0 || to < 0 || to >= list_->count()) return;
  QListWidgetItem* item = list_->takeItem(from);
  list_->insertItem(to, item);
  // Keeps the same column selected at its new place, so repeated clicks keep moving it.
  list_->setCurrentRow(to);
}

void ColumnChoiceDialog::updateButtons() {
  const int row = list_->currentRow();
  up_->setEnabled(row > 0);
  down_->setEnabled(row >= 0 && row + 1 < list_->count());
  bool anyShown = false;
  for (int i = 0; i < list_->count(); ++i) anyShown = anyShown || list_->item(i)->checkState() == Qt::Checked;
  // OK stays disabled while no column is ticked, so the dialog cannot be accepted with every
  // column hidden.
  ok_->setEnabled(anyShown);
}

}  // namespace qrv
