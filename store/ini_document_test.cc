#include "store/ini_document.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "store/profile_reading_cases.h"

namespace qunguan {
namespace {

TEST(IniDocumentFind, Table) {
  struct Case {
    std::string_view text;
    std::string_view section;
    std::string_view key;
    std::optional<std::string_view> expected;
  };
  const Case cases[] = {
      {"[s]\r\na=1\r\n", "s", "a", "1"},
      {"[s]\r\na=1\r\n", "t", "a", std::nullopt},
      {"[s]\r\na=1\r\n", "s", "b", std::nullopt},
      // An empty value is a value; a key without one is missing.
      {"[s]\r\na=\r\n", "s", "a", ""},
      {"", "s", "a", std::nullopt},
      // ASCII letters fold in both names; other characters compare exactly, the trail byte of
      // a two-byte character (81 41 against 81 61) and full-width letters (Ａ, ａ) included.
      {"[Group]\r\nKeyWord=v\r\n", "gROUP", "keyword", "v"},
      {"[\x81\x41]\r\na=1\r\n", "\x81\x61", "a", std::nullopt},
      {"[s]\r\nＡ=1\r\n", "s", "ａ", std::nullopt},
      {"[群]\r\n开关=1\r\n", "群", "开关", "1"},
      // Blanks around names and values do not count, inside a value they do.
      {"  [ s ] \r\n \t a  =  1 2 \t\r\n", " s ", "a ", "1 2"},
      // LF line ends, a stray CR, and a last line without any line end.
      {"[s]\na=1\nb=2\n", "s", "b", "2"},
      {"[s]\r\na=1\r\r\n", "s", "a", "1"},
      {"[s]\r\na=1", "s", "a", "1"},
      // The first "=" splits.
      {"[s]\r\na=b=c\r\n", "s", "a", "b=c"},
      // Comments and key lines before the first header mean nothing.
      {"[s]\r\n;a=1\r\n", "s", ";a", std::nullopt},
      {"a=1\r\n[s]\r\n", "s", "a", std::nullopt},
      // Only the first section of a name counts, and the first line of a key within it.
      {"[s]\r\na=1\r\n[S]\r\na=2\r\nb=3\r\n", "s", "a", "1"},
      {"[s]\r\na=1\r\n[S]\r\na=2\r\nb=3\r\n", "s", "b", std::nullopt},
      {"[s]\r\na=1\r\nA=2\r\n", "s", "a", "1"},
      // The name ends at the last "]" of the header line.
      {"[s] ; note\r\na=1\r\n", "s", "a", "1"},
      {"[a]b]\r\nk=1\r\n", "a]b", "k", "1"},
      {"[]\r\nk=1\r\n", "", "k", "1"},
      // 95 5D is one character whose second byte is "]": it neither ends a header nor hides
      // the real one.
      {"[\x95\x5D]\r\na=1\r\n", "\x95\x5D", "a", "1"},
      {"[s]\r\n[\x95]=1\r\n", "s", "[\x95]", "1"},
      {"[s]\r\n[\x95]=1\r\n", "\x95", "", std::nullopt},
      // A "[" line without "]" is a key line when it holds "=".
      {"[s]\r\n[x=1\r\n", "s", "[x", "1"},
      // One pair of matching quotes is taken off; anything else is kept.
      {"[s]\r\na= \"x y\" \r\n", "s", "a", "x y"},
      {"[s]\r\na='x'\r\n", "s", "a", "x"},
      {"[s]\r\na=\"\"\r\n", "s", "a", ""},
      {"[s]\r\na=\"x'\r\n", "s", "a", "\"x'"},
      {"[s]\r\na=\"\r\n", "s", "a", "\""},
      {"[s]\r\na=\"x\"y\r\n", "s", "a", "\"x\"y"},
      // A lead byte as the last byte of a line or of the file is never read past.
      {"[s]\r\na=\x81\r\n", "s", "a", "\x81"},
      {"[s\x81", "s", "a", std::nullopt},
  };
  for (const Case& c : cases) {
    const IniDocument document(make_text(c.text));
    EXPECT_EQ(document.find(c.section, c.key), c.expected)
        << "text='" << c.text << "' section='" << c.section << "' key='" << c.key << "'";
  }
}

// Hand-written files where a plain reader could go either way, each read as the Windows
// Windows profile API reads it (the same table runs against GetPrivateProfileStringA under
// Wine: tests/windows/profile_rules_wine_test.cc).
TEST(IniDocumentFind, ReadsHandWrittenFilesAsTheProfileServicesDo) {
  for (const ProfileReadingCase& c : kProfileReadingCases) {
    const IniDocument document(make_text(c.text));
    EXPECT_EQ(document.find(c.section, c.key), c.value)
        << "text='" << c.text << "' section='" << c.section << "' key='" << c.key << "'";
  }
}

// Writes into such files change the line that the read sees, so the next read finds the value.
TEST(IniDocumentSet, WritesTheLineThatTheReadSees) {
  struct Case {
    std::string_view before;
    std::string_view section;
    std::string_view key;
    std::string_view value;
    std::string_view after;
  };
  const Case cases[] = {
      // The line without "=" takes the value; the hidden line stays as it was.
      {"[s]\r\nk\r\nk=1\r\n", "s", "k", "2", "[s]\r\nk=2\r\nk=1\r\n"},
      // A new key goes after the last line with "=", as before.
      {"[s]\r\na=1\r\nnote\r\n", "s", "b", "2", "[s]\r\na=1\r\nb=2\r\nnote\r\n"},
      // A lone CR ends the header and each key line: the line rewritten is the key's own.
      {"[s]\rk=1\rj=2\r\n", "s", "k", "3", "[s]\rk=3\r\nj=2\r\n"},
      {"[s]\rk=1\rj=2\r\n", "s", "j", "3", "[s]\rk=1\rj=3\r\n"},
      {"[s]\rk=1\r[t]\r", "s", "j", "3", "[s]\rk=1\rj=3\r\n[t]\r"},
      // Trailing control bytes are part of the old line only.
      {"[s]\r\nk=1\v\x1a\r\n", "s", "k", "2", "[s]\r\nk=2\r\n"},
      // Names and values that end in a lone lead byte read back, and a new section of such a
      // name holds its key, not the section above.
      {"[t]\r\n", "S\xAD", "k", "1", "[t]\r\n[S\xAD ]\r\nk=1\r\n"},
      {"[t]\r\n", "t", "k\xAD", "v\xAD", "[t]\r\nk\xAD=v\xAD\r\n"},
      // Writing the value the key already holds changes nothing: not the line end, not the
      // blanks or control bytes around the value, not the key's spelling.
      {"[s]\r\nk=1\r\n", "s", "k", "1", "[s]\r\nk=1\r\n"},
      {"[s]\nk=1\n", "s", "k", "1", "[s]\nk=1\n"},
      {"[s]\rk=1\rj=2", "s", "k", "1", "[s]\rk=1\rj=2"},
      {"[s]\r\n  K \t= 1\v\x1a\r\n", "s", "k", "1", "[s]\r\n  K \t= 1\v\x1a\r\n"},
      {"[s]\nk=\n", "s", "k", "", "[s]\nk=\n"},
      {"[s]\nk=", "s", "k", "", "[s]\nk="},
      // A value that only reads the same is written: quotes, a line without "=". One that is
      // the value up to a NUL stays: the bytes after the NUL are a person's.
      {"[s]\nk=\"1\"\n", "s", "k", "1", "[s]\nk=1\n"},
      {std::string_view("[s]\nk=1\0x\n", 10), "s", "k", "1", std::string_view("[s]\nk=1\0x\n", 10)},
      {"[s]\nk\n", "s", "k", "", "[s]\nk=\n"},
  };
  for (const Case& c : cases) {
    IniDocument document(make_text(c.before));
    const bool changed = document.set(c.section, c.key, c.value);
    EXPECT_EQ(document.text(), c.after) << "before='" << c.before << "' key='" << c.key << "'";
    EXPECT_EQ(changed, c.before != c.after) << "before='" << c.before << "'";
    EXPECT_EQ(document.find(c.section, c.key), c.value) << "before='" << c.before << "'";
  }
}

TEST(IniDocumentSet, ChangesOnlyTheLineItTouches) {
  struct Case {
    std::string_view before;
    std::string_view section;
    std::string_view key;
    std::string_view value;
    std::string_view after;
  };
  const Case cases[] = {
      // Replaced in place, spelled as in the file; the lines around it stay byte for byte.
      {"; top\r\n[s]\r\n  A = old \r\n; c\r\nb=2\r\n", "s", "a", "new",
       "; top\r\n[s]\r\nA=new\r\n; c\r\nb=2\r\n"},
      {"[s]\r\na=1\r\n", "s", "a", "", "[s]\r\na=\r\n"},
      // A new key follows the last key line of its section, ahead of blank lines and comments.
      {"[s]\r\na=1\r\n\r\n; end of s\r\n[t]\r\nx=1\r\n", "s", "b", "2",
       "[s]\r\na=1\r\nb=2\r\n\r\n; end of s\r\n[t]\r\nx=1\r\n"},
      {"[s]\r\n; none yet\r\n[t]\r\n", "s", "a", "1", "[s]\r\na=1\r\n; none yet\r\n[t]\r\n"},
      // A new section goes at the end.
      {"", "s", "a", "1", "[s]\r\na=1\r\n"},
      {"[s]\r\na=1\r\n", "t", "b", "2", "[s]\r\na=1\r\n[t]\r\nb=2\r\n"},
      {"a=1\r\n", "s", "a", "2", "a=1\r\n[s]\r\na=2\r\n"},
      // A last line without a line end gets one before anything follows it.
      {"[s]\r\na=1", "s", "b", "2", "[s]\r\na=1\r\nb=2\r\n"},
      {"[s]", "s", "b", "2", "[s]\r\nb=2\r\n"},
      {"[s]\r\na=1\r", "s", "b", "2", "[s]\r\na=1\r\nb=2\r\n"},
      {"; note", "s", "b", "2", "; note\r\n[s]\r\nb=2\r\n"},
      {"[s]\r\na=1", "s", "a", "2", "[s]\r\na=2\r\n"},
      // A file of LF lines keeps LF: written lines end as its first line does.
      {"[s]\na=1\nb=2\n", "s", "a", "9", "[s]\na=9\nb=2\n"},
      {"x\n", "t", "k", "v", "x\n[t]\nk=v\n"},
      {"[s]\na=1", "s", "b", "2", "[s]\na=1\nb=2\n"},
      {"; note\r\n[s]\na=1\n", "s", "b", "2", "; note\r\n[s]\na=1\nb=2\r\n"},
      // The first of two sections of one name takes the write.
      {"[s]\r\na=1\r\n[S]\r\nb=2\r\n", "S", "b", "3", "[s]\r\na=1\r\nb=3\r\n[S]\r\nb=2\r\n"},
      // A GBK name whose second byte is "]" names its own section.
      {"[\x95\x5D]\r\na=1\r\n", "\x95\x5D", "b", "2", "[\x95\x5D]\r\na=1\r\nb=2\r\n"},
      // Blanks around the names given are dropped.
      {"[s]\r\n", " s\t", " b ", "2", "[s]\r\nb=2\r\n"},
      // A section name that ends in a lone lead byte (here once its VT is dropped) is closed
      // apart from it: "\xAD]" would be one character, no header, and the key would land in
      // [t].
      {"[t]\r\n", "S\xAD\v", "k", "v", "[t]\r\n[S\xAD ]\r\nk=v\r\n"},
  };
  for (const Case& c : cases) {
    IniDocument document(make_text(c.before));
    document.set(c.section, c.key, c.value);
    EXPECT_EQ(document.text(), c.after) << "before='" << c.before << "' section='" << c.section
                                        << "' key='" << c.key << "' value='" << c.value << "'";
  }
}

// Names with known matches: same class, same name.
struct Name {
  std::string_view text;
  int match_class;
};
constexpr Name kSections[] = {{"s", 0}, {"S", 0}, {"\x95\x5D", 1}, {"t", 2}};
constexpr Name kKeys[] = {{"k", 0}, {"K", 0}, {"\x81\x41", 1}, {"\x81\x61", 2}};

// The pieces random files are made of: every marker the reader cares about, GBK characters
// whose second byte is a marker, and lone lead bytes.
constexpr std::string_view kPieces[] = {"[",
                                        "]",
                                        "=",
                                        ";",
                                        " ",
                                        "\t",
                                        "\r",
                                        "\n",
                                        "\r\n",
                                        "s",
                                        "S",
                                        "t",
                                        "k",
                                        "K",
                                        "x",
                                        "\"",
                                        "'",
                                        "\x95\x5D",
                                        "\x95",
                                        "\x81",
                                        "\x41",
                                        "\x61",
                                        std::string_view("\0", 1),
                                        "[s]\r\n",
                                        "[t]\n",
                                        "k=1\r\n",
                                        "K=2\n",
                                        "[\x95\x5D]\r\n",
                                        "\x81\x41=3\r\n"};

// A random file of up to `most - 1` pieces drawn from `pieces`.
template <std::size_t N>
GbkText random_file(std::mt19937& random, const std::string_view (&pieces)[N], std::size_t most) {
  auto pick = [&random](std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
  };
  GbkText text;
  const std::size_t count = pick(most);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view piece = pieces[pick(N)];
    text.append(piece.data(), piece.size());
  }
  return text;
}

// The lines of a text, each with its line end.
std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size() - 1) + 1;
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  return lines;
}

