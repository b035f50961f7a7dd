// The report page: plain HTML and inline SVG, so that it opens anywhere without a network and
// without running anything.
#include <algorithm>
#include <cstdio>

#include "tool/record_report.h"

namespace hostsim {
namespace {

// At most this many rows per bar chart; the rest are only counted below it.
constexpr std::size_t kTopShown = 10;
constexpr std::size_t kRemovalsShown = 100;  // the newest removals; `log` lists every one
// The charts are drawn this wide and scale down with the window (viewBox), so that the page
// fits a window of 1,200 pixels without scrolling sideways.
constexpr int kChartWidth = 1100;
// Above this many days, each column of the day chart sums several days.
constexpr int kMostColumns = 550;

// Days since 1970-01-01 of a "YYYY-MM-DD" (the civil calendar, proleptic Gregorian).
long day_number(const std::string& day) {
  // Expects the fixed "YYYY-MM-DD" layout: year at 0, month at 5, day at 8.
  int year = std::stoi(day.substr(0, 4));
  const int month = std::stoi(day.substr(5, 2));
  const int date = std::stoi(day.substr(8, 2));
  // Years are counted from March, so the leap day falls at the end of the year; January and
  // February belong to the year before.
  year -= month <= 2;
  // Eras are 400 years of 146097 days each. Subtracting 399 makes the division round down for
  // negative years.
  const long era = (year >= 0 ? year : year - 399) / 400;
  const long year_of_era = year - era * 400;
  // Day of the March-based year. Months come in groups of five totalling 153 days, so March 1 is 0
  // and January 1 is 306.
  const long day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + date - 1;
  const long day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // Worked example, 1970-01-01: era 4, year_of_era 369, day_of_year 306, day_of_era 135080. Then
  // 4*146097 + 135080 - 719468 = 0.
  return era * 146097 + day_of_era - 719468;
}

// The "YYYY-MM-DD" of a day number.
std::string day_text(long number) {
  // Inverse of day_number. Shifts back to days counted from the first March-based era, so
  // day_text(day_number(d)) == d.
  number += 719468;
  const long era = (number >= 0 ? number : number - 146096) / 146097;
  const long day_of_era = number - era * 146097;
  const long year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const long day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  // mp is the month counted from March as 0. The month line maps it back, and January and February
  // move to the next calendar year.
  const long mp = (5 * day_of_year + 2) / 153;
  const long date = day_of_year - (153 * mp + 2) / 5 + 1;
  const long month = mp < 10 ? mp + 3 : mp - 9;
  const long year = year_of_era + era * 400 + (month <= 2);
  char text[64];
  std::snprintf(text, sizeof text, "%04ld-%02ld-%02ld", year, month, date);
  return text;
}

// Replaces &, <, > and the double quote with entities, for element text and double-quoted
// attribute values. Every other byte, UTF-8 included, passes unchanged.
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

// One decimal place, for SVG coordinates and sizes.
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// A label no wider than the chart: longer ones end in "…" (the whole text is the bar's title).
std::string fitted(const std::string& text, std::size_t characters) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Counts characters, not bytes, by skipping UTF-8 continuation bytes. The cut falls at the
    // start of the first character past the limit, e.g. fitted("abc", 2) == "ab…".
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // UTF-8 continuation
    if (++count > characters) return text.substr(0, i) + u8"…";
  }
  return text;
}

// Horizontal bars, one per (label, count), longest for the largest count, each under its
// label; the first few rows, and how many more there are.
std::string bar_chart(const std::vector<std::pair<std::string, int>>& rows, const char* colour) {
  const std::size_t shown = std::min(rows.size(), kTopShown);
  if (shown == 0) return u8"<p>（无）</p>\n";
  // Rows are taken as most first, so the first count is the largest and scales every bar. With
  // largest 20, a count of 5 is 1020*5/20 = 255 wide.
  const int largest = rows.front().second;
  const int row_height = 40, bar_width = kChartWidth - 80;
  // The height fits one 40-pixel row per shown bar, plus 4.
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                    std::to_string(kChartWidth) + " " + std::to_string(row_height * shown + 4) +
                    "\" width=\"" + std::to_string(kChartWidth) + "\" role=\"img\">\n";
  for (std::size_t i = 0; i < shown; ++i) {
    const int y = static_cast<int>(i) * row_height;
    const double width = largest > 0 ? bar_width * double(rows[i].second) / largest : 0;
    // The title holds the whole label and the count and appears on hover. The visible label is cut
    // to 80 characters.
    svg += "<g><title>" + escaped(rows[i].first) + u8"：" + std::to_string(rows[i].second) +
           "</title><text x=\"0\" y=\"" + std::to_string(y + 14) + "\">" +
           escaped(fitted(rows[i].first, 80)) + "</text>";
    svg += "<rect x=\"0\" y=\"" + std::to_string(y + 20) + "\" width=\"" +
           number(std::max(width, 1.0)) + "\" height=\"14\" fill=\"" + colour + "\"/>";
    svg += "<text x=\"" + number(std::max(width, 1.0) + 6) + "\" y=\"" + std::to_string(y + 32) +
           "\">" + std::to_string(rows[i].second) + "</text></g>\n";
  }
  svg += "</svg>\n";
  if (rows.size() > shown) {
    svg += u8"<p class=\"more\">另有 " + std::to_string(rows.size() - shown) + u8" 项未列出</p>\n";
  }
  return svg;
}

