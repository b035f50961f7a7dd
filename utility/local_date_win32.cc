#include <windows.h>

#include "utility/local_date.h"

namespace qunguan {

LocalDate local_date_now() {
  SYSTEMTIME local;
  ::GetLocalTime(&local);
  return LocalDate{local.wYear, local.wMonth, local.wDay};
}

}  // namespace qunguan
