// The moderation record as hosts produce it: store_client host processes load the shared object,
// call the command exports, and the test reads the month files in 群管日志 beside 群管.ini.
// With QUNGUAN_WINE_HOST set to the folder of the Windows build, the hosts are
// store_wine_client.exe processes loading qunguan.dll under Wine instead.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "record/record_file.h"
#include "tests/child_process.h"
#include "tests/store_file.h"
#include "utility/module_paths.h"

namespace {

namespace fs = std::filesystem;
using testing_child::ChildProcess;
using namespace std::chrono_literals;

// The Windows build's folder when the hosts run under Wine, or the empty text.
std::string wine_build() {
  const char* dir = std::getenv("QUNGUAN_WINE_HOST");
  return dir == nullptr ? "" : dir;
}

// Wine takes a program's arguments in the locale's UTF-8 and hands them over in code page 936.
std::string gbk_to_utf8(const std::string& gbk) {
  iconv_t cd = ::iconv_open("UTF-8", "GBK");
  std::string out(gbk.size() * 2 + 1, '\0');
  char* in = const_cast<char*>(gbk.data());
  char* to = out.data();
  std::size_t in_left = gbk.size(), out_left = out.size();
  ::iconv(cd, &in, &in_left, &to, &out_left);
  ::iconv_close(cd);
  out.resize(out.size() - out_left);
  return out;
}

const std::string kHeader = "时间,群号,QQ号,动作,规则,次数,内容";
const std::string kWarned1 = "[name]你发送了非法内容：广告已经被警告了1次，警告三次后将被踢出本群";

// "YYYY-MM.csv" of the month `back` months before the current one.
std::string month_file(int back = 0) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  const int index = (local.tm_year + 1900) * 12 + local.tm_mon - back;
  char name[32];
  std::snprintf(name, sizeof name, "%04d-%02d.csv", index / 12, index % 12 + 1);
  return name;
}

std::vector<std::string> lines_of(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  EXPECT_EQ(start, bytes.size()) << "bytes after the last CR LF";
  return lines;
}