// Offences and removals per day as pairs of columns, over every day from the first to the last
// (days without lines stay empty), labelled with their year: each day for a month or less, else
// the first of each month. A long range sums several days to a column.
std::string day_chart(const std::map<std::string, std::pair<int, int>>& per_day,
                      const std::string& first_day, const std::string& last_day) {
  if (per_day.empty() || first_day.empty()) return u8"<p>（无）</p>\n";
  const long first = day_number(first_day);
  const long days = day_number(last_day) - first + 1;
  // Days per column, rounded up, so there are never more than kMostColumns columns. 1200 days give
  // per_column 3 and 400 columns; 550 days or fewer give one day per column.
  const long per_column = (days + kMostColumns - 1) / kMostColumns;
  const long columns = (days + per_column - 1) / per_column;
  std::vector<std::pair<int, int>> counts(static_cast<std::size_t>(columns));
  for (const auto& [day, count] : per_day) {
    const long column = (day_number(day) - first) / per_column;
    // Skips days outside the first-to-last range.
    if (column < 0 || column >= columns) continue;
    counts[static_cast<std::size_t>(column)].first += count.first;
    counts[static_cast<std::size_t>(column)].second += count.second;
  }
  // Starts at 1, so an all-zero chart never divides by zero. Only offences set the scale, since
  // each removal is also counted as an offence.
  int largest = 1;
  for (const auto& count : counts) largest = std::max(largest, count.first);
  const int height = 200, top = 20, bottom = 90, left = 40;
  // Width per column: the space between the 40-pixel left margin and a 20-pixel right margin,
  // shared among the columns.
  const double column = double(kChartWidth - left - 20) / columns;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"days\" viewBox=\"0 0 " +
                    std::to_string(kChartWidth) + " " + std::to_string(top + height + bottom) +
                    "\" width=\"" + std::to_string(kChartWidth) + "\" role=\"img\">\n";
  // Baseline at the bottom of the plot area; the scale's maximum is printed at the top left.
  svg += "<line x1=\"" + std::to_string(left) + "\" y1=\"" + std::to_string(top + height) +
         "\" x2=\"" + std::to_string(kChartWidth - 10) + "\" y2=\"" + std::to_string(top + height) +
         "\" stroke=\"#888\"/>";
  svg += "<text x=\"" + std::to_string(left - 4) + "\" y=\"" + std::to_string(top + 4) +
         "\" text-anchor=\"end\">" + std::to_string(largest) + "</text>\n";
  const bool daily_labels = days <= 31;
  for (long i = 0; i < columns; ++i) {
    const double x = left + column * static_cast<double>(i);
    const auto [offences, removals] = counts[static_cast<std::size_t>(i)];
    const std::string from = day_text(first + i * per_column);
    const std::string title =
        (per_column == 1 ? from : from + u8" 起 " + std::to_string(per_column) + u8" 天") +
        u8"：违规 " + std::to_string(offences) + u8"，踢出 " + std::to_string(removals);
    const double offence_height = double(height) * offences / largest;
    const double removal_height = double(height) * removals / largest;
    // A transparent rectangle covers the whole column height, so hovering anywhere on the column
    // shows its title, not only on the bars.
    svg += "<g class=\"day\"><title>" + title + "</title><rect x=\"" + number(x) + "\" y=\"" +
           std::to_string(top) + "\" width=\"" + number(column) + "\" height=\"" +
           std::to_string(height) + "\" fill=\"transparent\"/>";
    if (offences > 0) {
      // The offence bar takes the column's 10% to 50% slice and the removal bar 50% to 90%, both
      // rising from the baseline to the same scale.
      svg += "<rect x=\"" + number(x + column * 0.1) + "\" y=\"" +
             number(top + height - offence_height) + "\" width=\"" + number(column * 0.4) +
             "\" height=\"" + number(offence_height) + "\" fill=\"#e8a33d\"/>";
    }
    if (removals > 0) {
      svg += "<rect x=\"" + number(x + column * 0.5) + "\" y=\"" +
             number(top + height - removal_height) + "\" width=\"" + number(column * 0.4) +
             "\" height=\"" + number(removal_height) + "\" fill=\"#c0392b\"/>";
    }
    svg += "</g>";
    // A label for each day of a short range; else at the first column of each month.
    std::string label;
    if (daily_labels) {
      label = from;
    } else {
      // A column gets a month label when its first day is in a different month from the day before
      // it. The first column is always labelled.
      const std::string previous = day_text(first + i * per_column - 1);
      if (i == 0 || previous.substr(0, 7) != from.substr(0, 7)) label = from.substr(0, 7);
    }
    if (!label.empty()) {
      // Labels sit under the baseline, turned 60 degrees so that neighbouring labels do not
      // overlap.
      svg += "<text class=\"label\" font-size=\"11\" transform=\"translate(" +
             number(x + column / 2) + "," + std::to_string(top + height + 8) + ") rotate(60)\">" +
             label + "</text>";
    }
    svg += "\n";
  }
  return svg + "</svg>\n";
}

}  // namespace

