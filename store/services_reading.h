// Two rules of the Windows profile API that a reader of the file's bytes must
// follow to give the bytes it gives.
//
// The profile API reads a file as text in the system's code page: it turns it into Unicode before
// it looks for lines, and turns what it returns back. A file in well-formed GBK comes through
// unchanged, and its lines are where the bytes say. Other bytes need not: a lead byte takes the
// next byte as its second whatever it is, so one before a line end swallows the line end and
// joins two lines, and a pair that is no character comes back as a stand-in character; a file
// that opens with a byte-order mark is read as UTF-8 or UTF-16.
#ifndef QUNGUAN_STORE_SERVICES_READING_H_
#define QUNGUAN_STORE_SERVICES_READING_H_

#include <string_view>

namespace qunguan {

// Whether the profile API reads `bytes` as they are: no byte-order mark at the start, and every
// character either a byte below 0x80 or a lead byte (0x81 to 0xFE) followed by a second byte
// from 0x40 to 0xFE other than 0x7F. The bytes 0x80 and 0xFF alone fail too, being outside GBK.
//   services_read_as_is("[s]\r\nk=广告\r\n") is true;
//   services_read_as_is("k=\xb9\r\n") is false (the lead byte takes the CR).
bool services_read_as_is(std::string_view bytes);

// Whether `section` names, to the profile API, the lines before the first section header: a name
// that is empty, or blanks alone (space, tab, CR, LF, VT, FF, ^Z). A reader that holds those
// lines for nothing leaves such a read to the profile API.
//   services_nameless_section(" ") is true; services_nameless_section("10001") is false.
bool services_nameless_section(std::string_view section);

// `value` as a read with the module's limit gives it: whole when it has at most
// kProfileValueLimit bytes, else its longest start of whole characters within the limit, so a
// two-byte character that the limit would cut in half is left out.
//   a value of 6,000 two-byte characters reads as its first 5,119 (10,238 bytes).
std::string_view services_cut(std::string_view value);

}  // namespace qunguan

#endif  // QUNGUAN_STORE_SERVICES_READING_H_
