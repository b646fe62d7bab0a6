// A text field for codes and passwords: typed text becomes upper case, at most `maxLength`
// characters, and the field takes the sign-in highlight colour while it has the focus.
#pragma once

#include <QLineEdit>
#include <QValidator>

namespace qrv {

class UpperCaseValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    input = input.toUpper();
    return Acceptable;
  }
};

class UpperCaseEdit : public QLineEdit {
 public:
  UpperCaseEdit(const QString& accessibleName, int maxLength, bool password, QWidget* parent = nullptr);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace qrv
