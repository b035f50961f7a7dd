// The report page: plain HTML and inline SVG, so that it opens anywhere without a network and
// without running anything.
#include <algorithm>
#include <cstdio>

#include "hostsim/record_report.h"

namespace hostsim {
namespace {

constexpr std::size_t kTopShown = 10;
constexpr std::size_t kDaysShown = 92;  // the last three months of days with lines

// Escapes the four characters that could end a text node or a quoted attribute value; record
// texts, rule names and the title note pass through here before entering the page.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Formats SVG coordinates with one decimal, e.g. 105.0 for a quarter of the 420-wide bar.
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// Horizontal bars, one per (label, count), longest for the largest count.
std::string bar_chart(const std::vector<std::pair<std::string, int>>& rows, const char* colour) {
  // At most kTopShown rows are drawn; an empty list gives the (无) paragraph instead of an empty
  // drawing.
  const std::size_t shown = std::min(rows.size(), kTopShown);
  if (shown == 0) return u8"<p>（无）</p>\n";
  // The first row's count is taken as the largest, so rows must come with the largest count first;
  // the drawing is 660 wide (180 + 420 + 60) and 26 high per row plus 4.
  const int largest = rows.front().second;
  const int row_height = 26, label_width = 180, bar_width = 420;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                    std::to_string(label_width + bar_width + 60) + "\" height=\"" +
                    std::to_string(row_height * shown + 4) + "\" role=\"img\">\n";
  for (std::size_t i = 0; i < shown; ++i) {
    const int y = static_cast<int>(i) * row_height;
    // A bar's length is proportional to its count: with largest 8, a row of 2 gets 420 * 2 / 8 =
    // 105.0; a largest of 0 gives every bar 0.
    const double width = largest > 0 ? bar_width * double(rows[i].second) / largest : 0;
    svg += "<text x=\"" + std::to_string(label_width - 6) + "\" y=\"" + std::to_string(y + 18) +
           "\" text-anchor=\"end\">" + escaped(rows[i].first) + "</text>";
    // Bars are at least 1 wide so a zero count still shows a mark; the count label after it starts
    // 6 past the bar's end.
    svg += "<rect x=\"" + std::to_string(label_width) + "\" y=\"" + std::to_string(y + 4) +
           "\" width=\"" + number(std::max(width, 1.0)) + "\" height=\"" +
           std::to_string(row_height - 8) + "\" fill=\"" + colour + "\"/>";
    svg += "<text x=\"" + number(label_width + std::max(width, 1.0) + 6) + "\" y=\"" +
           std::to_string(y + 18) + "\">" + std::to_string(rows[i].second) + "</text>\n";
  }
  return svg + "</svg>\n";
}

// Offences and removals per day as pairs of columns.
std::string day_chart(const std::map<std::string, std::pair<int, int>>& per_day) {
  // With no days at all the chart becomes the (无) paragraph.
  if (per_day.empty()) return u8"<p>（无）</p>\n";
  std::vector<std::pair<std::string, std::pair<int, int>>> days(per_day.begin(), per_day.end());
  // The map orders days by their YYYY-MM-DD keys, so erasing from the front keeps the latest
  // kDaysShown days.
  if (days.size() > kDaysShown) days.erase(days.begin(), days.end() - kDaysShown);
  // Starting at 1 keeps the divisions below from dividing by zero when every offence count is 0;
  // the scale is set by offences alone, and its value is printed at the top of the axis.
  int largest = 1;
  for (const auto& day : days) largest = std::max(largest, day.second.first);
  const int column = 24, height = 200, top = 20, bottom = 70, left = 40;
  const int width = left + column * static_cast<int>(days.size()) + 20;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
                    "\" height=\"" + std::to_string(top + height + bottom) + "\" role=\"img\">\n";
  svg += "<line x1=\"" + std::to_string(left) + "\" y1=\"" + std::to_string(top + height) +
         "\" x2=\"" + std::to_string(width) + "\" y2=\"" + std::to_string(top + height) +
         "\" stroke=\"#888\"/>";
  svg += "<text x=\"" + std::to_string(left - 4) + "\" y=\"" + std::to_string(top + 4) +
         "\" text-anchor=\"end\">" + std::to_string(largest) + "</text>\n";
  for (std::size_t i = 0; i < days.size(); ++i) {
    // Each day takes a 24-wide slot: the offence column at x + 3 and the removal column at x + 12,
    // each 9 wide.
    const int x = left + static_cast<int>(i) * column;
    const auto [offences, removals] = days[i].second;
    // Column heights scale to the 200-high plot: with largest 10, 4 offences give 80.0, and the
    // rect starts at y = 20 + 200 - 80 = 140.
    const double offence_height = double(height) * offences / largest;
    const double removal_height = double(height) * removals / largest;
    svg += "<rect x=\"" + std::to_string(x + 3) + "\" y=\"" +
           number(top + height - offence_height) + "\" width=\"9\" height=\"" +
           number(offence_height) + "\" fill=\"#e8a33d\"><title>" + days[i].first + u8" 违规 " +
           std::to_string(offences) + "</title></rect>";
    svg += "<rect x=\"" + std::to_string(x + 12) + "\" y=\"" +
           number(top + height - removal_height) + "\" width=\"9\" height=\"" +
           number(removal_height) + "\" fill=\"#c0392b\"><title>" + days[i].first + u8" 踢出 " +
           std::to_string(removals) + "</title></rect>";
    const int label_y = top + height + 8;
    // Labels show MM-DD, the key without its year, rotated 60 degrees into the 70-high bottom
    // margin.
    svg += "<text font-size=\"11\" transform=\"translate(" + std::to_string(x + 14) + "," +
           std::to_string(label_y) + ") rotate(60)\">" + days[i].first.substr(5) + "</text>\n";
  }
  return svg + "</svg>\n";
}

}  // namespace

// Builds the whole page as one string, in this order: totals, the most triggered rule, the daily
// chart, two top-ten bar charts and the table of removal lines.
std::string record_report_html(const RecordReport& report, const std::string& title_note) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
      u8"<title>群管日志报告</title>\n<style>\n"
      "body{font-family:sans-serif;margin:24px;color:#222}\n"
      ".totals span{display:inline-block;margin-right:28px;font-size:20px}\n"
      ".totals b{font-size:28px}\n"
      "table{border-collapse:collapse}td,th{border:1px solid #ccc;padding:4px 8px;"
      "text-align:left;vertical-align:top}\n"
      "svg text{font-size:13px}\n.legend i{display:inline-block;width:12px;height:12px;"
      u8"margin:0 4px 0 12px}\n</style>\n</head>\n<body>\n<h1>群管日志报告</h1>\n";
  page += "<p>" + escaped(title_note) + "</p>\n";
  page += u8"<p class=\"totals\"><span id=\"offences\">违规 <b>" + std::to_string(report.offences) +
          u8"</b> 次</span><span id=\"removals\">踢出 <b>" + std::to_string(report.removals) +
          u8"</b> 次</span><span>记录 <b>" + std::to_string(report.lines) + u8"</b> 行</span>";
  // Save failures and unreadable lines appear among the totals only when there are any.
  if (report.save_failures > 0) {
    page += u8"<span>保存失败 <b>" + std::to_string(report.save_failures) + u8"</b> 次</span>";
  }
  if (report.unreadable > 0) {
    page += u8"<span>无法读取 <b>" + std::to_string(report.unreadable) + u8"</b> 行</span>";
  }
  page += "</p>\n";
  if (!report.rules.empty()) {
    // front() is shown as the most triggered rule, so rules is expected in descending count order,
    // the same order bar_chart takes it in.
    page += u8"<p id=\"top-rule\">最常触发的规则：" + escaped(report.rules.front().first) + u8"（" +
            std::to_string(report.rules.front().second) + u8" 次）</p>\n";
  }
  page +=
      u8"<h2>每日违规与踢出</h2>\n<p class=\"legend\"><i style=\"background:#e8a33d\"></i>违规"
      u8"<i style=\"background:#c0392b\"></i>踢出</p>\n";
  page += day_chart(report.per_day);
  page += u8"<h2>触发最多的规则</h2>\n" + bar_chart(report.rules, "#2e86c1");
  page += u8"<h2>违规最多的成员（群号 QQ号）</h2>\n" + bar_chart(report.members, "#8e44ad");
  page += u8"<h2>踢出记录</h2>\n";
  if (report.removal_lines.empty()) {
    page += u8"<p>（无）</p>\n";
  } else {
    page +=
        u8"<table>\n<tr><th>时间</th><th>群号</th><th>QQ号</th><th>规则</th><th>内容</th></tr>\n";
    for (const qunguan::RecordEntry& entry : report.removal_lines) {
      // Every field is escaped, including time, group and member.
      page += "<tr><td>" + escaped(entry.time) + "</td><td>" + escaped(entry.group) + "</td><td>" +
              escaped(entry.member) + "</td><td>" + escaped(entry.rule) + "</td><td>" +
              escaped(entry.content) + "</td></tr>\n";
    }
    page += "</table>\n";
  }
  return page + "</body>\n</html>\n";
}

}  // namespace hostsim
