// The policy through the keyword monitor, on a store in memory: thresholds, expiry, the limits
// and their order, and a random comparison with a plain model of the policy.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "cqapi/recording_host.h"
#include "moderation/keyword_monitor.h"
#include "policy/moderation_policy.h"
#include "policy/offence_count.h"
#include "store/memory_store.h"

namespace qunguan {
namespace {

constexpr const char* kGroup = "10001";
// Milliseconds in a day, used to step the clock in the expiry tests.
constexpr std::int64_t kDayMs = 86400 * 1000LL;
constexpr std::int64_t kStart = 1767225600000LL;  // 2026-01-01 00:00 UTC

// Builds the expected warning: the offence's own opening, the count, and the threshold as the
// Chinese numeral the reply uses (三 for the default of three).
std::string warned(const std::string& start, int count, const char* numeral) {
  return "[name]" + start + "已经被警告了" + std::to_string(count) + "次，警告" + numeral +
         "次后将被踢出本群";
}
const std::string kRemoved = "[name]因为违反群规被踢了";

class PolicyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store.set_admins("111，");
    store.set(kGroup, "关键字", "广告，");
  }
  // Sends one message at at_ms when given, otherwise 1 ms after the last, so consecutive calls
  // never share a moment. The fixture's windows carry flood and repeat state across calls.
  std::string say(std::string_view content, std::string_view member = "30003",
                  std::int64_t at_ms = -1) {
    now = at_ms >= 0 ? at_ms : now + 1;
    return std::string(keyword_monitor(store, host, matchers, MessageMoment{&windows, now}, content,
                                       kGroup, member));
  }
  // The group's stored value for key, or <missing> when there is none, so an emptied key ("") and
  // an absent one can be told apart.
  std::string stored(std::string_view key) {
    const std::string* value = store.find(kGroup, key);
    return value == nullptr ? "<missing>" : *value;
  }
  MemoryStore store;
  RecordingHost host;
  KeywordMatchers matchers;
  MessageWindows windows;
  std::int64_t now = kStart;
};

// For each threshold the member is warned on offences 1 to threshold-1 and removed on the last.
// After that the count is emptied, and no time key exists because expiry is off. An absent or
// non-numeric 警告上限 acts as 3.
TEST_F(PolicyTest, ThresholdDecidesTheRemovingOffenceAndTheWarningSaysIt) {
  struct Case {
    const char* threshold;  // nullptr: absent
    int removed_at;
    const char* numeral;
  };
  const Case cases[] = {{nullptr, 3, "三"}, {"1", 1, "一"},   {"2", 2, "两"},
                        {"3", 3, "三"},     {"10", 10, "十"}, {"abc", 3, "三"}};
  for (const Case& c : cases) {
    // SetUp resets only the administrators and the keyword. The only case with no threshold runs
    // first, and each later case overwrites the threshold before its first message.
    SetUp();
    host.kicks.clear();
    if (c.threshold != nullptr) store.set(kGroup, "警告上限", c.threshold);
    // Member 40 plus the case's index, so counts left by earlier cases do not carry over.
    const std::string member = std::to_string(40 + (&c - cases));
    for (int offence = 1; offence < c.removed_at; ++offence) {
      EXPECT_EQ(say("广告", member), warned("你发送了非法内容：广告", offence, c.numeral))
          << (c.threshold ? c.threshold : "absent") << " offence " << offence;
    }
    EXPECT_TRUE(host.kicks.empty());
    EXPECT_EQ(say("广告", member), kRemoved) << (c.threshold ? c.threshold : "absent");
    EXPECT_EQ(host.kicks.size(), 1u);
    EXPECT_EQ(stored(member + "警告记录"), "");
    EXPECT_EQ(stored(member + "警告时间"), "<missing>") << "no expiry: no times";
  }
}

