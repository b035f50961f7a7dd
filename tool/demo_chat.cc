#include <iterator>

#include "tool/chat.h"

namespace hostsim {
namespace {

// What the operator writes by hand: the administrators (one list without its last separator)
// and a first keyword list for one group.
const StoreEntry kSeed[] = {
    {"群管", "管理员", "10001，10002"},
    {"群管", "超级管理员", "90009，"},
    {"20001", "关键字", "广告，代练，"},
};

const ChatMessage kMessages[] = {
    {"20001", "30001", "大家好"},
    {"20001", "30001", "出售游戏代练，价格优惠"},
    {"20001", "30001", "专业广告投放"},
    {"20001", "30001", "广告代练一条龙"},
    {"20001", "30001", "我回来了，打个广告"},
    // Keyword administration.
    {"20001", "30002", "#关键字+刷单"},
    {"20001", "10001", "#关键字+刷单"},
    {"20001", "10001", "#关键字+刷单"},
    {"20001", "10001", "#关键字刷单"},
    {"20001", "10002", "#关键字+"},
    {"20001", "30003", "兼职刷单日结"},
    {"20001", "90009", "#关键字-代练"},
    {"20001", "90009", "#关键字-代练"},
    {"20001", "30003", "代练还有吗"},
    {"20001", "10001", "#关键字+ABC"},
    {"20001", "30003", "abc"},
    // Whitelist administration; a whitelisted member is never checked.
    {"20001", "10001", "白名单+30004"},
    {"20001", "10001", "白名单+30004"},
    {"20001", "30004", "广告刷单ABC"},
    {"20001", "1000", "白名单+30005"},
    {"20001", "10001", "白名单-30004"},
    {"20001", "30004", "广告"},
    // Clearing warnings.
    {"20001", "30003", "清空警告#30003#"},
    {"20001", "10002", "请管理清空警告#30003#谢谢"},
    {"20001", "10002", "清空警告#30003"},
    {"20001", "30003", "刷单"},
    // Another group keeps its own lists and counts.
    {"20002", "30001", "广告"},
    {"20002", "10001", "#关键字+广告"},
    {"20002", "30001", "广告"},
    // Administrators run the group from the chat: a list, a setting, a warning taken back.
    {"20001", "10001", "查看关键字#"},
    {"20001", "10002", "设置#警告上限#5#"},
    {"20001", "30003", "撤销警告#30003#"},
    {"20001", "90009", "撤销警告#30003#"},
};

const StoreEntry kReadBack[] = {
    {"20001", "关键字", nullptr},        {"20001", "白名单", nullptr},
    {"20001", "30001警告记录", nullptr}, {"20001", "30003警告记录", nullptr},
    {"20001", "30004警告记录", nullptr}, {"20002", "关键字", nullptr},
    {"20002", "30001警告记录", nullptr}, {"20003", "关键字", nullptr},
    {"20001", "警告上限", nullptr},
};

const Chat kDemo = {kSeed,     std::size(kSeed),    kMessages, std::size(kMessages),
                    kReadBack, std::size(kReadBack)};

}  // namespace

const Chat& demo_chat() { return kDemo; }

}  // namespace hostsim
