// The Windows store's cache against the Windows profile API itself: for every file of
// the reading-rules table (store/profile_reading_cases.h) and for generated stores, every value
// and every section that the module reads gives the same bytes from ProfileFiles (the cache)
// as from ProfileServices (GetPrivateProfileStringA and GetPrivateProfileSectionA, which the
// store used for every read before it kept a copy). The generated stores are where a reader of
// the bytes could go astray: sections and keys repeated, spelt in other cases and with blanks
// around, key lines without "=", comments, blank lines, lines before the first section, every
// kind of line end (a lone CR too), VT, FF and ^Z, quotes, NUL bytes, values over the read limit
// with a two-byte character across it, and GBK characters at the edges of names and values
// (their second bytes "[", "]", "\\" and the like), now and then a byte the code page does not
// read as it is. A difference prints the store, the read and both answers. Run from a writable
// folder:
//   profile_differential_wine_test [stores [seed]]   (default 10,000 stores, seed 1)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "store/profile_reading_cases.h"
#include "store/profile_services_win32.h"
#include "store/profile_store.h"
#include "tests/windows/check.h"

namespace {

// What the module reads: its settings and lists of a group and of [群管], the administrator
// lists and the record's settings, and counts and times of members.
const std::vector<std::string> kModuleKeys = {
    "匹配方式", "例外词",       "警告上限",      "警告有效天数", "刷屏限制", "复读限制",
    "禁止链接", "链接白名单",   "白名单",        "关键字",       "管理员",   "超级管理员",
    "记录日志", "日志保留月数", "55555警告记录", "55555警告时间"};

class Generator {
 public:
  explicit Generator(unsigned seed) : random_(seed) {}

  // A store, with the section names and key names it was written with.
  struct Store {
    std::string text;
    std::vector<std::string> sections;
    std::vector<std::string> keys;
  };

  // A store: a few sections of a few lines each.
  Store store() {
    used_ = Store();
    std::string& text = used_.text;
    if (chance(10)) text += line_of_key() + line_end();  // before the first section
    const int sections = 1 + below(5);
    for (int s = 0; s < sections; ++s) {
      text += header() + line_end();
      const int lines = below(8);
      for (int l = 0; l < lines; ++l) text += body_line() + line_end();
    }
    if (chance(20)) {
      // The last line without a line end.
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    }
    if (chance(3)) text.insert(below(static_cast<int>(text.size()) + 1), odd_bytes());
    return used_;
  }

  // Up to `count` of the key names of the last store, at random.
  std::vector<std::string> some_keys(std::size_t count) {
    std::vector<std::string> some;
    for (std::size_t i = 0; i < count && !used_.keys.empty(); ++i) some.push_back(pick(used_.keys));
    some.push_back(pick(kModuleKeys));
    return some;
  }

  // Section names the generator writes, for the reads.
  static const std::vector<std::string>& section_names() {
    static const std::vector<std::string> names = {
        "群管",
        "10001",
        "10002",
        "2000001",
        "AbC",
        "abc",
        "s",
        "\xB0\x5D",  // a character whose second byte is "]"
        "\xB0\x5B"
        "x",          // ... "["
        "x\xB0\x5C",  // ... "\\"
        "\xB9\xDC\xB0\x5D"
        "1",
        "群"};
    return names;
  }

  static const std::vector<std::string>& key_names() {
    static std::vector<std::string> names = [] {
      std::vector<std::string> all = kModuleKeys;
      for (const char* k : {"k", "K", "j", "\xB0\x3D", "=", "\xB0\x5D", "键\xB0\x40", ""}) {
        all.push_back(k);
      }
      return all;
    }();
    return names;
  }

 private:
  int below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
  bool chance(int percent) { return below(100) < percent; }
  template <class T>
  const T& pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
  }

  std::string line_end() {
    switch (below(10)) {
      case 0:
        return "\n";
      case 1:
        return "\r";
      case 2:
        return "\r\n\r\n";
      default:
        return "\r\n";
    }
  }

  std::string blanks() {
    static const std::vector<std::string> kinds = {"", "", "", " ", "\t", "\v", "\f", "\x1a", "  "};
    return pick(kinds);
  }

  // A GBK character: any lead byte, any second byte, with the bytes below 0x80 that a second
  // byte may be ("@", "[", "\\", "]", "^", letters) often.
  std::string character() {
    const char lead = static_cast<char>(0x81 + below(0xFE - 0x81 + 1));
    static const std::vector<int> low = {0x40, 0x5B, 0x5C, 0x5D, 0x5E, 0x60,
                                         0x7B, 0x7C, 0x7D, 0x7E, 0x41, 0x61};
    int second = chance(40) ? pick(low) : 0x80 + below(0xFE - 0x80 + 1);
    return {lead, static_cast<char>(second)};
  }

  std::string value() {
    std::string v;
    if (chance(3)) {
      // Over the read limit, by a few bytes either side of it, in two-byte characters with a
      // one-byte one here and there, so that the limit falls inside a character or between two.
      const int size = 10230 + below(30);
      while (static_cast<int>(v.size()) < size) v += chance(10) ? std::string("a") : character();
      return v;
    }
    const int parts = below(6);
    for (int i = 0; i < parts; ++i) {
      switch (below(8)) {
        case 0:
          v += character();
          break;
        case 1:
          v += "，";
          break;
        case 2:
          v += std::to_string(below(100000));
          break;
        case 3:
          v += pick(std::vector<std::string>{"\"", "'", "=", ";", "[", "]", " ", "\x1a", "\t"});
          break;
        default:
          v += static_cast<char>('a' + below(26));
      }
    }
    if (chance(10)) v = (chance(50) ? "\"" : "'") + v + (chance(70) ? "\"" : "'");
    if (chance(2))
      v.insert(static_cast<std::size_t>(below(static_cast<int>(v.size()) + 1)), 1, '\0');
    return v;
  }

