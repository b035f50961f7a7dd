#include <ctime>

#include "utility/local_date.h"

namespace qunguan {

LocalDate local_date_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);  // reentrant: the host may call from several threads
  return LocalDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace qunguan
