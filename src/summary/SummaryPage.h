#pragma once
// xsummary.html: one page with nothing to fetch and no script, in Japanese, that prints on
// A4: the survey's title, the table of answer files (faulty ones in red with their fault),
// then per group and question a section id="g<group>-q<question>" with a stacked bar per
// class and one for the whole group, each with its n, mean and deviation.

#include <string>
#include <string_view>

#include "report/SurveyReport.h"

namespace shukei {

class ReplacedFile;

void writeSummaryPage(const SurveyReport& report, ReplacedFile& out);

}  // namespace shukei
