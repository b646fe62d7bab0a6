// Panels the debtor, contact and job selection windows share: the account and debtor's name they
// work on, and the search panel a search key opens above the list.
#pragma once

#include <QString>
#include <string>

class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace qrv {

// "Account No." and "Debtors Name": shown only, never focused.
struct AccountFields {
  QLineEdit* account;
  QLineEdit* name;
  QFormLayout* form;
};
AccountFields accountFields();
// Shows an account and its debtor's name in those fields.
void showAccount(QLineEdit* accountField, QLineEdit* nameField, const std::string& account, const std::string& name);

// The hidden panel "SearchPanel": the label of the search (the buddy of `text`), `text`, a
// "Search" button and `close`, in one row.
struct SearchPanel {
  QWidget* panel;
  QLabel* label;
  QPushButton* search;
};
SearchPanel buildSearchPanel(const QString& label, QLineEdit* text, QPushButton* close);

// Shows the panel for the search `label` (also the text's accessible name), with the text emptied
// and focused.
void openSearchPanel(QWidget* panel, QLabel* label, QLineEdit* text, const QString& caption);

}  // namespace qrv
