// The eight exported entry points. Each is a thin layer: copy the host's texts (a null pointer
// is the empty text), call one operation, keep its result in the export's ResultSlot, and return
// that text. The pointer stays valid until the same export returns again or the module unloads;
// the host must neither free nor change it. The command exports take five texts and use the
// first (content), third (group) and fourth (sender).
#ifndef QUNGUAN_PLUGIN_EXPORTS_H_
#define QUNGUAN_PLUGIN_EXPORTS_H_

#include "base/export_abi.h"

extern "C" {

QUNGUAN_EXPORT_VISIBLE const char* QUNGUAN_EXPORT_CALL export_info()
    QUNGUAN_EXPORT_NAME(QUNGUAN_NAME_INFO);

QUNGUAN_EXPORT_VISIBLE const char* QUNGUAN_EXPORT_CALL export_keyword_admin(
    const char* content, const char* unused2, const char* group, const char* member,
    const char* unused5) QUNGUAN_EXPORT_NAME(QUNGUAN_NAME_KEYWORD_ADMIN);

QUNGUAN_EXPORT_VISIBLE const char* QUNGUAN_EXPORT_CALL export_keyword_monitor(
    const char* content, const char* unused2, const char* group, const char* member,
    const char* unused5) QUNGUAN_EXPORT_NAME(QUNGUAN_NAME_KEYWORD_MONITOR);

QUNGUAN_EXPORT_VISIBLE const char* QUNGUAN_EXPORT_CALL export_whitelist_admin(
    const char* content, const char* unused2, const char* group, const char* member,
    const char* unused5) QUNGUAN_EXPORT_NAME(QUNGUAN_NAME_WHITELIST_ADMIN);

QUNGUAN_EXPORT_VISIBLE const char* QUNGUAN_EXPORT_CALL export_lookup_nickname(const char* number)
    QUNGUAN_EXPORT_NAME(QUNGUAN_NAME_LOOKUP_NICKNAME);

QUNGUAN_EXPORT_VISIBLE const char* QUNGUAN_EXPORT_CALL export_text_between(const char* source,
                                                                           const char* left,
                                                                           const char* right)
    QUNGUAN_EXPORT_NAME(QUNGUAN_NAME_TEXT_BETWEEN);

QUNGUAN_EXPORT_VISIBLE const char* QUNGUAN_EXPORT_CALL export_strip_blanks(const char* text)
    QUNGUAN_EXPORT_NAME(QUNGUAN_NAME_STRIP_BLANKS);

QUNGUAN_EXPORT_VISIBLE const char* QUNGUAN_EXPORT_CALL export_current_date()
    QUNGUAN_EXPORT_NAME(QUNGUAN_NAME_CURRENT_DATE);

}  // extern "C"

#endif  // QUNGUAN_PLUGIN_EXPORTS_H_
