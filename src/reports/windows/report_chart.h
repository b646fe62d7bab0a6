// The charts of the time reports, drawn with Qt Charts: bars per group (stacked by billing code
// where the report does not group by it), a technician's weeks day by day, and the hours short per
// technician for the days not fully logged.
#pragma once

#include <QString>
#include <vector>

#include "reports/days_logged.h"
#include "reports/time_report.h"


class QChart;

namespace qrv {

// A new chart (the caller owns it) for each view.
// `maxBars`: the largest groups shown, the rest as one bar "Others".
QChart* groupsChart(const TimeReport& report, int maxBars = 10);
QChart* weekByDayChart(const std::vector<WeekOfDays>& weeks, const QString& technician);
QChart* shortDaysChart(const DaysLogged& days);

}  // namespace qrv
