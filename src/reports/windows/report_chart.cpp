/*
 * Builds the report's Qt charts: groupsChart turns reportChartData's categories and stacks into
 * horizontal bars, weekByDayChart draws one bar set per week over Monday to Sunday, and
 * shortDaysChart draws each technician's hours short of the target. Each chart starts from
 * newChart and comes back without series when there is no data. Otherwise addAxes puts the series
 * on it with a category axis and an hours axis scaled to the largest bar. Horizontal charts
 * reverse their categories so that the first item shows at the top.
 */
#include "reports/windows/report_chart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QHorizontalBarSeries>
#include <QHorizontalStackedBarSeries>
#include <QValueAxis>
#include <algorithm>

#include "common/windows/qt_text.h"

namespace qrv {
namespace {

// A category caption short enough for an axis.
QString axisCaption(const std::string& text) {
  QString t = qs(text);
  // A text over 24 characters keeps its first 23 and gains an ellipsis, so a 30-character name
  // shows as 24.
  return t.size() > 24 ? t.left(23) + QChar(0x2026) : t;
}

QChart* newChart(const QString& title) {
  auto* chart = new QChart;
  chart->setTitle(title);
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->legend()->setAlignment(Qt::AlignBottom);
  chart->setMargins(QMargins(4, 4, 4, 4));
  return chart;
}

// Attaches the axes: categories on the left (horizontal bars) or the bottom, hours on the other.
void addAxes(QChart* chart, QAbstractBarSeries* series, const QStringList& categories, double most, bool horizontal) {
  auto* cats = new QBarCategoryAxis;
  cats->append(categories);
  QFont small = cats->labelsFont();
  small.setPointSizeF(std::max(7.0, small.pointSizeF() - 1));
  cats->setLabelsFont(small);
  cats->setTruncateLabels(false);  // a caption shows whole (they are kept short), never as "..."
  auto* hours = new QValueAxis;
  hours->setTitleText("Hours");
  hours->setLabelFormat("%.1f");
  // The axis reaches 5% past the largest bar, so 40 hours gives 42 before nice numbers widen it.
  // With nothing above zero it spans 0 to 1, so the range is never empty.
  hours->setRange(0, most > 0 ? most * 1.05 : 1);
  hours->applyNiceNumbers();
  // The series and both axes are on the chart before they are attached to each other.
  chart->addSeries(series);
  chart->addAxis(cats, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
  chart->addAxis(hours, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
  series->attachAxis(cats);
  series->attachAxis(hours);
}

}  // namespace

QChart* groupsChart(const TimeReport& report, int maxBars) {
  const ChartData data = reportChartData(report, maxBars);
  QChart* chart = newChart("Hours by " + qs(groupingText(report.request)));
  if (data.categories.empty()) return chart;
  // The largest group at the top: horizontal bars are drawn from the bottom up.
  QStringList categories;
  for (auto it = data.categories.rbegin(); it != data.categories.rend(); ++it) categories << axisCaption(*it);
  QAbstractBarSeries* series = data.stacked ? static_cast<QAbstractBarSeries*>(new QHorizontalStackedBarSeries)
                                            : static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries);
  // Kept in the data's order, not reversed, since they only serve to find the tallest stacked bar.
  std::vector<double> sums(data.categories.size(), 0);
  for (const ChartSeries& s : data.series) {
    auto* set = new QBarSet(qs(s.name));
    // Reversed to match the reversed categories above.
    for (auto it = s.values.rbegin(); it != s.values.rend(); ++it) *set << *it;
    for (std::size_t i = 0; i < s.values.size(); ++i) sums[i] += s.values[i];
    series->append(set);
  }
  // A stacked bar is as long as the sum of its stacks. Unstacked, the bars are the first series'
  // values.
  const double most = data.stacked ? *std::max_element(sums.begin(), sums.end())
                                   : *std::max_element(data.series[0].values.begin(), data.series[0].values.end());
  addAxes(chart, series, categories, most, true);
  // The legend names the billing code stacks, so a single unstacked set needs none.
  chart->legend()->setVisible(data.stacked);
  return chart;
}

QChart* weekByDayChart(const std::vector<WeekOfDays>& weeks, const QString& technician) {
  QChart* chart = newChart("Hours of " + technician + " by day of the week");
  if (weeks.empty()) return chart;
  auto* series = new QBarSeries;
  double most = 0;
  for (const WeekOfDays& w : weeks) {
    auto* set = new QBarSet("Week of " + qs(w.monday));
    // The seven days, Monday first, as the axis labels list them.
    for (double h : w.hours) {
      *set << h;
      most = std::max(most, h);
    }
    series->append(set);
  }
  addAxes(chart, series, {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}, most, false);
  return chart;
}

QChart* shortDaysChart(const DaysLogged& days) {
  QChart* chart = newChart("Hours short of the target per technician");
  if (days.rows.empty()) return chart;
  auto* series = new QHorizontalBarSeries;
  auto* set = new QBarSet("Hours short");
  QStringList categories;
  double most = 0;
  for (auto it = days.rows.rbegin(); it != days.rows.rend(); ++it) {
    categories << axisCaption(it->label);
    *set << it->shortHours;
    most = std::max(most, it->shortHours);
  }
  series->append(set);
  addAxes(chart, series, categories, most, true);
  chart->legend()->setVisible(false);
  return chart;
}

}  // namespace qrv
