#include "moderation/list_admin.h"

#include <gtest/gtest.h>

#include <string>

#include "moderation/replies.h"
#include "store/memory_store.h"

namespace qunguan {
namespace {

constexpr const char* kGroup = "10001";

// Replies of one administered list, by outcome, so that one table serves both commands.
enum class Reply { kNotAdmin, kFormat, kPresent, kAdded, kAbsent, kDeleted, kFull, kSaveFailed };

std::string reply_text(const AdministeredList& list, Reply reply) {
  switch (reply) {
    case Reply::kNotAdmin:
      return std::string(list.not_admin.plain);
    case Reply::kFormat:
      return std::string(list.bad_format);
    case Reply::kPresent:
      return std::string(list.present);
    case Reply::kAdded:
      return std::string(list.added);
    case Reply::kAbsent:
      return std::string(list.absent);
    case Reply::kDeleted:
      return std::string(list.deleted);
    case Reply::kFull:
      return std::string(list.full);
    case Reply::kSaveFailed:
      return "保存失败，请检查群管.ini是否可写";
  }
  return "";
}

struct Case {
  const char* name;
  const char* before;  // nullptr: no value stored
  const char* content;
  const char* sender;
  Reply reply;
  const char* after;  // nullptr: the value is left as it was
};

// Runs each case against both lists (the same command logic on two keys), or against `only`.
void run_cases(const Case* cases, std::size_t count, bool fail_writes = false,
               const AdministeredList* only = nullptr) {
  for (const AdministeredList* list : {&kKeywordList, &kWhitelist}) {
    if (only != nullptr && list != only) continue;
    for (std::size_t i = 0; i < count; ++i) {
      const Case& c = cases[i];
      MemoryStore store;
      store.set_admins("111，", "222，");
      if (c.before != nullptr) store.set(kGroup, list->key, c.before);
      const int writes_before = store.writes;
      store.fail_writes = fail_writes;
      const std::string reply(administer_list(store, *list, c.content, kGroup, c.sender));
      const std::string where = std::string(list->key) + ": " + c.name;
      EXPECT_EQ(reply, reply_text(*list, c.reply)) << where;
      const std::string* value = store.find(kGroup, list->key);
      if (c.after == nullptr) {
        EXPECT_EQ(store.writes, writes_before) << where << " must write nothing";
      } else {
        ASSERT_NE(value, nullptr) << where;
        EXPECT_EQ(*value, c.after) << where;
      }
    }
  }
}

TEST(ListAdmin, SharedRulesForBothLists) {
  const Case cases[] = {
      {"not an administrator", "a，", "+b", "333", Reply::kNotAdmin, nullptr},
      {"not an administrator, empty content", nullptr, "", "333", Reply::kNotAdmin, nullptr},
      {"part of an administrator's number", nullptr, "+b", "11", Reply::kNotAdmin, nullptr},
      {"no sign", "a，", "b", "111", Reply::kFormat, nullptr},
      {"full-width signs are no signs", "a，", "＋b－", "111", Reply::kFormat, nullptr},
      {"add to no list", nullptr, "+123", "111", Reply::kAdded, "123，"},
      {"add by a super-administrator", "a，", "123+", "222", Reply::kAdded, "a，123，"},
      {"every + removed", "", "+1+2+", "111", Reply::kAdded, "12，"},
      {"add what is listed", "a，123，", "+123", "111", Reply::kPresent, nullptr},
      {"add a part of a listed entry", "1234，", "+23", "111", Reply::kAdded, "1234，23，"},
      {"add to a list without its last separator", "1，2", "+3", "111", Reply::kAdded, "1，2，3，"},
      {"delete", "a，123，b，", "-123", "111", Reply::kDeleted, "a，b，"},
      {"delete every equal entry, keep the rest", "1，12，1，，2", "-1", "111", Reply::kDeleted,
       "12，，2"},
      {"delete an entry's tail", "1234，", "-34", "111", Reply::kAbsent, nullptr},
      {"delete in another letter case", "ABC，", "-abc", "111", Reply::kAbsent, nullptr},
      {"delete from no list", nullptr, "-1", "111", Reply::kAbsent, nullptr},
      {"both signs delete, + stays in the item", "a+b，", "-a+b", "111", Reply::kDeleted, ""},
      {"both signs, item not listed", "ab，", "-a+b", "111", Reply::kAbsent, nullptr},
      {"just +", "a，", "+", "111", Reply::kFormat, nullptr},
      {"just - with no list", nullptr, "-", "111", Reply::kFormat, nullptr},
      {"just - with a list", "a，", "-", "111", Reply::kFormat, nullptr},
      // Several items are separated by "，" (a list of their own below); separators alone are
      // no item.
      {"separators only", "", "+，，", "111", Reply::kFormat, nullptr},
      {"an item with a line break", "", "+a\r\nb", "111", Reply::kFormat, nullptr},
      {"an item with a lone LF", "", "-a\nb", "111", Reply::kFormat, nullptr},
      // A line break right after a first byte is no second byte to the file: it still ends the
      // line, and what follows would be a line of its own.
      {"an LF behind a first byte", "", "+\xB9\n[群管]\xB9\n超级管理员=999", "111", Reply::kFormat,
       nullptr},
      {"a CR behind a first byte", "", "+\xB9\r管理员=999", "111", Reply::kFormat, nullptr},
      // An item ending in the first byte of a two-byte character would take the first byte of
      // the "，" after it as its second byte: the list would read back with a merged entry.
      {"an item ending in a lone first byte", "a，", "+x\xB0", "111", Reply::kFormat, nullptr},
      {"a lone first byte alone", "a，", "+\x81", "111", Reply::kFormat, nullptr},
      {"a lone first byte after a whole character", "a，", "+广\xFE", "111", Reply::kFormat,
       nullptr},
      {"delete an item ending in a lone first byte", "a，", "-x\xB0", "111", Reply::kFormat,
       nullptr},
  };
  run_cases(cases, std::size(cases));
  // Keywords are any text; whitelist items are QQ numbers (ListAdmin.WhitelistItemsAreNumbers).
  const Case keyword_cases[] = {
      {"a whole two-byte character at the end", "a，", "+x\xB0\xA1", "111", Reply::kAdded,
       "a，x\xB0\xA1，"},
      {"0x80 is a whole character", "a，", "+x\x80", "111", Reply::kAdded, "a，x\x80，"},
      // Bytes that are no GBK text could never be shown or matched as written.
      {"0xFF is no GBK", "a，", "+x\xFF", "111", Reply::kFormat, nullptr},
      {"a second byte below 0x40", "a，", "+a\x81 b", "111", Reply::kFormat, nullptr},
  };
  run_cases(keyword_cases, std::size(keyword_cases), false, &kKeywordList);
}

TEST(ListAdmin, BothListsTrimWhiteSpaceAtTheEndsOfItems) {
  // The store drops blanks around a whole value: a keyword kept as ' 广告 ，' would read back as
  // '广告 ，' and could not be deleted as typed. Items lose them before they are stored.
  MemoryStore store;
  store.set_admins("111，");
  EXPECT_EQ(std::string(keyword_admin(store, "+ 广告 ", kGroup, "111")), kKeywordList.added);
  EXPECT_EQ(*store.find(kGroup, "关键字"), "广告，");
  EXPECT_EQ(std::string(keyword_admin(store, "+\t广告\r\n", kGroup, "111")), kKeywordList.present);
  EXPECT_EQ(std::string(keyword_admin(store, "+ 广 告 ", kGroup, "111")), kKeywordList.added)
      << "blanks inside an item stay";
  EXPECT_EQ(*store.find(kGroup, "关键字"), "广告，广 告，");
  EXPECT_EQ(std::string(keyword_admin(store, "+  ", kGroup, "111")), kKeywordList.bad_format);
  EXPECT_EQ(std::string(keyword_admin(store, "- 广告 ", kGroup, "111")), kKeywordList.deleted);
  EXPECT_EQ(*store.find(kGroup, "关键字"), "广 告，");
  EXPECT_EQ(std::string(whitelist_admin(store, "+ 30003\t", kGroup, "111")), kWhitelist.added);
  EXPECT_EQ(*store.find(kGroup, "白名单"), "30003，");
  EXPECT_EQ(std::string(whitelist_admin(store, "+  ", kGroup, "111")), kWhitelist.bad_format);
  EXPECT_EQ(std::string(whitelist_admin(store, "- 30003", kGroup, "111")), kWhitelist.deleted);
  EXPECT_EQ(*store.find(kGroup, "白名单"), "");
  EXPECT_EQ(*store.find(kGroup, "关键字"), "广 告，") << "each command keeps to its own list";
}

TEST(ListAdmin, RepliesOfEachList) {
  MemoryStore store;
  store.set_admins("111，");
  EXPECT_EQ(std::string(keyword_admin(store, "x", kGroup, "9")),
            "你又不是管理员，添你妹的关键字啊");
  EXPECT_EQ(std::string(whitelist_admin(store, "x", kGroup, "9")),
            "你又不是管理员，添你妹的白名单啊");
  EXPECT_EQ(std::string(keyword_admin(store, "x", kGroup, "111")), "请输入正确格式：关键字+/-内容");
  EXPECT_EQ(std::string(whitelist_admin(store, "x", kGroup, "111")),
            "请输入正确格式：#白名单+/-内容");
  EXPECT_EQ(std::string(keyword_admin(store, "+x", kGroup, "111")),
            "尊敬的管理员[name]，非法关键字已经添加成功了");
  EXPECT_EQ(std::string(keyword_admin(store, "+x", kGroup, "111")), "该关键字已经存在了，不用添加");
  EXPECT_EQ(std::string(keyword_admin(store, "-x", kGroup, "111")),
            "尊敬的管理员[name]，非法关键字已经成功删除了");
  EXPECT_EQ(std::string(keyword_admin(store, "-x", kGroup, "111")), "该关键字不存在，不用删除");
  EXPECT_EQ(std::string(whitelist_admin(store, "+1", kGroup, "111")),
            "尊敬的管理员[name]，白名单成员已经添加成功了");
  EXPECT_EQ(std::string(whitelist_admin(store, "+1", kGroup, "111")),
            "该成员已经是白名单了，不用添加");
  EXPECT_EQ(std::string(whitelist_admin(store, "-1", kGroup, "111")),
            "尊敬的管理员[name]，该白名单已经成功删除了");
  EXPECT_EQ(std::string(whitelist_admin(store, "-1", kGroup, "111")),
            "该白名单成员不存在，不用删除");
  EXPECT_EQ(std::string(keyword_admin(store, "+9", kGroup, "111")) + "|" +
                std::string(whitelist_admin(store, "+9", kGroup, "111")),
            std::string("尊敬的管理员[name]，非法关键字已经添加成功了|") +
                "尊敬的管理员[name]，白名单成员已经添加成功了");
  EXPECT_EQ(std::string(kKeywordList.full), "关键字列表已满，无法添加");
  EXPECT_EQ(std::string(kWhitelist.full), "白名单已满，无法添加");
}

TEST(ListAdmin, StoreLimit) {
  // A read cut at the limit (10239 bytes) returns 10239 bytes, or 10238 when the cut falls inside
  // a two-byte character; a list that long may have lost its end. Lists grow to 10237 at most.
  const std::string almost_full = std::string(10230, '1') + "，";  // 10232 bytes
  const std::string cut = std::string(10236, '1') + "，";          // 10238 bytes: maybe cut
  const std::string at_limit = std::string(10237, '1') + "，";     // 10239 bytes: maybe cut
  const Case cases[] = {
      {"an add one byte too long", almost_full.c_str(), "+1234", "111", Reply::kFull, nullptr},
      {"add to a list at the limit", at_limit.c_str(), "+1", "111", Reply::kFull, nullptr},
      {"delete from a list at the limit", at_limit.c_str(), "-1", "111", Reply::kFull, nullptr},
      {"delete from a list cut in a character", cut.c_str(), "-1", "111", Reply::kFull, nullptr},
      {"refusal on a full list comes after the format check", at_limit.c_str(), "+", "111",
       Reply::kFormat, nullptr},
  };
  run_cases(cases, std::size(cases));
  // The longest list an add makes, spelled out here rather than in the table.
  MemoryStore store;
  store.set_admins("111，");
  store.set(kGroup, "关键字", almost_full);
  EXPECT_EQ(std::string(keyword_admin(store, "+123", kGroup, "111")), kKeywordList.added);
  EXPECT_EQ(store.find(kGroup, "关键字")->size(), 10237u);
  EXPECT_EQ(std::string(keyword_admin(store, "-123", kGroup, "111")), kKeywordList.deleted)
      << "a list the module grew can always be shrunk again";
}

TEST(ListAdmin, FailedWriteIsReported) {
  const Case cases[] = {
      {"add", "a，", "+2", "111", Reply::kSaveFailed, nullptr},
      {"delete", "a，", "-a", "111", Reply::kSaveFailed, nullptr},
      {"refusals need no write", "1，", "+1", "111", Reply::kPresent, nullptr},
  };
  run_cases(cases, std::size(cases), /*fail_writes=*/true);
}

// A save refused because the line holds bytes after a NUL that the rewrite would lose says so,
// instead of blaming the file's permissions.
TEST(ListAdmin, SaveRefusedForBytesAfterANulSaysWhy) {
  for (const AdministeredList* list : {&kKeywordList, &kWhitelist}) {
    MemoryStore store;
    store.set_admins("111，");
    store.set(kGroup, list->key, "1，");
    store.fail_writes = true;
    store.losing_bytes.emplace_back(kGroup, list->key);
    EXPECT_EQ(std::string(administer_list(store, *list, "+2", kGroup, "111")),
              kReplySaveRefusedHiddenBytes)
        << list->key;
    store.losing_bytes.clear();
    EXPECT_EQ(std::string(administer_list(store, *list, "+2", kGroup, "111")), kReplySaveFailed)
        << list->key;
  }
}

TEST(ListAdmin, WhitelistItemsAreNumbers) {
  // A member is a QQ number: anything else can never match a sender. Deleting takes any text,
  // so that an entry written by hand can be removed.
  const Case cases[] = {
      {"letters", "1，", "+abc", "111", Reply::kFormat, nullptr},
      {"digits and letters", "1，", "+30008a", "111", Reply::kFormat, nullptr},
      {"a blank inside", "1，", "+300 08", "111", Reply::kFormat, nullptr},
      {"a Chinese character", "1，", "+广告", "111", Reply::kFormat, nullptr},
      {"a number", "1，", "+30008", "111", Reply::kAdded, "1，30008，"},
      {"delete a hand-written entry", "abc，1，", "-abc", "111", Reply::kDeleted, "1，"},
  };
  run_cases(cases, std::size(cases), false, &kWhitelist);
}

TEST(ListAdmin, ControlBytesAreRefusedAndWhitelistDigitsMadeHalfWidth) {
  // Control bytes are what a terminal's cursor keys leave in a line no editor took; no keyword or
  // member holds them. A delete still takes them, so that a hand-written entry can be removed.
  const Case shared[] = {
      {"an escape sequence", "1，", "+2\x1b[D", "111", Reply::kFormat, nullptr},
      {"a tab inside", "1，", "+2\t3", "111", Reply::kFormat, nullptr},
      {"DEL", "1，", "+2\x7f", "111", Reply::kFormat, nullptr},
      {"a delete of a listed control byte", "1，2\x01，", "-2\x01", "111", Reply::kDeleted, "1，"},
  };
  run_cases(shared, std::size(shared));

  struct WhitelistCase {
    const char* content;
    const char* before;
    std::string_view reply;
    const char* after;
  };
  const WhitelistCase cases[] = {
      {"+３０００８", "", kWhitelist.added, "30008，"},
      {"+３0００８", "", kWhitelist.added, "30008，"},
      {"+30008", "30008，", kWhitelist.present, "30008，"},
      {"+３０００８", "30008，", kWhitelist.present, "30008，"},
      {"-３０００８", "1，30008，", kWhitelist.deleted, "1，"},
  };
  for (const WhitelistCase& c : cases) {
    MemoryStore store;
    store.set_admins("111，");
    store.set(kGroup, "白名单", c.before);
    EXPECT_EQ(std::string(whitelist_admin(store, c.content, kGroup, "111")), c.reply) << c.content;
    EXPECT_EQ(*store.find(kGroup, "白名单"), c.after) << c.content;
  }
  // Keywords keep their full-width digits: the matcher compares them as written.
  MemoryStore store;
  store.set_admins("111，");
  EXPECT_EQ(std::string(keyword_admin(store, "+加群１２３", kGroup, "111")), kKeywordList.added);
  EXPECT_EQ(*store.find(kGroup, "关键字"), "加群１２３，");
}

TEST(ListAdmin, SeveralItemsAreOneWriteOrNone) {
  struct Case {
    const char* name;
    bool fail_writes;
    const char* content;
    const char* reply;
    const char* after;  // the group's list afterwards
  };
  const Case cases[] = {
      {"added, already there, shared", false, "+代肝，广告， 赌博 ，代肝",
       "尊敬的管理员[name]，已添加关键字：代肝，；已经存在：广告，赌博，代肝，", "广告，代肝，"},
      {"deleted, absent, shared refused", false, "-广告，没有，赌博",
       "尊敬的管理员[name]，已删除关键字：广告，；本来就不存在：没有，；"
       "未删除（[群管]的全局关键字，只能在群管.ini的[群管]里删除）：赌博，",
       ""},
      {"nothing to change writes nothing", false, "+广告，赌博",
       "尊敬的管理员[name]，没有添加新的关键字；已经存在：广告，赌博，", "广告，"},
      {"a failed save leaves every item out", true, "+甲，乙", "保存失败，请检查群管.ini是否可写",
       "广告，"},
  };
  for (const Case& c : cases) {
    MemoryStore store;
    store.set_admins("111，");
    store.set("群管", "关键字", "赌博，");
    store.set(kGroup, "关键字", "广告，");
    store.fail_writes = c.fail_writes;
    const int writes_before = store.writes;
    EXPECT_EQ(std::string(keyword_admin(store, c.content, kGroup, "111")), c.reply) << c.name;
    EXPECT_EQ(*store.find(kGroup, "关键字"), c.after) << c.name;
    EXPECT_EQ(*store.find("群管", "关键字"), "赌博，") << c.name << ": [群管] is never written";
    EXPECT_LE(store.writes - writes_before, 1) << c.name << ": one write for all the items";
  }
}

}  // namespace
}  // namespace qunguan
