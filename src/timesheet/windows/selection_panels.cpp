/*
 * Builds the display-only account fields and the hidden search row that the selection windows
 * share, and fills or opens them. accountFields and buildSearchPanel return their new widgets in
 * small structs for the caller to place. buildSearchPanel parents its row layout to the new panel.
 * openSearchPanel relabels, clears and focuses the caller's text field, which buildSearchPanel
 * placed in that panel.
 */
#include "timesheet/windows/selection_panels.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qrv {
namespace {

QLineEdit* shownField(const QString& accessibleName) {
  auto* field = new QLineEdit;
  field->setReadOnly(true);
  field->setAccessibleName(accessibleName);
  // Without focus, Tab skips these display-only fields.
  field->setFocusPolicy(Qt::NoFocus);
  return field;
}

}  // namespace

AccountFields accountFields() {
  AccountFields f;
  f.account = shownField("Account No.");
  f.name = shownField("Debtors Name");
  f.form = new QFormLayout;
  f.form->setLabelAlignment(Qt::AlignRight);
  f.form->addRow("Account No.", f.account);
  f.form->addRow("Debtors Name", f.name);
  return f;
}

void showAccount(QLineEdit* accountField, QLineEdit* nameField, const std::string& account, const std::string& name) {
  accountField->setText(QString::fromStdString(account));
  nameField->setText(QString::fromStdString(name));
}

SearchPanel buildSearchPanel(const QString& label, QLineEdit* text, QPushButton* close) {
  SearchPanel p;
  p.panel = new QWidget;
  p.panel->setObjectName("SearchPanel");
  p.panel->setAccessibleName("Search");
  p.label = new QLabel(label);
  // The buddy link lets the label's mnemonic focus the text field.
  p.label->setBuddy(text);
  p.search = new QPushButton("Search");
  p.search->setAccessibleName("Search");
  auto* row = new QHBoxLayout(p.panel);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(p.label);
  row->addWidget(text, 1);
  row->addWidget(p.search);
  row->addWidget(close);
  // The panel stays hidden until openSearchPanel shows it.
  p.panel->hide();
  return p;
}

void openSearchPanel(QWidget* panel, QLabel* label, QLineEdit* text, const QString& caption) {
  label->setText(caption);
  // The accessible name follows the caption, so the current search is announced.
  text->setAccessibleName(caption);
  text->clear();
  panel->show();
  text->setFocus();
}

}  // namespace qrv
