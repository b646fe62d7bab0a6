/*
 * Builds the modal "Security Access" window from an AccessWindowContent. It shows a warning icon,
 * the error number, program and routine as bold selectable values, an advice line, and a Close
 * button that accepts the dialog. The content is kept so that showEvent can place the window once
 * it is shown, using the screen it is on and its own current size.
 */
#include "common/windows/access_window.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "common/messages.h"

namespace qrv {
namespace {

// Each value carries its caption as its accessible name, so assistive tools announce the value
// together with what it is.
QLabel* valueLabel(const char* name, const QString& caption, const std::string& text) {
  auto* label = new QLabel(QString::fromStdString(text));
  label->setObjectName(name);
  label->setAccessibleName(caption);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setStyleSheet("font-weight: bold;");
  return label;
}

}  // namespace

TfrmCMN008::TfrmCMN008(const AccessWindowContent& c, QWidget* parent) : QDialog(parent), content_(c) {
  setObjectName("TfrmCMN008");
  setWindowTitle("Security Access");
  setAccessibleName("Security Access");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(8);

  auto* top = new QHBoxLayout;
  auto* icon = new QLabel;
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(40, 40));
  icon->setAccessibleName("Access Denied");
  top->addWidget(icon, 0, Qt::AlignTop);
  auto* fields = new QFormLayout;
  fields->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  fields->addRow("Error Number", valueLabel("lblErrorNo", "Error Number", c.errorNumber));
  fields->addRow("Program", valueLabel("lblPrgName", "Program", c.programName));
  fields->addRow("Routine", valueLabel("lblRoutine", "Routine", c.routine));
  top->addLayout(fields, 1);
  layout->addLayout(top);

  auto* advice = new QLabel("Contact the System Administrator for Access Rights");
  advice->setAccessibleName(advice->text());
  advice->setStyleSheet("color: rgb(160, 0, 0);");
  layout->addWidget(advice);
  auto* buttons = new QHBoxLayout;
  auto* close = new QPushButton("Close");
  close->setObjectName("btnClose");
  close->setAccessibleName("Close");
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addStretch();
  buttons->addWidget(close);
  layout->addLayout(buttons);
  resize(380, 200);
}

void TfrmCMN008::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Placement runs only after the base class has shown the window. Without a screen, the window
  // stays where the system put it. The offsets count from the screen geometry's top-left corner,
  // so on a second monitor they are relative to that monitor.
  if (QScreen* s = screen()) {
    const QRect area = s->geometry();
    move(area.left() + sfg_SetFormLeft(area.width(), width(), content_.leftOffset),
         area.top() + sfg_SetFormTop(area.height(), height(), content_.topOffset));
  }
}

}  // namespace qrv
