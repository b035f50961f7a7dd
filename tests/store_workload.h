// The sequence of store changes that the crash test's writer makes, known to both the writer
// (store_client) and the checker (crash_test), so that the checker can tell what every
// acknowledged step must have left in 群管.ini.
//
// Step i, in a group of its own for every 300 steps (so that no list nears the store's limit):
//   i % 3 == 0  an administrator adds the keyword "k<i>"         the list holds "k<i>，"
//   i % 3 == 1  member 3<i> sends "k<i-1>", a first offence        "3<i>警告记录" is "1"
//   i % 3 == 2  an administrator clears the warnings of 3<i-1>    "3<i-1>警告记录" is ""
// Each step changes one value that no other step touches, apart from the clear, which undoes
// the offence before it.
#ifndef QUNGUAN_TESTS_STORE_WORKLOAD_H_
#define QUNGUAN_TESTS_STORE_WORKLOAD_H_

#include <string>

#include "base/export_abi.h"

namespace workload {

inline constexpr const char* kAdmin = "10001";
inline constexpr const char* kAdminSection = "群管";
inline constexpr const char* kAdminKey = "管理员";

struct Step {
  const char* export_name;
  std::string content;
  std::string group;
  std::string member;
  std::string reply;  // the reply that acknowledges the change
  std::string key;    // the key it changes in `group`; "关键字" for the keyword list
  std::string value;  // the keyword now in the list, or the key's value
};

inline std::string member_of(int i) { return "3" + std::to_string(i); }

inline Step step(int i) {
  const std::string group = std::to_string(20000 + i / 300);
  switch (i % 3) {
    case 0:
      return {QUNGUAN_NAME_KEYWORD_ADMIN,
              "+k" + std::to_string(i),
              group,
              kAdmin,
              "尊敬的管理员[name]，非法关键字已经添加成功了",
              "关键字",
              "k" + std::to_string(i)};
    case 1:
      return {QUNGUAN_NAME_KEYWORD_MONITOR,
              "k" + std::to_string(i - 1),
              group,
              member_of(i),
              "[name]你发送了非法内容：k" + std::to_string(i - 1) +
                  "已经被警告了1次，警告三次后将被踢出本群",
              member_of(i) + "警告记录",
              "1"};
    default:
      return {QUNGUAN_NAME_KEYWORD_MONITOR,
              "清空警告#" + member_of(i - 1) + "#",
              group,
              kAdmin,
              "尊敬的管理员[name],该成员警告已清空",
              member_of(i - 1) + "警告记录",
              ""};
  }
}

}  // namespace workload

#endif  // QUNGUAN_TESTS_STORE_WORKLOAD_H_