// With 7 days of expiry, an offence counts while it is less than 7 days old. At start+7 days the
// first has aged out, so the count stays 2 instead of reaching 3. At +8 days the offences at +6
// and +7 days plus the new one reach three and remove the member.
TEST_F(PolicyTest, ExpiredOffencesNoLongerCountAndTimesSitBesideTheCount) {
  store.set(kGroup, "警告有效天数", "7");
  EXPECT_EQ(say("广告", "5", kStart), warned("你发送了非法内容：广告", 1, "三"));
  EXPECT_EQ(say("广告", "5", kStart + 6 * kDayMs), warned("你发送了非法内容：广告", 2, "三"));
  EXPECT_EQ(stored("5警告记录"), "2");
  EXPECT_EQ(parse_offence_times(stored("5警告时间")).size(), 2u);
  const int writes = store.writes;
  EXPECT_EQ(say("广告", "5", kStart + 7 * kDayMs), warned("你发送了非法内容：广告", 2, "三"))
      << "the first has expired";
  EXPECT_EQ(store.writes, writes + 2) << "count and times: one save of two keys";
  EXPECT_EQ(say("广告", "5", kStart + 8 * kDayMs), kRemoved);
  EXPECT_EQ(stored("5警告记录"), "");
  EXPECT_EQ(stored("5警告时间"), "");

  // A count written before the setting: counted at the next offence, then it ages.
  store.set(kGroup, "6警告记录", "1");
  EXPECT_EQ(say("广告", "6", kStart), warned("你发送了非法内容：广告", 2, "三"));
  // At kStart+7 days both the old count and the offence at kStart have aged out, leaving only the
  // new one: 1.
  EXPECT_EQ(say("广告", "6", kStart + 7 * kDayMs), warned("你发送了非法内容：广告", 1, "三"));

  // The clear command empties both keys.
  EXPECT_EQ(say("清空警告#6#", "111"), "尊敬的管理员[name],该成员警告已清空");
  EXPECT_EQ(stored("6警告记录"), "");
  EXPECT_EQ(stored("6警告时间"), "");
}

// A keyword beats a link in the same message (广告 abc.com is a keyword warning). A whitelisted
// domain covers itself and its subdomains, but not a name that only contains it. 复读限制 3 catches
// the third identical message at any speed, and 刷屏限制 4/10 catches the fourth within 10 s. All
// kinds share one count, rising from 1 to 5.
TEST_F(PolicyTest, LinksRepeatsAndFloodsAreOffencesInThatOrder) {
  store.set(kGroup, "禁止链接", "1");
  store.set(kGroup, "链接白名单", "qq.com，");
  store.set(kGroup, "复读限制", "3");
  store.set(kGroup, "刷屏限制", "4/10");
  store.set(kGroup, "警告上限", "10");
  const std::string link = "你发送了本群禁止的链接，";
  const std::string repeat = "请勿重复发送相同内容，";
  const std::string flood = "你发送消息太快了，";
  struct Step {
    const char* member;
    std::int64_t gap_ms;
    const char* content;
    std::string reply;
  };
  // In the a-b-c-d steps, d comes exactly 10000 ms after a. A message counts in the window only
  // while it is less than S seconds old, so d sees three.
  const std::vector<Step> steps = {
      {"7", 0, "看 http://evil.cn", warned(link, 1, "十")},
      {"7", 20000, "www.qq.com 和 news.qq.com 可以", ""},
      {"7", 20000, "qq.com.evil.cn", warned(link, 2, "十")},
      {"7", 20000, "广告 abc.com", warned("你发送了非法内容：广告", 3, "十")},
      {"7", 20000, "www。abc。com", ""},  // exact matching: the ideographic stop is no dot
      // The same text three times, slowly: repeat, not flood.
      {"7", 20000, "早", ""},
      {"7", 20000, "早", ""},
      {"7", 20000, "早", warned(repeat, 4, "十")},
      {"7", 20000, "早", ""},  // the window started again
      // Four messages within ten seconds: flood at the fourth, not at the third.
      {"7", 20000, "一", ""},
      {"7", 3000, "二", ""},
      {"7", 3000, "三", ""},
      {"7", 3000, "四", warned(flood, 5, "十")},
      {"7", 1, "五", ""},  // one burst is one offence
      // At exactly S seconds after the first, four messages are not within S.
      {"7", 20000, "a", ""},
      {"7", 5000, "b", ""},
      {"7", 4000, "c", ""},
      {"7", 1000, "d", ""},
      // A whitelisted member floods, repeats and links freely.
      {"8", 0, "http://evil.cn", ""},
      {"8", 0, "http://evil.cn", ""},
      {"8", 0, "http://evil.cn", ""},
      {"8", 0, "http://evil.cn", ""},
  };
  // Set before any step is sent, so none of member 8's links, all sent in the same millisecond, is
  // an offence.
  store.set(kGroup, "白名单", "8，");
  // Each step's gap is added to now, the time of the previous message.
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(say(steps[i].content, steps[i].member, now + steps[i].gap_ms), steps[i].reply)
        << "step " << i << ": " << steps[i].content;
  }
}

