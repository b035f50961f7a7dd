// The moderation operations (the monitor, the two list commands, and a message routed by a list's
// command word) on random store contents, names and messages, against an
// in-memory store. Besides crashes and sanitizer reports it watches what reaches the store:
// only the entries an operation may write (the group's lists, warning counts and settings, under
// decimal numbers), never a line break that the value did not hold before, which a file would
// take for a line of its own, and no setting that would not read back as written; and a list that
// an add or delete reports changed holds one item more, or only items it held before. With the
// group's match settings (any mode, exceptions) the compiled keyword matcher must give what the
// plain rule gives (also where an exception extends a keyword, and fillers after the keyword
// decide whether it shields).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "filter/keyword_matcher.h"
#include "filter/match_rule.h"
#include "filter/match_settings.h"
#include "filter/phrase_automaton.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "moderation/keyword_monitor.h"
#include "moderation/list_admin.h"
#include "moderation/list_message.h"
#include "moderation/setting_rules.h"
#include "policy/offence_count.h"
#include "store/memory_store.h"
#include "text/list_text.h"

namespace {

using qunguan::GbkText;
using qunguan::MemoryStore;

// Removals go nowhere; they must name a group and a member by their numbers.
class NoHost final : public qunguan::HostApi {
 public:
  void kick_group(const GbkText& group, const GbkText& member) override {
    FUZZ_REQUIRE(qunguan::is_decimal_number(group));
    FUZZ_REQUIRE(qunguan::is_decimal_number(member));
  }
};

// Names the operations are given: mostly plausible numbers (so that administrators and lists
// are met), some with blanks around them, and anything at all.
GbkText take_name(qunguan_fuzz::FuzzInput& input) {
  static const char* const kNames[] = {"10001", "111", "222", "30003", " 10001\r\n", "\t111 "};
  const int pick = input.choice(8);
  if (pick < 6) return qunguan::make_text(kNames[pick]);
  return input.text(24);
}

// In the pinyin mode, now and then: keywords, exceptions and a message made of pieces that
// sound like the keywords and form common words with their neighbours (大家 beside 加群, 练习
// beside 代练, 年终 beside 中奖), so that the rule on substituted characters and its vetoes are
// met far more often than random bytes meet them.
GbkText sound_pieces(qunguan_fuzz::FuzzInput& input, int count) {
  static const char* const kPieces[] = {"大", "家", "加",  "群",  "代", "带", "练",
                                        "习", "终", "年",  "中",  "将", "奖", "威",
                                        "微", "信", "dai", "jia", " ",  "，"};
  constexpr int kCount = static_cast<int>(sizeof(kPieces) / sizeof(kPieces[0]));
  GbkText text;
  for (int i = 0; i < count; ++i) text += kPieces[input.choice(kCount)];
  return text;
}

// The store's entries, read through find so that nothing is counted as a read.
std::map<MemoryStore::Key, std::string> entries_of(const MemoryStore& store,
                                                   const std::vector<MemoryStore::Key>& keys) {
  std::map<MemoryStore::Key, std::string> entries;
  for (const MemoryStore::Key& key : keys) {
    if (const std::string* value = store.find(key.first, key.second)) entries[key] = *value;
  }
  return entries;
}

// A key that is a decimal number followed by `suffix`.
bool is_member_key(std::string_view name, std::string_view suffix) {
  if (name.size() <= suffix.size()) return false;
  return name.substr(name.size() - suffix.size()) == suffix &&
         qunguan::is_decimal_number(name.substr(0, name.size() - suffix.size()));
}

// A setting a group's section may hold, which an administrator may change from the chat.
bool is_group_setting(std::string_view key) {
  const qunguan::SettingRule* rule = qunguan::find_setting_rule(key);
  return rule != nullptr && rule->place == qunguan::SettingPlace::kGroupOrDefault;
}

// A group setting's value kept for 恢复设置# ("链接白名单原值").
bool is_previous_value(std::string_view key) {
  const std::string_view suffix = qunguan::kPreviousValueSuffix;
  return key.size() > suffix.size() && key.substr(key.size() - suffix.size()) == suffix &&
         is_group_setting(key.substr(0, key.size() - suffix.size()));
}

// The entries an operation may write: a section that is a decimal number, and in it the
// keyword list, the whitelist, a number's warning count or offence times, or a group setting
// or its kept value.
bool is_allowed_entry(const MemoryStore::Key& key) {
  if (!qunguan::is_decimal_number(key.first)) return false;
  if (key.second == qunguan::kKeywordKey || key.second == qunguan::kWhitelistKey) return true;
  return is_member_key(key.second, qunguan::kWarningKeySuffix) ||
         is_member_key(key.second, qunguan::kOffenceTimesKeySuffix) ||
         is_group_setting(key.second) || is_previous_value(key.second);
}

std::size_t line_breaks(std::string_view text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r') +
                                  std::count(text.begin(), text.end(), '\n'));
}

