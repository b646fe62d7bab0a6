#include "common/windows/access_window.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qrv {

TfrmCMN008::TfrmCMN008(const AccessWindowContent& c, QWidget* parent) : QDialog(parent) {
  setWindowTitle("Security Access");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* fields = new QFormLayout;
  auto* errorNo = new QLabel(QString::fromStdString(c.errorNumber));
  errorNo->setObjectName("lblErrorNo");
  auto* program = new QLabel(QString::fromStdString(c.programName));
  program->setObjectName("lblPrgName");
  auto* routine = new QLabel(QString::fromStdString(c.routine));
  routine->setObjectName("lblRoutine");
  fields->addRow("Error Number", errorNo);
  fields->addRow("Program", program);
  fields->addRow("Routine", routine);
  layout->addLayout(fields);
  layout->addWidget(new QLabel("Contact the System Administrator for Access Rights"));
  auto* buttons = new QHBoxLayout;
  auto* close = new QPushButton("Close");
  close->setObjectName("btnClose");
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addStretch();
  buttons->addWidget(close);
  layout->addLayout(buttons);
  resize(380, 200);
}

}  // namespace qrv