// The windows run on the monotonic clock: a wall clock set back (or ahead) neither makes slow
// messages a flood nor messages half an hour apart a repeat. Each step moves the wall clock and
// the monotonic clock by its own amount.
TEST_F(PolicyTest, WindowsFollowTheMonotonicClockNotTheWallClock) {
  store.set(kGroup, "警告上限", "10");
  struct Step {
    std::int64_t wall_step_ms;
    std::int64_t steady_step_ms;
    const char* content;
    bool offence;
  };
  struct Case {
    const char* name;
    const char* setting;
    const char* value;
    std::vector<Step> steps;
  };
  constexpr std::int64_t kMinute = 60 * 1000, kHour = 60 * kMinute;
  // In the first case the steady clock puts the messages 120 s apart, so at most two fall within
  // 200 s. On the wall clock the first message would lie ahead of the next ones and would count as
  // recent.
  const Case cases[] = {
      {"a message every 2 minutes, the wall clock set back an hour after the first",
       "刷屏限制",
       "3/200",
       {{0, 0, "一", false},
        {-kHour + 2 * kMinute, 2 * kMinute, "二", false},
        {2 * kMinute, 2 * kMinute, "三", false},
        {2 * kMinute, 2 * kMinute, "四", false},
        {2 * kMinute, 2 * kMinute, "五", false}}},
      {"two 早 half an hour apart, the wall clock set back an hour between",
       "复读限制",
       "2",
       {{0, 0, "早", false}, {-kHour + 30 * kMinute, 30 * kMinute, "早", false}}},
      {"the wall clock set ahead a day does not end a burst",
       "刷屏限制",
       "3/10",
       {{0, 0, "一", false}, {86400 * 1000LL, 1000, "二", false}, {1000, 1000, "三", true}}},
  };
  // Each case starts from a fresh store and fresh windows. The wall and steady clocks advance by
  // their own steps, and MessageMoment is given both.
  for (const Case& c : cases) {
    MemoryStore fresh;
    store = std::move(fresh);
    store.set(kGroup, "关键字", "广告，");
    store.set(kGroup, "警告上限", "10");
    store.set(kGroup, c.setting, c.value);
    MessageWindows fresh_windows;
    // steady starts at 5000 ms, apart from the wall time, so the two clocks share no value.
    std::int64_t wall = kStart, steady = 5000;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      wall += c.steps[i].wall_step_ms;
      steady += c.steps[i].steady_step_ms;
      const std::string reply(keyword_monitor(store, host, matchers,
                                              MessageMoment{&fresh_windows, wall, steady},
                                              c.steps[i].content, kGroup, "30003"));
      EXPECT_EQ(!reply.empty(), c.steps[i].offence) << c.name << ", step " << i << ": " << reply;
    }
  }
}

