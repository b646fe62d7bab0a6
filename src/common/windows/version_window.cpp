/*
 * Builds a modal dialog telling the user that this program's version differs from the system's,
 * showing the program name and both versions from the content passed in, with a single button that
 * accepts. The overridden keyPressEvent adds a second way out: Ctrl+F12 records Override before
 * accepting, so a caller that reads exitKind() after the dialog ends can tell it from an ordinary
 * close, which leaves exit_ at Close.
 */
#include "common/windows/version_window.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace qrv {

VersionWindow::VersionWindow(const VersionWindowContent& c, QWidget* parent) : QDialog(parent) {
  setWindowTitle("QUORVEL : Program Version Mismatch");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel("Program Upgrade Required");
  QFont bold = heading->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 3);
  heading->setFont(bold);
  layout->addWidget(heading);
  layout->addWidget(new QLabel("The Application will TERMINATE"));
  layout->addWidget(new QLabel("Please run the Zentrastart to Upgrade"));
  layout->addWidget(new QLabel("A New Version is Available"));
  auto* fields = new QFormLayout;
  fields->addRow("Program Name", new QLabel(QString::fromStdString(c.programName)));
  fields->addRow("This Program Version", new QLabel(QString::fromStdString(c.exeVersion)));
  fields->addRow("System Version", new QLabel(QString::fromStdString(c.systemVersion)));
  layout->addLayout(fields);
  auto* close = new QPushButton("Press [ENTER] to Close");
  // As the dialog's default button, Enter presses it.
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(close);
  layout->addWidget(new QStatusBar);
  close->setFocus();
  resize(420, 300);
}

void VersionWindow::keyPressEvent(QKeyEvent* event) {
  // The modifier is tested as a bit, so Ctrl held with Shift or Alt also counts.
  if (event->key() == Qt::Key_F12 && (event->modifiers() & Qt::ControlModifier)) {
    exit_ = VersionWindowExit::Override;
    accept();
    return;
  }
  QDialog::keyPressEvent(event);  // Esc closes like the button
}

}  // namespace qrv
