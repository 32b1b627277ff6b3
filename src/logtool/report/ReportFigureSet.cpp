#include "logtool/report/ReportFigureSet.h"

#include "logtool/report/QuantityFigures.h"

namespace report_figure_set {

std::vector<std::unique_ptr<DayFigure>> Make() {
    std::vector<std::unique_ptr<DayFigure>> figures;
    figures.push_back(std::make_unique<QuantityFigures>());
    return figures;
}

}  // namespace report_figure_set