// One burst is one offence: a flood counts once per S seconds, a repeat of one text once per
// ten minutes.
TEST_F(PolicyTest, ABurstCountsOnce) {
  struct Case {
    const char* name;
    const char* flood;   // 刷屏限制, "" for none
    const char* repeat;  // 复读限制, "" for none
    int messages;
    std::int64_t gap_ms;
    bool same_text;
    std::vector<int> offences_at;  // 1-based message numbers that are offences
  };
  // At 5/10 with 500 ms gaps, message 5 (at 2500 ms) is an offence, the window restarts and the
  // flood check is quiet for 10 s. Message 25 at 12500 ms then has twenty messages in its window,
  // and message 45 comes 10 s later again. With both limits on, the repeat at message 3 also
  // quiets the flood check, so the rest of the 540 ms pass.
  const Case cases[] = {
      {"15 messages in a second, 5/10", "5/10", "", 15, 60, false, {5}},
      {"9 copies, 复读限制=3", "", "3", 9, 1000, true, {3}},
      {"9 copies with both limits", "5/10", "3", 9, 60, true, {3}},
      {"a flood that lasts: once per 10 s", "5/10", "", 45, 500, false, {5, 25, 45}},
      {"copies every minute: once per ten minutes", "", "3", 16, 60 * 1000, true, {3, 13}},
  };
  for (const Case& c : cases) {
    MemoryStore fresh;
    store = std::move(fresh);
    store.set(kGroup, "关键字", "广告，");
    store.set(kGroup, "警告上限", "10");
    if (*c.flood) store.set(kGroup, "刷屏限制", c.flood);
    if (*c.repeat) store.set(kGroup, "复读限制", c.repeat);
    MessageWindows fresh_windows;
    std::vector<int> offences;
    for (int i = 1; i <= c.messages; ++i) {
      const std::string text = c.same_text ? "早" : "第" + std::to_string(i) + "条";
      // Message i is at kStart + i*gap, one fixed gap apart.
      const std::string reply(keyword_monitor(store, host, matchers,
                                              MessageMoment{&fresh_windows, kStart + i * c.gap_ms},
                                              text, kGroup, "30003"));
      if (!reply.empty()) offences.push_back(i);
    }
    EXPECT_EQ(offences, c.offences_at) << c.name;
  }
  // Another text may repeat while the first is quiet.
  MemoryStore fresh;
  store = std::move(fresh);
  store.set(kGroup, "复读限制", "2");
  std::vector<std::string> replies;
  for (const char* text : {"早", "早", "早", "晚", "晚"}) replies.push_back(say(text));
  EXPECT_EQ(replies, (std::vector<std::string>{"", warned("请勿重复发送相同内容，", 1, "三"), "",
                                               "", warned("请勿重复发送相同内容，", 2, "三")}));
}

// Repeats are compared folded, fillers and blanks left out; in the loose mode a run of one
// character counts once.
TEST_F(PolicyTest, RepeatsDoNotSlipByWhatAReaderDoesNotSee) {
  struct Case {
    const char* first;
    const char* second;
    const char* mode;  // 匹配方式
    bool repeat;
  };
  const Case cases[] = {
      {"早上好", "早上好 ", "", true},
      {"Good morning", "good MORNING", "", true},
      {"房间123", "房间１２３", "", true},
      {"早", "早！", "", true},
      {"早", "！早。。", "", true},
      {"早安", "早 安", "宽松", true},
      {"Hello", "ＨＥＬＬＯ!", "宽松", true},
      {"早", "早早早", "宽松", true},
      {"早", "早早早", "", false},  // exact mode: a run of characters is another text
      {"早", "晚", "", false},
      {"12", "21", "", false},
      {"？", "？", "", true},  // fillers only: compared as written
      {"？", "。", "", false},
      {"？", "", "", false},
  };
  for (const Case& c : cases) {
    MemoryStore fresh;
    store = std::move(fresh);
    store.set(kGroup, "复读限制", "2");
    if (*c.mode) store.set(kGroup, "匹配方式", c.mode);
    MessageWindows fresh_windows;
    windows.restart(kGroup, "30003");
    // Each case sends as its own member (40, 41, ...), so texts from earlier cases are not in its
    // window.
    const std::string member = "4" + std::to_string(&c - cases);
    // A first message alone never reaches 复读限制 2.
    EXPECT_EQ(say(c.first, member), "");
    EXPECT_EQ(!say(c.second, member).empty(), c.repeat) << c.first << " / " << c.second;
  }
}

// In 宽松 mode the ideographic stop, full-width letters and the full-width dot are read as a plain
// domain. In exact mode, in the earlier test, www。abc。com passed.
TEST_F(PolicyTest, LooseMatchingReadsFullWidthLinks) {
  store.set(kGroup, "禁止链接", "1");
  store.set(kGroup, "匹配方式", "宽松");
  EXPECT_EQ(say("www。abc。com"), warned("你发送了本群禁止的链接，", 1, "三"));
  EXPECT_EQ(say("ＡＢＣ．ｃｏｍ"), warned("你发送了本群禁止的链接，", 2, "三"));
}

