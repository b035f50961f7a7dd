// Hand-written profile files where a plain reader could go either way, with what the Windows
// Windows profile API reads from them. The Linux document's tests check IniDocument against
// this table; a Windows test program checks GetPrivateProfileStringA against it under Wine, so
// the table itself is kept true to the profile API.
#ifndef QUNGUAN_STORE_PROFILE_READING_CASES_H_
#define QUNGUAN_STORE_PROFILE_READING_CASES_H_

#include <string_view>

namespace qunguan {

// What a read of the key finds.
enum class ProfileReading {
  kValue,    // the key's value: `value`
  kNoValue,  // a key line without "=": the profile API gives the caller's default (the module's is
             // the empty text); IniDocument::find gives the empty value
};

struct ProfileReadingCase {
  std::string_view text;
  std::string_view section;
  std::string_view key;
  ProfileReading reading;
  std::string_view value;
};

inline constexpr ProfileReadingCase kProfileReadingCases[] = {
    // A line holding only a key's name is that key with an empty value; the first line of a key
    // wins, so a later "k=1" is hidden.
    {"[s]\r\nk\r\nk=1\r\n", "s", "k", ProfileReading::kNoValue, ""},
    {"[s]\r\n k \r\nk=1\r\n", "s", "k", ProfileReading::kNoValue, ""},
    {"[s]\r\nk=1\r\nk\r\n", "s", "k", ProfileReading::kValue, "1"},
    {"[s]\r\n[x\r\nk=1\r\n", "s", "[x", ProfileReading::kNoValue, ""},
    {"[s]\r\n[x\r\nk=1\r\n", "s", "k", ProfileReading::kValue, "1"},
    // A CR that no LF follows ends a line: the header does not swallow the key line, nor one key
    // line the next.
    {"[s]\rk=1\r\n", "s", "k", ProfileReading::kValue, "1"},
    {"[s]\rk=1", "s", "k", ProfileReading::kValue, "1"},
    {"[s]\r\nk=1\rj=2\r\n", "s", "k", ProfileReading::kValue, "1"},
    {"[s]\r\nk=1\rj=2\r\n", "s", "j", ProfileReading::kValue, "2"},
    {"[s]\r\nk\rx=1\r\n", "s", "x", ProfileReading::kValue, "1"},
    // VT, FF and ^Z are blanks at either end of a value, a name or a header line; other control
    // bytes, DEL and the ideographic space A1 A1 are not.
    {"[s]\r\nk=1\v\r\n", "s", "k", ProfileReading::kValue, "1"},
    {"[s]\r\nk=1\f\r\n", "s", "k", ProfileReading::kValue, "1"},
    {"[s]\r\nk=1\x1a\r\n", "s", "k", ProfileReading::kValue, "1"},
    {"[s]\r\nk=\v1\r\n", "s", "k", ProfileReading::kValue, "1"},
    {"[s]\r\n\vk\v=1\r\n", "s", "k", ProfileReading::kValue, "1"},
    {"\v[s]\v\r\nk=1\r\n", "s", "k", ProfileReading::kValue, "1"},
    {"[s]\r\nk=\"1\"\v\r\n", "s", "k", ProfileReading::kValue, "1"},
    {"[s]\r\nk=1\x1a"
     "2\r\n",
     "s", "k", ProfileReading::kValue,
     "1\x1a"
     "2"},
    {"[s]\r\nk=1\x1c\r\n", "s", "k", ProfileReading::kValue, "1\x1c"},
    {"[s]\r\nk=1\x1f\r\n", "s", "k", ProfileReading::kValue, "1\x1f"},
    {"[s]\r\nk=1\x01\r\n", "s", "k", ProfileReading::kValue, "1\x01"},
    {"[s]\r\nk=1\x7f\r\n", "s", "k", ProfileReading::kValue, "1\x7f"},
    {"[s]\r\nk=1\xa1\xa1\r\n", "s", "k", ProfileReading::kValue, "1\xa1\xa1"},
    // A value ends at its first NUL; quotes are then only taken off a pair that is left.
    {std::string_view("[s]\r\nk=ab\0cd\r\n", 14), "s", "k", ProfileReading::kValue, "ab"},
    {std::string_view("[s]\r\nk=\"ab\0cd\"\r\n", 16), "s", "k", ProfileReading::kValue, "\"ab"},
    {std::string_view("[s]\r\nk=\"ab\"\0cd\r\n", 16), "s", "k", ProfileReading::kValue, "ab"},
    // So does a name.
    {std::string_view("[s]\r\nk\0x=1\r\n", 12), "s", "k", ProfileReading::kValue, "1"},
    {std::string_view("[s\0x]\r\nk=1\r\n", 12), "s", "k", ProfileReading::kValue, "1"},
};

// Files that the profile API reads otherwise than IniDocument does, found by holding the Windows
// store's copy against the profile API: the lines before the first section header, which it reads
// as a section without a name, and bytes that it does not read as they are (services_reading.h).
// The Windows store leaves reads of these to the profile API; the Windows test program checks the
// table against it, and the store's test that each row is such a read.
inline constexpr ProfileReadingCase kServicesOnlyReadingCases[] = {
    // (GetPrivateProfileSectionA finds no section " ", although GetPrivateProfileStringA reads
    // it as the nameless one.)
    {"k=1\r\n[s]\r\nk=2\r\n", "", "k", ProfileReading::kValue, "1"},
    {"k=1\r\n[s]\r\nk=2\r\n", " ", "k", ProfileReading::kValue, "1"},
    // A lead byte takes the line end after it for its second byte: the lines join.
    {"[s]\r\nk=\xb9\rj=2\r\n", "s", "j", ProfileReading::kNoValue, ""},
    {"[s]\nk=\xb9\n[t]\nj=2\n", "t", "j", ProfileReading::kNoValue, ""},
    {"[s]\nk=\xb9\n[t]\nj=2\n", "s", "j", ProfileReading::kValue, "2"},
    // A file that opens with the byte-order mark of UTF-8 is read as UTF-8: each byte of a GBK
    // character is a malformed sequence that comes back as "?".
    {"\xef\xbb\xbf[s]\r\nk=\xb9\xe3\r\n", "s", "k", ProfileReading::kValue, "??"},
};

}  // namespace qunguan

#endif  // QUNGUAN_STORE_PROFILE_READING_CASES_H_
