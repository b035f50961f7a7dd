// How the eight exports meet the host: the calling convention and how the export table gets
// their GBK byte names. Windows: stdcall, named by the module-definition file. Elsewhere: the
// C convention, named by an assembler label holding the same bytes, and the only visible symbols.
#ifndef QUNGUAN_BASE_EXPORT_ABI_H_
#define QUNGUAN_BASE_EXPORT_ABI_H_

#if defined(_WIN32)
#define QUNGUAN_EXPORT_CALL __stdcall
#define QUNGUAN_EXPORT_VISIBLE
#define QUNGUAN_EXPORT_NAME(gbk_bytes)
#else
#define QUNGUAN_EXPORT_CALL
#define QUNGUAN_EXPORT_VISIBLE __attribute__((visibility("default")))
#define QUNGUAN_EXPORT_NAME(gbk_bytes) __asm__(gbk_bytes)
#endif

// The GBK bytes of the export names, as the host looks them up.
#define QUNGUAN_NAME_INFO "info"
#define QUNGUAN_NAME_KEYWORD_ADMIN "\xB7\xC7\xB7\xA8\xB9\xD8\xBC\xFC\xD7\xD6"
#define QUNGUAN_NAME_KEYWORD_MONITOR "\xB7\xC7\xB7\xA8\xB9\xD8\xBC\xFC\xD7\xD6\xBC\xE0\xB2\xE2"
#define QUNGUAN_NAME_WHITELIST_ADMIN \
  "\xB9\xD8\xBC\xFC\xD7\xD6\xB0\xD7\xC3\xFB\xB5\xA5\xBC\xE0\xB2\xE2"
#define QUNGUAN_NAME_LOOKUP_NICKNAME "\xBB\xF1\xC8\xA1\xEA\xC7\xB3\xC6"
#define QUNGUAN_NAME_TEXT_BETWEEN "\xC8\xA1\xCE\xC4\xB1\xBE\xD6\xAE\xBC\xE4"
#define QUNGUAN_NAME_STRIP_BLANKS "\xC8\xA5\xBF\xD5\xB8\xF1\xBB\xBB\xD0\xD0"
#define QUNGUAN_NAME_CURRENT_DATE "\xCA\xB1\xBC\xE4\xB8\xF1\xCA\xBD\xBB\xAF"

#endif  // QUNGUAN_BASE_EXPORT_ABI_H_