// Each value here is one the policy refuses, so each setting acts as absent. Five identical links
// sent 1 ms apart pass without a write, the keyword warns against the default threshold of three,
// and no time key is written.
TEST_F(PolicyTest, InvalidSettingsActAsAbsent) {
  for (const auto& [key, value] :
       std::vector<std::pair<const char*, const char*>>{{"禁止链接", "是"},
                                                        {"刷屏限制", "1/10"},
                                                        {"复读限制", "1"},
                                                        {"警告有效天数", "0"},
                                                        {"警告上限", "0"}}) {
    store.set(kGroup, key, value);
  }
  const int writes = store.writes;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(say("http://evil.cn"), "");
  EXPECT_EQ(store.writes, writes) << "clean messages write nothing";
  EXPECT_EQ(say("广告"), warned("你发送了非法内容：广告", 1, "三"));
  EXPECT_EQ(stored("30003警告时间"), "<missing>");
}

// A plain model of the policy: every message of every member kept, every limit checked by
// looking back over them.
struct ModelMember {
  int count = 0;                       // without expiry
  std::vector<std::int64_t> offences;  // with expiry: times in seconds
  // Messages since the last flood or repeat offence, kept only when either limit is on. Each such
  // offence clears them, which is the window's restart.
  std::vector<std::pair<std::int64_t, std::string>> since_restart;
  // After a flood or repeat offence the rest of the burst does not count again.
  std::int64_t flood_quiet_until = INT64_MIN;
  // The text caught by the last repeat offence; only that text is held back until
  // repeat_quiet_until, and others may repeat meanwhile.
  std::string quiet_text;
  std::int64_t repeat_quiet_until = INT64_MIN;
};

struct ModelSettings {
  int threshold;
  int expiry_days;                    // 0: none
  int flood_messages, flood_seconds;  // 0: none
  int repeat;                         // 0: none
  bool links;
};

// Mirrors the policy by brute force. Member 9 stands for the whitelist. A keyword is checked
// first, then a .com link when links are banned, then a repeat before a flood. A repeat needs the
// last s.repeat messages all equal to this text and each less than kRepeatSpanMs old. A flood
// counts every kept message less than S seconds old. Either offence restarts the window and starts
// the quiet periods.
std::string model_message(ModelSettings s, std::map<std::string, ModelMember>& members,
                          const std::string& member, std::int64_t now_ms, const std::string& text,
                          bool* kicked) {
  *kicked = false;
  if (member == "9") return "";  // whitelisted
  ModelMember& m = members[member];
  if (s.flood_messages > 0 || s.repeat > 0) m.since_restart.emplace_back(now_ms, text);
  const auto& seen = m.since_restart;

  std::string start;
  if (text.find("广告") != std::string::npos) {
    start = "你发送了非法内容：广告";
  } else if (s.links && text.find(".com") != std::string::npos) {
    start = "你发送了本群禁止的链接，";
  } else {
    bool repeat = s.repeat > 0 && seen.size() >= static_cast<std::size_t>(s.repeat);
    for (int i = 0; repeat && i < s.repeat; ++i) {
      // Walks back over the last s.repeat messages. The current message is the first of them and
      // passes at age 0.
      const auto& earlier = seen[seen.size() - 1 - i];
      repeat = earlier.second == text && now_ms - earlier.first < kRepeatSpanMs;
    }
    repeat = repeat && !(text == m.quiet_text && now_ms < m.repeat_quiet_until);
    int recent = 0;
    // Adds 1 for each kept message less than S seconds old, the current one included.
    for (const auto& [time, unused] : seen) recent += now_ms - time < s.flood_seconds * 1000LL;
    const bool flood =
        s.flood_messages > 0 && recent >= s.flood_messages && now_ms >= m.flood_quiet_until;
    // When both hold, the reply names the repeat.
    if (repeat)
      start = "请勿重复发送相同内容，";
    else if (flood)
      start = "你发送消息太快了，";
    if (repeat || flood) {
      m.since_restart.clear();
      // The flood quiet starts at a repeat offence too whenever a flood limit is set, so a repeat
      // also silences the flood check for S seconds.
      if (s.flood_messages > 0) m.flood_quiet_until = now_ms + s.flood_seconds * 1000LL;
      if (repeat) {
        m.quiet_text = text;
        m.repeat_quiet_until = now_ms + kRepeatSpanMs;
      }
    }
  }
  if (start.empty()) return "";

  int count;
  // With expiry, the offence times are pruned to those less than expiry_days old, in whole
  // seconds, and the new one is added; the count is how many remain. At 1 day, offences at t and
  // t+86400 s leave only the second.
  if (s.expiry_days > 0) {
    std::vector<std::int64_t> live;
    for (std::int64_t t : m.offences) {
      if (now_ms / 1000 - t < s.expiry_days * 86400LL) live.push_back(t);
    }
    live.push_back(now_ms / 1000);
    m.offences = live;
    count = static_cast<int>(live.size());
  } else {
    // Without expiry, a plain running count.
    count = ++m.count;
  }
  // Reaching the threshold removes the member: both counts are emptied, and the removal reply is
  // returned instead of a warning.
  if (count >= s.threshold) {
    m.count = 0;
    m.offences.clear();
    *kicked = true;
    return kRemoved;
  }
  // Every threshold in the settings table lies from 1 to 10, so it indexes this list.
  const char* numerals[] = {"一", "两", "三", "四", "五", "六", "七", "八", "九", "十"};
  return warned(start, count, numerals[s.threshold - 1]);
}