// For many random files and writes: the value written reads back, from the document and from a
// fresh parse of its bytes; no other name's value changes; and the lines that differ form one
// stretch of at most one old line against at most three new ones (a replaced line, or a line
// end added plus a section header and a key line).
// A person may write a NUL into a value by hand (关键字=甲，<NUL>乙，): reads stop at it, and a
// change of the value keeps every byte from the NUL on behind the new value, still hidden.
TEST(IniDocumentSet, BytesAfterANulInTheOldValueStay) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    const char* value;
    std::string want;  // the text after set(); the text unchanged when it is the same
  };
  const Case cases[] = {
      {"[s]\r\nk=甲，\0乙，\r\n"s, "甲，丙，", "[s]\r\nk=甲，丙，\0乙，\r\n"s},
      {"[s]\r\nk=\0hidden\r\nj=1\r\n"s, "v", "[s]\r\nk=v\0hidden\r\nj=1\r\n"s},
      {"[s]\nk = ab\0c=d \n"s, "", "[s]\nk=\0c=d\n"s},
      // Already the value up to the NUL: nothing to write.
      {"[s]\r\nk=ab\0cd\r\n"s, "ab", "[s]\r\nk=ab\0cd\r\n"s},
      // A NUL in the key's name is no part of its value: the line is replaced as before.
      {"[s]\r\nk\0x=ab\r\n"s, "c", "[s]\r\nk=c\r\n"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    IniDocument document(make_text(c.text));
    EXPECT_EQ(document.set("s", "k", c.value), c.want != c.text);
    EXPECT_EQ(std::string(document.text()), c.want);
    EXPECT_EQ(IniDocument(document.text()).find("s", "k"), std::string_view(c.value));
  }
}

