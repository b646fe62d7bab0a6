/*
 * Builds the modal "System Error" window from an ErrorWindowContent. It holds the message, a
 * read-only form of number, program, routine and log line, a suggestions box, a Close button, an
 * uncaptioned end-program button, and a status line with the version. When the suggestions hold
 * only whitespace, the box is hidden and the window made shorter.
 */
#include "common/windows/error_window.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cstdlib>

#include "common/windows/text_fit.h"

namespace qrv {
namespace {

QLineEdit* readOnlyField(const std::string& text) {
  auto* field = new QLineEdit(QString::fromStdString(text));
  field->setReadOnly(true);
  return field;
}

QPlainTextEdit* readOnlyText(const std::string& text) {
  // Carriage returns become line breaks, so a message built as "text :-\r" plus details shows on
  // two lines; a "\r\n" pair leaves an empty line between.
  auto* box = new QPlainTextEdit(QString::fromStdString(text).replace('\r', '\n'));
  box->setReadOnly(true);
  return box;
}

}  // namespace

ErrorWindow::ErrorWindow(const ErrorWindowContent& c, QWidget* parent) : QDialog(parent) {
  setWindowTitle("System Error");
  setModal(true);
  auto* layout = new QVBoxLayout(this);

  auto* message = readOnlyText(c.message);
  message->setObjectName("message");
  // The message gets twice the stretch of the suggestions box when the window grows.
  layout->addWidget(message, 2);

  auto* fields = new QFormLayout;
  fields->addRow("Error Number", readOnlyField(c.errorNumber));
  fields->addRow("Program Name", readOnlyField(c.programName));
  fields->addRow("Routine", readOnlyField(c.routine));
  fields->addRow("Log Message", readOnlyField(c.logMessage));
  layout->addLayout(fields);

  suggestions_ = new QGroupBox("Suggestions / Solutions");
  auto* suggestionLayout = new QVBoxLayout(suggestions_);
  suggestionLayout->addWidget(readOnlyText(c.suggestions));
  layout->addWidget(suggestions_, 1);

  auto* buttons = new QHBoxLayout;
  auto* close = new QPushButton("Close");
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  // The button without a caption ends the whole program at once.
  auto* endProgram = new QPushButton;
  endProgram->setObjectName("endProgram");
  endProgram->setToolTip("End the program");
  endProgram->setAccessibleName("End Program");
  endProgram->setAccessibleDescription("Ends the program at once, without saving");
  // Not auto-default, so Enter in the window goes to Close rather than to this button.
  endProgram->setAutoDefault(false);
  // Only a deliberate click ends the program: the button is not in the Tab chain, so Tab and Space
  // (or Enter) from the Close button can never reach it.
  endProgram->setFocusPolicy(Qt::NoFocus);
  // std::_Exit ends the process with status 1 without running destructors or exit handlers, so
  // nothing pending is written out.
  connect(endProgram, &QPushButton::clicked, [] { std::_Exit(1); });
  buttons->addStretch();
  buttons->addWidget(close);
  buttons->addWidget(endProgram);
  layout->addLayout(buttons);

  auto* status = new QStatusBar;
  status->setSizeGripEnabled(false);
  status->showMessage(QString::fromStdString("Version : " + c.version));
  layout->addWidget(status);

  resize(520, 460);
  if (c.suggestions.find_first_not_of(" \t\r\n") == std::string::npos) {
    suggestions_->hide();
    // Only the height changes; the width stays at 520 before fitWidthToTitle runs.
    resize(width(), kHeightWithoutSuggestions);
  }
  fitWidthToTitle(this);
}

bool ErrorWindow::suggestionsShown() const { return !suggestions_->isHidden(); }

}  // namespace qrv