// A host's home with a store naming administrator 10001 and the keyword 广告 in group 20001.
class Home {
 public:
  explicit Home(const std::string& name, const std::string& extra_settings = "")
      : dir_(fs::path(::testing::TempDir()) / (name + "_" + std::to_string(::getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(store(), std::ios::binary) << "[群管]\r\n管理员=10001，\r\n"
                                             << extra_settings << "[20001]\r\n关键字=广告，\r\n";
    // The stand-in host API library beside the host program, where the module looks first;
    // under Wine the host program and qunguan.dll too, since the store lies beside the program.
    if (wine_build().empty()) {
      fs::copy_file(fs::path(FAKE_CQAPI_DIR) / "libcqapi.so", dir_ / "libcqapi.so");
    } else {
      for (const char* file : {"store_wine_client.exe", "qunguan.dll", "standin/cqapi.dll"}) {
        fs::copy_file(fs::path(wine_build()) / file, dir_ / fs::path(file).filename());
      }
    }
  }
  ~Home() { fs::remove_all(dir_); }
  fs::path store() const { return dir_ / qunguan::kStoreFileName; }
  fs::path folder() const { return dir_ / qunguan::kRecordFolderName; }
  std::string month(int back = 0) const {
    return store_file::read_bytes(folder() / month_file(back));
  }

  // Points the next host processes at this home.
  void enter() const {
    ::setenv("QUNGUAN_HOME", dir_.c_str(), 1);
    const std::string log = (dir_ / "removals.txt").string();
    ::setenv("CQAPI_LOG", (wine_build().empty() ? log : "Z:" + log).c_str(), 1);
  }

  // The command line of a host process in this home running `commands`.
  std::vector<std::string> host(const std::vector<std::string>& commands) const {
    std::vector<std::string> argv;
    if (wine_build().empty()) {
      argv = {STORE_CLIENT, QUNGUAN_MODULE, "run"};
      argv.insert(argv.end(), commands.begin(), commands.end());
    } else {
      argv = {QUNGUAN_SOURCE_DIR "/scripts/wine_run.sh", (dir_ / "store_wine_client.exe").string(),
              "run"};
      for (const std::string& arg : commands) argv.push_back(gbk_to_utf8(arg));
    }
    return argv;
  }

  // Runs one host process with the commands (EXPORT CONTENT GROUP MEMBER ...) and returns its
  // replies, one per command; `errors` gets its standard error.
  std::vector<std::string> run(const std::vector<std::string>& commands,
                               std::string* errors = nullptr) const {
    enter();
    ChildProcess host(this->host(commands));
    std::vector<std::string> replies;
    while (std::optional<std::string> line = host.read_line(60s)) replies.push_back(*line);
    EXPECT_EQ(host.wait(), 0);
    if (errors != nullptr) *errors = host.errors();
    return replies;
  }

 private:
  fs::path dir_;
};

std::vector<std::string> monitor(const std::string& content, const std::string& member) {
  return {"monitor", content, "20001", member};
}

std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The commands of one of each action, and the line each writes after its time column.
const std::vector<std::string> kEachAction = join({
    monitor("你好", "30003"),  // clean: no line
    monitor("买广告", "30003"),
    monitor("广告", "30003"),
    monitor("广告位", "30003"),
    monitor("清空警告#30003#", "10001"),
    {"keyword", "+代练", "20001", "10001"},
    {"keyword", "-代练", "20001", "10001"},
    {"whitelist", "+40004", "20001", "10001"},
    {"whitelist", "-40004", "20001", "10001"},
    {"keyword", "+代练", "20001", "30003"},  // refused: no line
});
const std::vector<std::string> kEachActionLines = {
    ",20001,30003,警告,\"广告\",1,\"买广告\"",
    ",20001,30003,警告,\"广告\",2,\"广告\"",
    ",20001,30003,踢出,\"广告\",3,\"广告位\"",
    ",20001,30003,清空警告,\"\",,\"管理员10001：清空警告#30003#\"",
    // A command starts with "+" or "-", which a spreadsheet would take for a formula.
    ",20001,10001,添加关键字,\"代练\",,\"'+代练\"",
    ",20001,10001,删除关键字,\"代练\",,\"'-代练\"",
    ",20001,10001,添加白名单,\"40004\",,\"'+40004\"",
    ",20001,10001,删除白名单,\"40004\",,\"'-40004\"",
};

TEST(RecordThroughExports, EachActionWritesItsLine) {
  Home home("record_each");
  home.run(kEachAction);
  const std::vector<std::string> lines = lines_of(home.month());
  ASSERT_EQ(lines.size(), kEachActionLines.size() + 1);
  EXPECT_EQ(lines[0], kHeader);
  const std::regex time("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}");
  for (std::size_t i = 0; i < kEachActionLines.size(); ++i) {
    const std::string& line = lines[i + 1];
    ASSERT_GT(line.size(), 19u);
    EXPECT_TRUE(std::regex_match(line.substr(0, 19), time)) << line;
    EXPECT_EQ(line.substr(19), kEachActionLines[i]);
  }
}

TEST(RecordThroughExports, ContentIsQuotedOnOneLineAndCutAtACharacter) {
  Home home("record_content");
  // Once CR LF became one space, 199 bytes come before "字": its two bytes would be the 200th
  // and the 201st.
  const std::string front = "广告,\"引号\"\r\n";  // 4 + 1 + 6 + 2 bytes in GBK
  const std::string content = front + std::string(199 - 12, 'x') + "字尾";
  ASSERT_EQ(home.run(monitor(content, "30003")), std::vector<std::string>{kWarned1});
  const std::vector<std::string> lines = lines_of(home.month());
  ASSERT_EQ(lines.size(), 2u);
  const std::string expected =
      ",20001,30003,警告,\"广告\",1,\"广告,\"\"引号\"\" " + std::string(199 - 12, 'x') + "\"";
  EXPECT_EQ(lines[1].substr(19), expected) << "字 straddles byte 200 and is left out whole";
}

// Two hosts on one folder: every acknowledged offence has its line, and every line is whole.
TEST(RecordThroughExports, TwoHostsAppendingLoseAndInterleaveNothing) {
  Home home("record_two_hosts");
  constexpr int kEach = 150;
  std::vector<std::unique_ptr<ChildProcess>> hosts;
  home.enter();
  for (const char* prefix : {"31", "32"}) {
    std::vector<std::string> commands;
    for (int i = 0; i < kEach; ++i) {
      const std::vector<std::string> one =
          monitor("广告" + std::string(i % 2 ? "," : "\"") + std::string(150, 'z'),
                  prefix + std::to_string(i % 7));
      commands.insert(commands.end(), one.begin(), one.end());
    }
    hosts.push_back(std::make_unique<ChildProcess>(home.host(commands)));
  }
  std::map<std::string, int> acknowledged;  // by the member's number prefix
  for (std::size_t h = 0; h < hosts.size(); ++h) {
    while (std::optional<std::string> reply = hosts[h]->read_line(120s)) {
      if (!reply->empty()) ++acknowledged[h == 0 ? "31" : "32"];
    }
    EXPECT_EQ(hosts[h]->wait(), 0) << hosts[h]->errors();
  }
  const std::vector<std::string> lines = lines_of(home.month());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], kHeader);
  std::map<std::string, int> written;
  const std::regex whole(
      "[0-9 :-]{19},20001,3[12][0-6],(警告|踢出),\"广告\",[123],\"广告[,\"]{1,2}z{150}\"");
  int torn = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (!std::regex_match(lines[i], whole)) {
      ++torn;
      continue;
    }
    ++written[lines[i].substr(26, 2)];
  }
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(acknowledged["31"], kEach);
  EXPECT_EQ(written, acknowledged);
}

