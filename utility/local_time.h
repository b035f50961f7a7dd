// The local clock to the second: the platform seam behind the moderation record's time column.
#ifndef QUNGUAN_UTILITY_LOCAL_TIME_H_
#define QUNGUAN_UTILITY_LOCAL_TIME_H_

namespace qunguan {

struct LocalTime {
  int year;    // full year, e.g. 2026
  int month;   // 1-12
  int day;     // 1-31
  int hour;    // 0-23
  int minute;  // 0-59
  int second;  // 0-59 (60 on a leap second where the system shows one)
};

// The current time in the machine's local time zone.
LocalTime local_time_now();

}  // namespace qunguan

#endif  // QUNGUAN_UTILITY_LOCAL_TIME_H_
