// The local clock: the platform seam behind the date utility.
#ifndef QUNGUAN_UTILITY_LOCAL_DATE_H_
#define QUNGUAN_UTILITY_LOCAL_DATE_H_

namespace qunguan {

struct LocalDate {
  int year;   // full year, e.g. 2014
  int month;  // 1-12
  int day;    // 1-31
};

// Today's calendar date in the machine's local time zone.
LocalDate local_date_now();

}  // namespace qunguan

#endif  // QUNGUAN_UTILITY_LOCAL_DATE_H_