// Six rows of settings, twenty rounds each of 200 random messages from three members, one of them
// whitelisted. Each reply and the running number of kicks must match the model exactly.
TEST_F(PolicyTest, RandomSequencesAgreeWithAPlainModel) {
  const ModelSettings table[] = {
      {3, 0, 0, 0, 0, false}, {1, 0, 3, 2, 0, true},  {2, 1, 0, 0, 2, false},
      {5, 1, 4, 3, 3, true},  {10, 2, 2, 1, 4, true}, {3, 1, 5, 10, 2, false},
  };
  const char* texts[] = {"早", "早", "早", "晚", "广告", "a.com", "hi"};
  const char* member_names[] = {"1", "2", "9"};
  // A fixed seed, so a failing sequence comes out the same on every run.
  std::mt19937 random(20261212);
  for (const ModelSettings& s : table) {
    for (int round = 0; round < 20; ++round) {
      MemoryStore fresh;
      store = std::move(fresh);
      store.set(kGroup, "关键字", "广告，");
      store.set(kGroup, "白名单", "9，");
      store.set(kGroup, "警告上限", std::to_string(s.threshold));
      if (s.expiry_days) store.set(kGroup, "警告有效天数", std::to_string(s.expiry_days));
      if (s.flood_messages) {
        store.set(kGroup, "刷屏限制",
                  std::to_string(s.flood_messages) + "/" + std::to_string(s.flood_seconds));
      }
      if (s.repeat) store.set(kGroup, "复读限制", std::to_string(s.repeat));
      if (s.links) store.set(kGroup, "禁止链接", "1");
      MessageWindows fresh_windows;
      std::map<std::string, ModelMember> model;
      std::int64_t at = kStart;
      host.kicks.clear();
      std::size_t kicks = 0;
      for (int step = 0; step < 200; ++step) {
        // Steps of whole half-seconds, often none, and now and then half a day, so that times
        // fall exactly on the limits of the windows and of the expiry as well as beside them.
        const int jump = std::uniform_int_distribution<int>(0, 19)(random);
        const std::int64_t steps[] = {0, 0, 0, 500, 1000, 1500};
        // jump 0 or 1 (one chance in ten) moves half a day, or half a day plus a second. Otherwise
        // a step comes from the list, half of whose entries are zero, so many messages share a
        // millisecond.
        at += jump == 0 ? kDayMs / 2 : jump == 1 ? kDayMs / 2 + 1000 : steps[random() % 6];
        const std::string member = member_names[random() % 3];
        const std::string text = texts[random() % 7];
        bool kicked = false;
        // The model runs first on the same inputs, and its kicked flag feeds the expected total of
        // kicks.
        const std::string expected = model_message(s, model, member, at, text, &kicked);
        const std::string actual(keyword_monitor(
            store, host, matchers, MessageMoment{&fresh_windows, at}, text, kGroup, member));
        // ASSERT ends the run at the first difference, since the states of the model and the
        // monitor no longer match after it.
        ASSERT_EQ(actual, expected) << "settings " << &s - table << " round " << round << " step "
                                    << step << " " << member << ": " << text;
        kicks += kicked;
        ASSERT_EQ(host.kicks.size(), kicks);
      }
    }
  }
}

}  // namespace
}  // namespace qunguan