std::vector<std::string> items_of(std::string_view list) {
  const qunguan::TextArray items = qunguan::list_items(list);
  return std::vector<std::string>(items.begin(), items.end());
}

// What an add or delete that reports success must have done to the list.
void check_list_change(const std::string& before, const std::string& after, bool added) {
  const std::vector<std::string> old_items = items_of(before);
  const std::vector<std::string> new_items = items_of(after);
  if (added) {
    // A last item ending in a lone first byte loses that byte (see list_with_item).
    std::vector<std::string> kept = old_items;
    if (!kept.empty() && qunguan::ends_in_lone_lead_byte(kept.back())) kept.back().pop_back();
    FUZZ_REQUIRE(new_items.size() == kept.size() + 1);
    FUZZ_REQUIRE(std::equal(kept.begin(), kept.end(), new_items.begin()));
    FUZZ_REQUIRE(qunguan::list_has_item(after, new_items.back()));
  } else {
    FUZZ_REQUIRE(new_items.size() < old_items.size());
    for (const std::string& item : new_items) {
      FUZZ_REQUIRE(std::find(old_items.begin(), old_items.end(), item) != old_items.end());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qunguan_fuzz::FuzzInput input(data, size);
  const int operation = input.choice(4);
  const GbkText group = take_name(input);
  const GbkText member = take_name(input);

  MemoryStore store;
  store.fail_writes = input.choice(8) == 0;
  std::vector<MemoryStore::Key> keys;
  auto seed = [&](std::string_view section, std::string_view key, std::string_view value) {
    store.set(section, key, value);
    keys.emplace_back(section, key);
  };
  seed("群管", "管理员", input.choice(2) == 0 ? qunguan::make_text("111，") : input.text(32));
  seed("群管", "超级管理员", input.text(32));
  seed("10001", "关键字", input.text(64));
  seed("10001", "白名单", input.text(64));
  seed("10001", "30003警告记录", input.text(4));
  // The match settings: mostly one of the three modes, now and then any value; exceptions often
  // cut from the keyword list, so that they shield its keywords.
  const int mode = input.choice(5);
  if (mode != 0) {
    seed("10001", "匹配方式",
         mode == 1   ? GbkText("宽松")
         : mode == 2 ? GbkText("精确")
         : mode == 4 ? GbkText("拼音")
                     : input.text(8));
  }
  // Exceptions: any text, the keyword list itself, or each keyword with a few characters after
  // it (the shape that shields a keyword, and that fillers after the keyword must not).
  const int exceptions = input.choice(4);
  if (exceptions != 0) {
    const GbkText keywords = qunguan::make_text(*store.find("10001", "关键字"));
    GbkText value;
    if (exceptions == 1) {
      value = input.text(48);
    } else if (exceptions == 2) {
      value = keywords + input.text(16);
    } else {
      for (const GbkText& item : qunguan::list_items(keywords)) {
        value += item + input.text(4) + "，";
      }
    }
    seed("10001", "例外词", value);
  }
  const bool sounds = mode == 4 && input.choice(2) == 0;
  if (sounds) {
    seed("10001", "关键字", GbkText("代练，加群，中奖，加微信，") + sound_pieces(input, 2) + "，");
    if (exceptions != 0) seed("10001", "例外词", sound_pieces(input, 3) + "，带练习，");
  }
  const bool routed_to_keywords = input.choice(2) == 0;
  const GbkText content = sounds ? sound_pieces(input, 1 + input.choice(12)) : input.rest();

  const auto before = entries_of(store, keys);
  MemoryStore::Key changed_list;
  GbkText reply;
  qunguan::KeywordMatchers matchers;
  NoHost host;
  const qunguan::AdministeredList* list = nullptr;
  switch (operation) {
    case 0: {
      reply = qunguan::keyword_monitor(store, host, matchers, content, group, member);
      // The compiled matcher gives what the plain rule gives, with the group's settings.
      const GbkText keywords = store.store_read("10001", qunguan::kKeywordKey);
      const qunguan::MatchSettings settings =
          qunguan::read_match_settings(qunguan::GroupSettings(store, "10001"));
      const bool drop = qunguan::value_may_be_cut(keywords);
      const GbkText by_rule =
          qunguan::first_keyword_by_rule(keywords, settings.exceptions, content, settings.mode,
                                         drop, qunguan::value_may_be_cut(settings.exceptions));
      if (settings.mode != qunguan::MatchMode::kPinyin) {
        FUZZ_REQUIRE(matchers.first_keyword(keywords, content, drop, settings) == by_rule);
      } else {
        // The pinyin walk follows at most a budget of threads at once, which the rule does not
        // know of: the walk without the budget gives the rule's result, and with it what the
        // compiled matcher gives.
        const qunguan::PhraseAutomaton automaton(settings.mode, keywords, drop, settings.exceptions,
                                                 qunguan::value_may_be_cut(settings.exceptions));
        qunguan::PhraseAutomaton::Scratch scratch;
        const GbkText budgeted = qunguan::make_text(automaton.first_keyword(content, scratch));
        FUZZ_REQUIRE(matchers.first_keyword(keywords, content, drop, settings) == budgeted);
        scratch.thread_budget = SIZE_MAX;
        FUZZ_REQUIRE(qunguan::make_text(automaton.first_keyword(content, scratch)) == by_rule);
      }
      break;
    }
    case 1:
      list = &qunguan::kKeywordList;
      reply = qunguan::keyword_admin(store, content, group, member);
      break;
    case 2:
      list = &qunguan::kWhitelist;
      reply = qunguan::whitelist_admin(store, content, group, member);
      break;
    default: {
      // A message routed by a list's command word: an administrator's command, or anyone
      // else's message checked by the monitor.
      qunguan::NoLocks locks(store);
      qunguan::NoRecord record;
      const qunguan::AdministeredList& routed =
          routed_to_keywords ? qunguan::kKeywordList : qunguan::kWhitelist;
      reply =
          qunguan::list_message(locks, host, matchers, record, qunguan::MessageMoment{nullptr, 0},
                                routed, content, group, member);
      break;
    }
  }

  // Every entry written is one the operation may write, with no more line breaks than the
  // value it replaced: a file would take a new one for the start of a line of its own.
  for (const auto& [key, value] : store.written) {
    FUZZ_REQUIRE(is_allowed_entry(key));
    const auto old = before.find(key);
    FUZZ_REQUIRE(line_breaks(value) <= (old == before.end() ? 0 : line_breaks(old->second)));
    // A setting changed from the chat reads back exactly as written.
    if (is_group_setting(key.second) || is_previous_value(key.second)) {
      FUZZ_REQUIRE(value.empty() || qunguan::unstorable_value_problem(value).empty());
    }
  }
  // Seeded entries that were not written keep their values.
  for (const auto& [key, value] : before) {
    if (store.written.count(key) == 0) FUZZ_REQUIRE(*store.find(key.first, key.second) == value);
  }
  if (list != nullptr && !store.fail_writes) {
    const bool added = reply == list->added;
    if (added || reply == list->deleted) {
      FUZZ_REQUIRE(store.written.size() == 1);
      const auto& [key, value] = *store.written.begin();
      FUZZ_REQUIRE(key.second == list->key);
      const auto old = before.find(key);
      check_list_change(old == before.end() ? std::string() : old->second, value, added);
    } else if (reply.rfind("尊敬的管理员[name]，", 0) == 0) {
      // Several items at once: at most the one list written, in one write.
      FUZZ_REQUIRE(store.written.size() <= 1);
      for (const auto& [key, value] : store.written) FUZZ_REQUIRE(key.second == list->key);
    } else {
      FUZZ_REQUIRE(store.written.empty());
    }
  }
  return 0;
}
