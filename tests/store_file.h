// 群管.ini as the durability tests read it: the whole file checked for torn or foreign lines,
// then its values by section and key (first occurrence wins, as in the store).
#ifndef QUNGUAN_TESTS_STORE_FILE_H_
#define QUNGUAN_TESTS_STORE_FILE_H_

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>

namespace store_file {

inline std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

struct Parsed {
  bool whole = true;  // every line a section header or key=value, ending in CR LF
  std::string problem;
  std::map<std::pair<std::string, std::string>, std::string> values;

  const std::string* find(const std::string& section, const std::string& key) const {
    const auto it = values.find({section, key});
    return it == values.end() ? nullptr : &it->second;
  }
};

inline Parsed parse(const std::string& bytes) {
  Parsed parsed;
  std::string section;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      parsed.whole = false;
      parsed.problem = "a last line without its line end: " + bytes.substr(start, 80);
      return parsed;
    }
    const std::string line = bytes.substr(start, end - start);
    start = end + 2;
    if (!line.empty() && line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos || section.empty() || line.find('\0') != std::string::npos) {
      parsed.whole = false;
      parsed.problem = "a line that is neither a section nor a key: " + line.substr(0, 80);
      return parsed;
    }
    parsed.values.emplace(std::make_pair(section, line.substr(0, equals)), line.substr(equals + 1));
  }
  return parsed;
}

// The items of a list value ("a，b，" holds a and b).
inline std::set<std::string> list_items(const std::string& list) {
  std::set<std::string> items;
  const std::string separator = "，";
  std::size_t start = 0;
  for (std::size_t end; (end = list.find(separator, start)) != std::string::npos;
       start = end + separator.size()) {
    items.insert(list.substr(start, end - start));
  }
  return items;
}

}  // namespace store_file

#endif  // QUNGUAN_TESTS_STORE_FILE_H_