  std::string key_name() {
    std::string name = pick(key_names());
    if (chance(10) && !name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] -= 32;
    used_.keys.push_back(name);
    return name;
  }

  std::string line_of_key() {
    const std::string name = key_name();
    if (chance(8)) return blanks() + name + blanks();  // no "="
    return blanks() + name + blanks() + "=" + blanks() + value() + blanks();
  }

  std::string header() {
    std::string name = pick(section_names());
    if (chance(10) && name == "abc") name = "ABC";
    used_.sections.push_back(name);
    std::string line = blanks() + "[" + blanks() + name + blanks() + "]";
    if (chance(5)) line += "x]";
    if (chance(5)) line += " ; comment";
    return line;
  }

  std::string body_line() {
    switch (below(12)) {
      case 0:
        return "";
      case 1:
        return "; " + value();
      case 2:
        return blanks();
      case 3:
        return "[" + pick(section_names());  // no "]": a key line
      default:
        return line_of_key();
    }
  }

  // Bytes the code page does not read as they are: a lead byte before a line end or at the end,
  // 0x80, 0xFF, a byte-order mark.
  std::string odd_bytes() {
    static const std::vector<std::string> kinds = {"\xB9\r\n", "\xB9\n",   "\xB9",        "\x80",
                                                   "\xFF",     "\xB9\x7F", "\xEF\xBB\xBF"};
    return pick(kinds);
  }

  std::mt19937 random_;
  Store used_;
};

bool write_file(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

// Every read the module could make of the store at `path`, through the cache and through the
// services; the first difference fails the check and is printed with the store.
// `keys` are read together from each section, and `alone` one by one (each call of the profile API
// costs about a millisecond under Wine: the generated stores read a few keys alone).
bool same_reads(testhost::Checks& checks, qunguan::ProfileFiles& cache,
                qunguan::ProfileServices& services, const std::string& path,
                const std::string& store, const std::vector<std::string>& sections,
                const std::vector<std::string>& keys, const std::vector<std::string>& alone,
                const std::string& what) {
  const qunguan::GbkText file = qunguan::make_text(path);
  const std::vector<std::string_view> names(keys.begin(), keys.end());
  std::vector<qunguan::GbkText> from_cache(keys.size());
  std::vector<qunguan::GbkText> from_services(keys.size());
  for (const std::string& section : sections) {
    cache.read_each(file, section, names.data(), from_cache.data(), names.size());
    services.read_each(file, section, names.data(), from_services.data(), names.size());
    const auto where = [&](const std::string& key) {
      return what + " [" + testhost::Checks::hex(section) + "] " + testhost::Checks::hex(key) +
             " in\n  " + testhost::Checks::hex(store);
    };
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (!checks.expect_equal(std::string(from_cache[i]), std::string(from_services[i]),
                               "section read: " + where(keys[i]))) {
        return false;
      }
    }
    for (const std::string& key : alone) {
      if (!checks.expect_equal(std::string(cache.read(file, section, key)),
                               std::string(services.read(file, section, key)),
                               "key read: " + where(key))) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int stores = argc > 1 ? std::atoi(argv[1]) : 10000;
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1;
  testhost::Checks checks;
  char directory[MAX_PATH];
  const DWORD length = ::GetCurrentDirectoryA(sizeof directory, directory);
  if (length == 0 || length >= sizeof directory) return 2;
  const std::string folder = std::string(directory) + "\\profile_differential";
  ::CreateDirectoryA(folder.c_str(), nullptr);

  qunguan::ProfileFiles cache;
  qunguan::ProfileServices services;

  // The table, with the reads its rows make and the module's own.
  int number = 0;
  for (const qunguan::ProfileReadingCase& c : qunguan::kProfileReadingCases) {
    // A file of its own per store: the profile API keeps files it has read, by name.
    const std::string path = folder + "\\table_" + std::to_string(++number) + ".ini";
    const std::string text(c.text);
    if (!checks.expect(write_file(path, text), "write " + path)) continue;
    std::vector<std::string> keys = kModuleKeys;
    for (const char* k : {"k", "j", "x", "K", "[x", ""}) keys.push_back(k);
    keys.push_back(std::string(c.key));
    same_reads(checks, cache, services, path, text, {std::string(c.section), "s", "x", ""}, keys,
               keys, "table row " + std::to_string(number) + ":");
    ::DeleteFileA(path.c_str());
  }

  // The generated stores.
  Generator generate(seed);
  const std::vector<std::string>& keys = Generator::key_names();
  int differing = 0;
  for (int i = 0; i < stores; ++i) {
    const std::string path = folder + "\\store_" + std::to_string(i) + ".ini";
    const Generator::Store store = generate.store();
    if (!checks.expect(write_file(path, store.text), "write " + path)) break;
    // The sections it has, and now and then one it has not. (The nameless section, the lines
    // before the first header, is read through the profile API either way: the table has it.)
    std::vector<std::string> sections;
    for (const std::string& name : store.sections) {
      if (std::find(sections.begin(), sections.end(), name) == sections.end()) {
        sections.push_back(name);
      }
    }
    if (i % 10 == 0) sections.push_back("missing");
    if (!same_reads(checks, cache, services, path, store.text, sections, keys,
                    generate.some_keys(1),
                    "store " + std::to_string(i) + " of seed " + std::to_string(seed) + ":")) {
      if (++differing == 10) break;  // enough to go on with
    }
    ::DeleteFileA(path.c_str());
  }
  std::printf("%d generated stores read\n", stores);
  ::RemoveDirectoryA(folder.c_str());
  return checks.finish();
}