TEST(RecordThroughExports, AnUnwritableFolderChangesNoReplyAndNoStoreAndIsReportedOnce) {
  Home normal("record_normal");
  Home blocked("record_blocked");
  std::ofstream(blocked.folder()) << "a file where the folder should be";
  std::string errors;
  const std::vector<std::string> replies = blocked.run(kEachAction, &errors);
  EXPECT_EQ(replies, normal.run(kEachAction));
  EXPECT_EQ(store_file::read_bytes(blocked.store()), store_file::read_bytes(normal.store()));
  std::size_t reports = 0;
  for (std::size_t at = 0;
       (at = errors.find("moderation record not written", at)) != std::string::npos; ++at) {
    ++reports;
  }
  // Under Wine the channel is OutputDebugStringA, which the test does not see.
  if (wine_build().empty()) {
    EXPECT_EQ(reports, 1u) << errors;
  }
}

TEST(RecordThroughExports, SwitchedOffWritesNothing) {
  Home home("record_off", "记录日志=0\r\n");
  home.run(kEachAction);
  EXPECT_FALSE(fs::exists(home.folder()));
}

TEST(RecordThroughExports, RetentionAtLoadRemovesOnlyOlderMonthFilesOfOurName) {
  Home home("record_retention", "日志保留月数=2\r\n");
  fs::create_directories(home.folder());
  const std::vector<std::string> kept = {month_file(0), month_file(1), "notes.csv", "2001-1.csv",
                                         "2001-01.txt"};
  const std::vector<std::string> removed = {month_file(2), month_file(30)};
  for (const auto* names : {&kept, &removed}) {
    for (const std::string& name : *names) std::ofstream(home.folder() / name) << kHeader << "\r\n";
  }
  home.run(monitor("你好", "30003"));
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(home.folder() / name)) << name;
  for (const std::string& name : removed) EXPECT_FALSE(fs::exists(home.folder() / name)) << name;
}

TEST(RecordThroughExports, QueryCommand) {
  Home home("record_query");
  fs::create_directories(home.folder());
  std::ofstream(home.folder() / month_file(1), std::ios::binary)
      << kHeader << "\r\n"
      << "2001-01-31 23:59:58,20001,30003,警告,\"代练\",1,\"代练\"\r\n"
      << "2001-01-31 23:59:59,20002,30003,踢出,\"广告\",3,\"广告\"\r\n";
  const std::vector<std::string> replies = home.run(join({
      monitor("查询警告#30003#", "10001"),  // last month's line
      monitor("买广告", "30003"),           // this month's line, the count 1
      monitor("查询警告# 30003#", "10001"),
      monitor("查询警告#40004#", "10001"),  // no record
      monitor("查询警告#4000x#", "10001"),  // bad number
      monitor("查询警告#30003#", "30003"),  // not an administrator: checked like any message
      monitor("查询警告#30003#广告", "50005"),
  }));
  ASSERT_EQ(replies.size(), 7u);
  EXPECT_EQ(replies[0], "成员30003在本群有0次警告，最近一次：2001-01-31 23:59:58 警告（代练）");
  EXPECT_EQ(replies[1], kWarned1);
  EXPECT_TRUE(std::regex_match(replies[2], std::regex("成员30003在本群有1次警告，最近一次："
                                                      "[0-9 :-]{19} 警告（广告）")))
      << replies[2];
  EXPECT_EQ(replies[3], "成员40004在本群有0次警告，近两个月没有记录");
  EXPECT_EQ(replies[4], "请输入正确格式：查询警告#QQ号#");
  EXPECT_EQ(replies[5], "");
  EXPECT_EQ(replies[6], kWarned1);
}