TEST(IniDocumentSet, RandomFilesKeepEverythingElse) {
  std::mt19937 random(20240611);
  auto pick = [&random](std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
  };
  for (int round = 0; round < 3000; ++round) {
    GbkText text = random_file(random, kPieces, 40);
    const Name& section = kSections[pick(std::size(kSections))];
    const Name& key = kKeys[pick(std::size(kKeys))];
    // Values that read back as written: no line break, no blank at either end, no quotes
    // around them.
    GbkText value;
    if (pick(4) != 0) {
      value = make_text("v");
      const std::size_t length = pick(12);
      for (std::size_t i = 0; i < length; ++i) {
        const std::string_view piece = kPieces[pick(std::size(kPieces))];
        for (char c : piece) {
          if (c != '\r' && c != '\n' && c != '\0') value.push_back(c);
        }
      }
      value.push_back('v');
    }

    const IniDocument before(text);
    IniDocument after = before;
    after.set(section.text, key.text, value);
    const std::string context = "text='" + std::string(text) + "' section='" +
                                std::string(section.text) + "' key='" + std::string(key.text) +
                                "' value='" + std::string(value) + "'";

    ASSERT_EQ(after.find(section.text, key.text), std::string_view(value)) << context;
    ASSERT_EQ(IniDocument(after.text()).find(section.text, key.text), std::string_view(value))
        << context;
    for (const Name& other_section : kSections) {
      for (const Name& other_key : kKeys) {
        if (other_section.match_class == section.match_class &&
            other_key.match_class == key.match_class) {
          continue;
        }
        ASSERT_EQ(after.find(other_section.text, other_key.text),
                  before.find(other_section.text, other_key.text))
            << context << " other section='" << other_section.text << "' other key='"
            << other_key.text << "'";
      }
    }

    const std::vector<std::string> old_lines = lines_of(before.text());
    const std::vector<std::string> new_lines = lines_of(after.text());
    std::size_t common_front = 0;
    while (common_front < old_lines.size() && common_front < new_lines.size() &&
           old_lines[common_front] == new_lines[common_front]) {
      ++common_front;
    }
    std::size_t common_back = 0;
    while (common_back < old_lines.size() - common_front &&
           common_back < new_lines.size() - common_front &&
           old_lines[old_lines.size() - 1 - common_back] ==
               new_lines[new_lines.size() - 1 - common_back]) {
      ++common_back;
    }
    ASSERT_LE(old_lines.size() - common_front - common_back, 1u) << context;
    ASSERT_LE(new_lines.size() - common_front - common_back, 3u) << context;
  }
}

}  // namespace
}  // namespace qunguan

