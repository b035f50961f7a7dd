/*
 * Reads the current local time on Windows from GetLocalTime, one field at a time.
 */
#include <windows.h>

#include "utility/local_time.h"

namespace qunguan {

LocalTime local_time_now() {
  SYSTEMTIME local;
  ::GetLocalTime(&local);
  return LocalTime{local.wYear, local.wMonth,  local.wDay,
                   local.wHour, local.wMinute, local.wSecond};
}

}  // namespace qunguan