std::string record_report_html(const RecordReport& report, const std::string& title_note) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
      u8"<title>群管日志报告</title>\n<style>\n"
      "body{font-family:sans-serif;margin:24px;color:#222;max-width:1100px}\n"
      "svg{max-width:100%;height:auto;display:block}\n"
      ".totals span{display:inline-block;margin-right:28px;font-size:20px}\n"
      ".totals b{font-size:28px}\n"
      "table{border-collapse:collapse;width:100%;table-layout:fixed}"
      "td,th{border:1px solid #ccc;padding:4px 8px;text-align:left;vertical-align:top;"
      "overflow-wrap:anywhere}\n"
      "col.time{width:11em}col.number{width:7em}col.rule{width:10em}\n"
      "svg text{font-size:13px}\n.legend i{display:inline-block;width:12px;height:12px;"
      u8"margin:0 4px 0 12px}\n</style>\n</head>\n<body>\n<h1>群管日志报告</h1>\n";
  if (!report.first_day.empty()) {
    // Inclusive count: when the first and last day are the same, it gives 1.
    page += u8"<p id=\"range\">日期范围：" + report.first_day + u8" 至 " + report.last_day +
            u8"（共 " +
            std::to_string(day_number(report.last_day) - day_number(report.first_day) + 1) +
            u8" 天）</p>\n";
  }
  // The caller's note is escaped, unlike the counts and day strings written around it.
  page += "<p>" + escaped(title_note) + "</p>\n";
  page += u8"<p class=\"totals\"><span id=\"offences\">违规 <b>" + std::to_string(report.offences) +
          u8"</b> 次</span><span id=\"removals\">踢出 <b>" + std::to_string(report.removals) +
          u8"</b> 次</span><span>记录 <b>" + std::to_string(report.lines) + u8"</b> 行</span>";
  if (report.save_failures > 0) {
    page += u8"<span>保存失败 <b>" + std::to_string(report.save_failures) + u8"</b> 次</span>";
  }
  if (report.unreadable > 0) {
    page += u8"<span>无法读取 <b>" + std::to_string(report.unreadable) + u8"</b> 行</span>";
  }
  page += "</p>\n";
  if (!report.rules.empty()) {
    // rules is most first, so its front is the rule broken most often.
    page += u8"<p id=\"top-rule\">最常触发的规则：" + escaped(report.rules.front().first) + u8"（" +
            std::to_string(report.rules.front().second) + u8" 次）</p>\n";
  }
  page +=
      u8"<h2>每日违规与踢出</h2>\n<p class=\"legend\"><i style=\"background:#e8a33d\"></i>违规"
      u8"<i style=\"background:#c0392b\"></i>踢出</p>\n";
  page += day_chart(report.per_day, report.first_day, report.last_day);
  page += u8"<h2>触发最多的规则</h2>\n" + bar_chart(report.rules, "#2e86c1");
  page += u8"<h2>违规最多的成员（群号 QQ号）</h2>\n" + bar_chart(report.members, "#8e44ad");
  page += u8"<h2>踢出记录（最新的在前）</h2>\n";
  const std::vector<qunguan::RecordEntry>& removals = report.removal_lines;
  if (removals.empty()) {
    page += u8"<p>（无）</p>\n";
  } else {
    page +=
        u8"<table>\n<colgroup><col class=\"time\"><col class=\"number\"><col class=\"number\">"
        u8"<col class=\"rule\"><col></colgroup>\n"
        u8"<tr><th>时间</th><th>群号</th><th>QQ号</th><th>规则</th><th>内容</th></tr>\n";
    const std::size_t shown = std::min(removals.size(), kRemovalsShown);
    // Walks from the back, so the newest removals come first, stopping after kRemovalsShown. This
    // order holds only when removal_lines is oldest first.
    for (auto entry = removals.rbegin(); entry != removals.rbegin() + shown; ++entry) {
      // Every record field is escaped, since message content is free text.
      page += "<tr><td>" + escaped(entry->time) + "</td><td>" + escaped(entry->group) +
              "</td><td>" + escaped(entry->member) + "</td><td>" + escaped(entry->rule) +
              "</td><td>" + escaped(entry->content) + "</td></tr>\n";
    }
    page += "</table>\n";
    // The older removals left out are only counted, and the note points to the log command.
    if (removals.size() > shown) {
      page += u8"<p class=\"more\">另有 " + std::to_string(removals.size() - shown) +
              u8" 条较早的踢出未列出；qunguan-host log 列出每一条</p>\n";
    }
  }
  return page + "</body>\n</html>\n";
}

}  // namespace hostsim