namespace qunguan {
namespace {

// The reading rules of ini_document.h applied line by line with no index at all: the reference
// that the indexed document must agree with.
bool reference_blank(char c) {
  return std::string_view(" \t\v\f\r\n\x1a").find(c) != std::string_view::npos;
}

std::string_view reference_trim(std::string_view text) {
  while (!text.empty() && reference_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && reference_blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view reference_cut(std::string_view text) { return text.substr(0, text.find('\0')); }

bool reference_equal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (static_cast<unsigned char>(a[i]) >= 0x80) {
      if (a.substr(i, 2) != b.substr(i, 2)) return false;
      ++i;
    } else if (std::tolower(static_cast<unsigned char>(a[i])) !=
               std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

std::optional<std::string> reference_find(std::string_view text, std::string_view section,
                                          std::string_view key) {
  section = reference_trim(section);
  key = reference_trim(key);
  enum { kBefore, kInside, kAfter } where = kBefore;
  while (!text.empty() && where != kAfter) {
    std::size_t end = 0;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    const std::string_view line = reference_trim(text.substr(0, end));
    if (end < text.size()) end += text.substr(end, 2) == "\r\n" ? 2 : 1;
    text.remove_prefix(end);

    std::size_t bracket = std::string_view::npos;
    if (!line.empty() && line.front() == '[') {
      for (std::size_t i = 1; i < line.size();
           i += static_cast<unsigned char>(line[i]) >= 0x80 ? 2 : 1) {
        if (line[i] == ']') bracket = i;
      }
    }
    if (bracket != std::string_view::npos) {
      const std::string_view name = reference_cut(reference_trim(line.substr(1, bracket - 1)));
      if (where == kInside) where = kAfter;
      if (where == kBefore && reference_equal(name, section)) where = kInside;
      continue;
    }
    if (where != kInside || line.empty() || line.front() == ';') continue;
    const std::size_t equals = line.find('=');
    const std::string_view name = reference_cut(reference_trim(line.substr(0, equals)));
    if (!reference_equal(name, key)) continue;
    if (equals == std::string_view::npos) return std::string();
    std::string_view value = reference_cut(reference_trim(line.substr(equals + 1)));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
  }
  return std::nullopt;
}

constexpr std::string_view kDifferentialPieces[] = {"[",
                                                    "]",
                                                    "=",
                                                    ";",
                                                    " ",
                                                    "\t",
                                                    "\v",
                                                    "\x1a",
                                                    "\r",
                                                    "\n",
                                                    "\r\n",
                                                    "s",
                                                    "S",
                                                    "t",
                                                    "k",
                                                    "K",
                                                    "\"",
                                                    "'",
                                                    "\x95\x5D",
                                                    "\x95",
                                                    "\x81",
                                                    "\x41",
                                                    std::string_view("\0", 1),
                                                    "[s]\r\n",
                                                    "[t]\r",
                                                    "[S]\n",
                                                    "k=1\r\n",
                                                    "K=2\r",
                                                    "k\r\n",
                                                    " k \n",
                                                    "\vk\v=\v3\v\r\n",
                                                    "[\x95\x5D]\r\n",
                                                    "\x81\x41=4\n",
                                                    "x=5\r\n"};
constexpr std::string_view kDifferentialSections[] = {"s", "S", "t", "\x95\x5D", "u"};
constexpr std::string_view kDifferentialKeys[] = {"k", "K", "x", "\x81\x41", "\x81\x61", "[x"};

// Random files and random writes into them: after every write the indexed document, a fresh
// parse of its bytes and the reference agree on every name.
TEST(IniDocumentDifferential, AgreesWithALineByLineReader) {
  std::mt19937 random(7081);
  auto pick = [&random](std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
  };
  for (int round = 0; round < 2000; ++round) {
    GbkText text = random_file(random, kDifferentialPieces, 60);
    IniDocument document(text);
    for (int write = 0; write <= 3; ++write) {
      // Every key of a section in one pass, on a document whose sections are not yet indexed
      // (the first round) and on one whose are; asked twice, the second answer is the one kept
      // from the first; and a request for other names in between is not answered from it.
      for (std::string_view section : kDifferentialSections) {
        // The names as asked: all of them twice, fewer, all of them in the other order (as
        // many names, but others in each place), all of them again.
        std::vector<std::vector<std::string_view>> requests(5);
        requests[0].assign(std::begin(kDifferentialKeys), std::end(kDifferentialKeys));
        requests[1] = requests[0];
        requests[2].assign(std::begin(kDifferentialKeys) + 2, std::end(kDifferentialKeys));
        requests[3].assign(std::rbegin(kDifferentialKeys), std::rend(kDifferentialKeys));
        requests[4] = requests[0];
        for (const std::vector<std::string_view>& names : requests) {
          std::vector<std::optional<std::string_view>> values(names.size());
          document.find_each(section, names.data(), values.data(), names.size());
          for (std::size_t i = 0; i < names.size(); ++i) {
            ASSERT_EQ(values[i], reference_find(document.text(), section, names[i]))
                << "text='" << document.text() << "' section='" << section << "' key='" << names[i]
                << "'";
          }
        }
      }
      for (std::string_view section : kDifferentialSections) {
        for (std::string_view key : kDifferentialKeys) {
          const std::optional<std::string> expected = reference_find(document.text(), section, key);
          const std::string context = "text='" + std::string(document.text()) + "' section='" +
                                      std::string(section) + "' key='" + std::string(key) + "'";
          ASSERT_EQ(document.find(section, key), expected) << context;
          ASSERT_EQ(IniDocument(document.text()).find(section, key), expected) << context;
        }
      }
      const std::string value = "v" + std::to_string(pick(100));
      document.set(kDifferentialSections[pick(std::size(kDifferentialSections))],
                   kDifferentialKeys[pick(std::size(kDifferentialKeys))], value);
    }
  }
}

}  // namespace
}  // namespace qunguan