TEST(RecordThroughExports, FormulasAreStoredAsText) {
  Home home("record_formula");
  const std::pair<std::string, std::string> cases[] = {
      // the message, and 内容 as the month file holds it
      {"=HYPERLINK(\"http://evil.example/x\",\"点这里\")广告",
       "\"'=HYPERLINK(\"\"http://evil.example/x\"\",\"\"点这里\"\")广告\""},
      {"+广告", "\"'+广告\""},
      {"-广告", "\"'-广告\""},
      {"@广告", "\"'@广告\""},
      {"\t广告", "\"'\t广告\""},
      {"'=广告", "\"''=广告\""},
      {"'广告", "\"'广告\""},
      {"广告=1+1", "\"广告=1+1\""},
  };
  std::vector<std::string> commands;
  for (const auto& [content, cell] : cases) {
    const std::vector<std::string> one =
        join({monitor(content, "30003"), monitor("清空警告#30003#", "10001")});
    commands.insert(commands.end(), one.begin(), one.end());
  }
  home.run(commands);
  const std::vector<std::string> lines = lines_of(home.month());
  ASSERT_EQ(lines.size(), 1 + 2 * std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(lines[1 + 2 * i].substr(19), ",20001,30003,警告,\"广告\",1," + cases[i].second)
        << cases[i].first;
  }
}

TEST(RecordThroughExports, CountsAtTheEdgeOfIntRemoveAtTheNextOffence) {
  struct Case {
    const char* stored;
    const char* threshold;  // 警告上限, "" for the default
  };
  const Case cases[] = {{"2147483647", ""},
                        {"4294967296", ""},
                        {"2147483648", "10"},
                        {"99999999999999999999", "3"},
                        {"10", "10"}};
  for (const Case& c : cases) {
    Home home("record_edge",
              std::string(*c.threshold ? "警告上限=" + std::string(c.threshold) + "\r\n" : ""));
    {
      std::ofstream(home.store(), std::ios::binary | std::ios::app)
          << "30003警告记录=" << c.stored << "\r\n";
    }
    EXPECT_EQ(home.run(monitor("广告", "30003")),
              std::vector<std::string>{"[name]因为违反群规被踢了"})
        << c.stored;
    EXPECT_NE(store_file::read_bytes(home.store()).find("30003警告记录=\r\n"), std::string::npos)
        << c.stored;
    const std::vector<std::string> lines = lines_of(home.month());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].substr(19), std::string(",20001,30003,踢出,\"广告\",") +
                                       (std::string(c.stored) == "10" ? "11" : "2147483647") +
                                       ",\"广告\"")
        << c.stored;
  }
}

TEST(RecordThroughExports, RetentionKeepsTheRecordsNewestMonthsWhenTheClockIsBeyondThem) {
  Home home("record_retention_ahead", "日志保留月数=2\r\n");
  fs::create_directories(home.folder());
  // A record that ended long ago: the clock lies decades beyond its newest month.
  for (const char* name : {"2001-01.csv", "2001-02.csv", "2001-03.csv"}) {
    std::ofstream(home.folder() / name) << kHeader << "\r\n";
  }
  home.run(monitor("你好", "30003"));
  EXPECT_FALSE(fs::exists(home.folder() / "2001-01.csv"));
  EXPECT_TRUE(fs::exists(home.folder() / "2001-02.csv"));
  EXPECT_TRUE(fs::exists(home.folder() / "2001-03.csv"));
}

// The query reads month files with no lock held: while it waits for its month file (a FIFO that
// nobody writes yet, standing for a file that takes long to read), another host's offence on
// the same store is served.
TEST(RecordThroughExports, AQueryReadingTheRecordHoldsUpNoOtherHost) {
  if (!wine_build().empty()) GTEST_SKIP() << "a FIFO is a Linux stand-in for a slow file";
  Home home("record_query_lock");
  fs::create_directories(home.folder());
  const fs::path fifo = home.folder() / month_file(1);  // last month's, read first
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  home.enter();
  ChildProcess query(home.host(monitor("查询警告#30003#", "10001")));
  // The querying host is inside the month file once a writer can open the FIFO without waiting.
  int writer = -1;
  for (int i = 0; i < 600 && writer < 0; ++i) {
    writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer < 0) std::this_thread::sleep_for(50ms);
  }
  ASSERT_GE(writer, 0) << "the query never opened the month file";
  const auto start = std::chrono::steady_clock::now();
  ChildProcess offence(home.host(monitor("广告", "40004")));
  EXPECT_EQ(offence.read_line(30s), std::optional<std::string>(kWarned1));
  EXPECT_EQ(offence.wait(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
  EXPECT_NE(home.month().find(",20001,40004,警告,"), std::string::npos);
  const std::string line =
      kHeader + "\r\n2001-01-31 23:59:58,20001,30003,警告,\"代练\",1,\"代练\"\r\n";
  ASSERT_EQ(::write(writer, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  ::close(writer);
  EXPECT_EQ(query.read_line(30s),
            std::optional<std::string>(
                "成员30003在本群有0次警告，最近一次：2001-01-31 23:59:58 警告（代练）"));
  EXPECT_EQ(query.wait(), 0);
  fs::remove(fifo);
}

}  // namespace
