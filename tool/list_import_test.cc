#include "tool/list_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "moderation/list_admin.h"
#include "moderation/setting_change.h"
#include "record/moderation_record.h"
#include "store/memory_store.h"
#include "store/store.h"
#include "tool/list_file.h"

namespace hostsim {
namespace {

// Plain literals here are GBK; u8 literals are the bytes of a UTF-8 file.
std::vector<int> line_numbers(const ListFile& file) {
  std::vector<int> numbers;
  for (const ListFileLine& line : file.lines) numbers.push_back(line.line);
  return numbers;
}

TEST(ListFileTest, ReadsUtf8AndGbkWithTheirLineNumbers) {
  struct Case {
    const char* what;
    std::string bytes;
    ListFileEncoding encoding;
    std::vector<std::string> items;  // GBK
    std::vector<int> numbers;
    std::vector<int> problem_lines;
  };
  const Case cases[] = {
      {"UTF-8, LF", u8"代练\n陪玩\n", ListFileEncoding::kUtf8, {"代练", "陪玩"}, {1, 2}, {}},
      {"UTF-8 with a mark, CR LF and a blank line",
       u8"\uFEFF代练\r\n \r\n陪玩",
       ListFileEncoding::kUtf8,
       {"代练", "陪玩"},
       {1, 3},
       {}},
      {"GBK, CR LF", "代练\r\n陪玩\r\n", ListFileEncoding::kGbk, {"代练", "陪玩"}, {1, 2}, {}},
      {"GBK, lone CR", "代练\r\r陪玩", ListFileEncoding::kGbk, {"代练", "陪玩"}, {1, 3}, {}},
      {"ASCII reads as UTF-8",
       "30012\n30013\n",
       ListFileEncoding::kUtf8,
       {"30012", "30013"},
       {1, 2},
       {}},
      {"an emoji has no GBK form",
       u8"代练\n😀\n陪玩\n",
       ListFileEncoding::kUtf8,
       {"代练", "陪玩"},
       {1, 3},
       {2}},
      {"a GBK line that is no GBK",
       "代练\n\x81\x20x\n",
       ListFileEncoding::kGbk,
       {"代练"},
       {1},
       {2}},
      {"a marked UTF-8 file with a line that is no UTF-8",
       "\xEF\xBB\xBFok\n\xB4\xFA\n",
       ListFileEncoding::kUtf8,
       {"ok"},
       {1},
       {2}},
  };
  for (const Case& c : cases) {
    const ListFile file = read_list_file(c.bytes);
    EXPECT_TRUE(file.failure.empty()) << c.what;
    EXPECT_EQ(file.encoding, c.encoding) << c.what;
    std::vector<std::string> items;
    for (const ListFileLine& line : file.lines) items.push_back(line.gbk);
    EXPECT_EQ(items, c.items) << c.what;
    EXPECT_EQ(line_numbers(file), c.numbers) << c.what;
    std::vector<int> problems;
    for (const ListFileProblem& problem : file.problems) problems.push_back(problem.line);
    EXPECT_EQ(problems, c.problem_lines) << c.what;
  }
  EXPECT_FALSE(read_list_file(std::string("\xFF\xFEx\0", 4)).failure.empty());
}

std::vector<ListFileLine> lines_of(const std::vector<std::string>& items) {
  std::vector<ListFileLine> lines;
  int number = 0;
  for (const std::string& item : items) lines.push_back({++number, item});
  return lines;
}

// Each item, imported alone into a list, is taken exactly when the chat's add command takes it
// from an administrator, and stored as the chat stores it.
TEST(ImportItemsTest, TakesWhatTheChatTakesForKeywordsAndWhitelist) {
  const std::vector<std::string> items = {
      "代练",  " 陪 玩 ",    "a，b",           "x\x01y", "\xB4\xFA\xB0",
      "30012", "３００１３", "12345678901234", "abc",    "\xB4\xFA\xC1\xB7\xA3\xAC",
  };
  for (const qunguan::AdministeredList* list : {&qunguan::kKeywordList, &qunguan::kWhitelist}) {
    const ListKind& kind = *find_list_kind(list->key);
    int taken = 0;  // the table holds items of both outcomes for each list
    for (const std::string& item : items) {
      // The chat cannot say an item with "-" without deleting; its add rules are the same.
      if (item.find('-') != std::string::npos) continue;
      qunguan::MemoryStore chat;
      chat.set_admins("1，");
      chat.set("20001", list->key, "旧，");
      const qunguan::GbkText reply =
          qunguan::administer_list(chat, *list, "+" + item, "20001", "1");
      const bool chat_took = std::string_view(reply) == list->added;
      taken += chat_took ? 1 : 0;
      const ImportResult result =
          import_items(kind, "20001", {"旧，", "", ""}, lines_of({item}), false);
      EXPECT_EQ(result.added.size() == 1, chat_took) << item << " into " << list->key;
      EXPECT_EQ(result.refused.size() == 1, !chat_took) << item;
      if (chat_took) {
        EXPECT_EQ(result.value, *chat.find("20001", list->key)) << item;
      }
    }
    EXPECT_GT(taken, 1) << list->key;
    EXPECT_LT(taken, static_cast<int>(items.size()) - 1) << list->key;
  }
}

TEST(ImportItemsTest, SkipsDuplicatesAndReplaces) {
  const ListKind& keywords = *find_list_kind("keywords");
  const std::vector<ListFileLine> lines = lines_of({"广告", "代练", "广告", "陪玩，x", "外挂"});
  ImportResult added = import_items(keywords, "20001", {"代练，", "广告，", ""}, lines, false);
  EXPECT_EQ(added.value, "代练，广告，外挂，");
  ASSERT_EQ(added.present.size(), 2u);
  EXPECT_EQ(added.present[0].line, 2);
  EXPECT_EQ(added.present[1].line, 3);  // earlier in the file
  ASSERT_EQ(added.refused.size(), 1u);
  EXPECT_EQ(added.refused[0].line, 4);

  ImportResult replaced = import_items(keywords, "20001", {"代练，旧词，", "", ""}, lines, true);
  EXPECT_EQ(replaced.value, "广告，代练，外挂，");
  EXPECT_EQ(replaced.present.size(), 1u);

  // A list that reads back at the store's limit is left alone, as the chat leaves it.
  const std::string long_list(qunguan::kStoreValueLimit, 'a');
  EXPECT_FALSE(import_items(keywords, "20001", {long_list, "", ""}, lines, false).failure.empty());
  EXPECT_TRUE(import_items(keywords, "20001", {long_list, "", ""}, lines, true).failure.empty());
}

// The list settings go through the chat's own 设置# command: what it refuses is refused, with
// its reason; what it already has (for the link whitelist, in any letter case) is skipped.
TEST(ImportItemsTest, ListSettingsFollowTheSettingCommand) {
  struct Case {
    const char* what;
    std::vector<std::string> items;
    std::string own;
    std::string shared;  // in [群管]
    std::string keywords;
    bool replace;
    std::string value;
    std::vector<int> refused;
    std::vector<int> present;
  };
  // clang-format off
  const Case cases[] = {
      {"例外词", {"大麻烦", "代练", "a#b", "大麻烦", "小麻烦"}, "", "", "代练，", false,
       "大麻烦，小麻烦，", {2, 3}, {4}},
      {"例外词", {"新词"}, "旧词，", "", "", false, "旧词，新词，", {}, {}},
      // A group without a list of its own uses the [群管] one: it starts from that.
      {"例外词", {"新词", "共用词"}, "", "共用词，", "", false, "共用词，新词，", {}, {2}},
      {"例外词", {"新词"}, "", "共用词，", "", true, "新词，", {}, {}},
      {"例外词", {"新词"}, "本群词，", "共用词，", "", false, "本群词，新词，", {}, {}},
      {"链接白名单", {"qq.com", "QQ.COM", "com", "b.example.org"}, "", "", "", false,
       "qq.com，b.example.org，", {3}, {2}},
  };
  // clang-format on
  for (const Case& c : cases) {
    const ListKind& kind = *find_list_kind(c.what);
    const ImportResult result =
        import_items(kind, "20001", {c.own, c.shared, c.keywords}, lines_of(c.items), c.replace);
    EXPECT_EQ(result.value, c.value) << c.what;
    std::vector<int> refused, present;
    for (const ListFileProblem& p : result.refused) refused.push_back(p.line);
    for (const ImportedItem& p : result.present) present.push_back(p.line);
    EXPECT_EQ(refused, c.refused) << c.what;
    EXPECT_EQ(present, c.present) << c.what;
  }
}

TEST(ListKindTest, NamedInUtf8GbkOrEnglish) {
  EXPECT_EQ(find_list_kind(u8"白名单"), find_list_kind("白名单"));
  EXPECT_EQ(find_list_kind("whitelist")->key, qunguan::kWhitelistKey);
  EXPECT_EQ(find_list_kind("link-whitelist")->key, "链接白名单");
  EXPECT_EQ(find_list_kind("管理员"), nullptr);
  EXPECT_EQ(stored_items("a，，b"), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace hostsim
