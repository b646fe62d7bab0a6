#include "app/windows/parameter_viewer_window.h"

#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "app/windows/form_fields.h"
#include "app/windows/grid_search_bar.h"
#include "app/windows/look.h"

namespace qrv {
namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;

QTableView* viewerGrid(const char* name, const QString& label, ViewerModel* model) {
  auto* grid = new QTableView;
  grid->setObjectName(name);
  grid->setAccessibleName(label);
  grid->setModel(model);
  model->setParent(grid);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setAlternatingRowColors(true);
  grid->setWordWrap(false);
  grid->verticalHeader()->hide();
  // Fixed row heights and column widths: measuring thousands of rows would slow the opening.
  grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  grid->horizontalHeader()->setStretchLastSection(true);
  grid->setColumnWidth(0, 70);
  grid->setColumnWidth(1, 60);
  grid->setColumnWidth(2, 180);
  if (model->rowCount() > 0) grid->setCurrentIndex(model->index(0, 0));
  return grid;
}

QGroupBox* gridPanel(const QString& title, GridSearchBar* search, QTableView* grid) {
  auto* panel = new QGroupBox(title);
  panel->setAccessibleName(title);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(4);
  layout->addWidget(search);
  layout->addWidget(grid, 1);
  return panel;
}

}  // namespace

ViewerModel::ViewerModel(std::vector<Row> rows, std::array<Qt::Alignment, 4> alignment, QObject* parent)
    : QAbstractTableModel(parent), rows_(std::move(rows)), alignment_(alignment) {}

int ViewerModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}
int ViewerModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 4; }

QVariant ViewerModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
    return rows_[static_cast<size_t>(index.row())][static_cast<size_t>(index.column())];
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(alignment_[static_cast<size_t>(index.column())]);
  return {};
}

QVariant ViewerModel::headerData(int section, Qt::Orientation orientation, int role) const {
  static const char* titles[] = {"Mod", "No.", "Value", "Name"};
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4) return titles[section];
  return QAbstractTableModel::headerData(section, orientation, role);
}

TfrmQRV950::TfrmQRV950(const Session& s, QWidget* parent) : QDialog(parent) {
  setObjectName("TfrmQRV950");
  setWindowTitle("System Parameter & Access Codes");
  setAccessibleName("System Parameter & Access Codes");
  setModal(true);

  std::vector<ViewerModel::Row> params;
  params.reserve(s.gParameters.size());
  for (const TParameter& p : s.gParameters)
    params.push_back({q(p.ParamCode), QString::number(p.ParamNo), q(p.ParamValue), q(p.ParamName)});
  std::vector<ViewerModel::Row> access;
  access.reserve(s.gAccessRules.size());
  for (const TAccessRule& r : s.gAccessRules)
    access.push_back({q(r.ModCode), QString::number(r.AccessNo), q(r.AccessValue), q(r.AccessName)});

  grdOTParams_ = viewerGrid("grdOTParams", "Parameters",
                            new ViewerModel(std::move(params), {kLeft, kCentre, kLeft, kLeft}));
  grdOTAccess_ = viewerGrid("grdOTAccess", "Access Codes",
                            new ViewerModel(std::move(access), {kLeft, kCentre, kCentre, kLeft}));
  lastGrid_ = grdOTParams_;
  paramSearch_ = new GridSearchBar(grdOTParams_, "Parameters");
  accessSearch_ = new GridSearchBar(grdOTAccess_, "Access Codes");
  grdOTParams_->installEventFilter(this);
  grdOTAccess_->installEventFilter(this);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(kWindowMargin, kWindowMargin, kWindowMargin, kWindowMargin);
  layout->setSpacing(kWindowSpacing);

  auto* navigation = new QVBoxLayout;
  navigation->setSpacing(kWindowSpacing);
  auto* options = new QGroupBox("Options");
  options->setAccessibleName("Options");
  auto* optionsLayout = new QVBoxLayout(options);
  auto* close = commandButton("btnClose", "Close", "F10");
  optionsLayout->addWidget(close);
  auto* utilities = new QGroupBox("Utilities");
  utilities->setAccessibleName("Utilities");
  auto* utilitiesLayout = new QVBoxLayout(utilities);
  auto* search = commandButton("btnSearch", "Search", "Ctrl+S");
  // The buttons leave the focus where it is, so that Search acts on the grid being read.
  close->setFocusPolicy(Qt::NoFocus);
  search->setFocusPolicy(Qt::NoFocus);
  utilitiesLayout->addWidget(search);
  navigation->addWidget(options);
  navigation->addWidget(utilities);
  navigation->addStretch();
  layout->addLayout(navigation);
  connect(close, &QPushButton::clicked, this, [this] { closeCommand(); });
  connect(search, &QPushButton::clicked, this, [this] { searchCommand(); });

  auto* panels = new QSplitter(Qt::Vertical);
  panels->setChildrenCollapsible(false);
  panels->addWidget(gridPanel("Parameters", paramSearch_, grdOTParams_));
  panels->addWidget(gridPanel("Access Codes", accessSearch_, grdOTAccess_));
  panels->setStretchFactor(0, 3);
  panels->setStretchFactor(1, 2);
  layout->addWidget(panels, 1);

  auto* closeKey = new QAction(this);
  closeKey->setShortcut(QKeySequence(Qt::Key_F10));
  connect(closeKey, &QAction::triggered, this, [this] { closeCommand(); });
  addAction(closeKey);
  auto* searchKey = new QAction(this);
  searchKey->setShortcut(QKeySequence("Ctrl+S"));
  connect(searchKey, &QAction::triggered, this, [this] { searchCommand(); });
  addAction(searchKey);

  resize(900, 640);
  grdOTParams_->setFocus();
}

void TfrmQRV950::closeCommand() {
  if (paramSearch_->isOpen()) return paramSearch_->close();
  if (accessSearch_->isOpen()) return accessSearch_->close();
  reject();
}

void TfrmQRV950::searchCommand() {
  QWidget* focus = focusWidget();
  QTableView* grid = lastGrid_;
  if (focus == grdOTParams_ || paramSearch_->isAncestorOf(focus)) grid = grdOTParams_;
  if (focus == grdOTAccess_ || accessSearch_->isAncestorOf(focus)) grid = grdOTAccess_;
  GridSearchBar* bar = grid == grdOTParams_ ? paramSearch_ : accessSearch_;
  if (bar->isOpen())
    bar->close();
  else
    bar->open();
}

bool TfrmQRV950::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (watched == grdOTParams_) lastGrid_ = grdOTParams_;
    if (watched == grdOTAccess_) lastGrid_ = grdOTAccess_;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace qrv
