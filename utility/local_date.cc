#include "utility/local_date.h"

#include <cstdio>
#include <ctime>

namespace qunguan {

LocalDateTime local_date_time_now() {
  return local_date_time_of(static_cast<std::int64_t>(std::time(nullptr)));
}

std::string date_time_text(const LocalDateTime& moment) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", moment.year, moment.month,
                moment.day, moment.hour, moment.minute, moment.second);
  return text;
}

}  // namespace qunguan
