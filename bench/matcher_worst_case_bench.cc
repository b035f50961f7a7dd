// The keyword matcher's worst shapes: a phrase of one character repeated (1 KiB of it, then one
// other character, so that it never matches) against a message of nothing but that character,
// where every position starts a match that runs the whole phrase long. Each shape is timed
// beside its floor, the same message through the exact mode without exceptions (the
// Aho-Corasick automaton), in the same run. Process CPU time per message, median of the
// samples (the machine is shared). The pinyin rows use a character of two readings, and once a
// message of its reading spelled in letters; then phrases of 500 and 2,000 "都" (dou, du), and
// of a run of characters of two to four readings, as keyword or exception.
//
// Each row runs in a child process with a time limit, so that a matcher that is not linear
// reports "> limit" instead of running for hours.
//
//   matcher_worst_case_bench [--quick] [--limit SECONDS]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "bench/bench_timing.h"
#include "filter/keyword_matcher.h"

namespace {

using qunguan::GbkText;
using qunguan::KeywordMatchers;
using qunguan::MatchMode;
using qunguan::MatchSettings;

std::string repeat(const std::string& unit, std::size_t bytes) {
  std::string text;
  while (text.size() + unit.size() <= bytes) text += unit;
  return text;
}

// What a phrase of a shape is: the unit itself, 1 KiB of it that matches everywhere, or 1 KiB
// of it and one other character, which never matches but runs the whole length first.
enum class Phrase { kNone, kUnit, kLongMatching, kLongFailing };

struct Shape {
  const char* name;
  MatchMode mode;
  std::string unit;  // the repeated character
  Phrase keyword;
  Phrase exception;
  std::size_t message_bytes;
  std::string message_unit = std::string();  // what the message repeats, if not `unit`
  std::size_t phrase_bytes = 1024;           // the long phrase's length before its end
};

struct Setup {
  std::string list;
  MatchSettings settings;
  std::string floor_list;  // the long failing phrase, which the floor walks the message with
  std::string message;
};

std::string phrase(Phrase kind, const std::string& unit, std::size_t bytes) {
  switch (kind) {
    case Phrase::kNone:
      return std::string();
    case Phrase::kUnit:
      return unit.substr(0, 2);
    case Phrase::kLongMatching:
      return repeat(unit, bytes);
    case Phrase::kLongFailing:
      return repeat(unit, bytes) + "Z";
  }
  return std::string();
}

Setup setup(const Shape& s) {
  Setup out;
  out.list = phrase(s.keyword, s.unit, s.phrase_bytes) + "，";
  out.settings.mode = s.mode;
  if (s.exception != Phrase::kNone) {
    out.settings.exceptions =
        qunguan::make_text(phrase(s.exception, s.unit, s.phrase_bytes) + "，");
  }
  out.floor_list = phrase(Phrase::kLongFailing, s.unit, s.phrase_bytes) + "，";
  out.message = repeat(s.message_unit.empty() ? s.unit : s.message_unit, s.message_bytes);
  return out;
}

// CPU time per message, median of `samples`, in ns; the first call (which compiles the list)
// is not counted. Each sample times as many calls as fill about 20 ms, since the process clock
// may tick coarsely.
double time_per_message(const std::string& list, const MatchSettings& settings,
                        const std::string& message, int samples, GbkText* result) {
  KeywordMatchers matchers;
  *result = matchers.first_keyword(list, message, false, settings);
  int calls = 1;
  for (;;) {
    const double begin = bench::cpu_ns();
    for (int i = 0; i < calls; ++i) {
      if (matchers.first_keyword(list, message, false, settings) != *result) std::abort();
    }
    if (bench::cpu_ns() - begin >= 20e6 || calls >= (1 << 20)) break;
    calls *= 2;
  }
  std::vector<double> times;
  for (int s = 0; s < samples; ++s) {
    const double begin = bench::cpu_ns();
    for (int i = 0; i < calls; ++i) {
      if (matchers.first_keyword(list, message, false, settings) != *result) std::abort();
    }
    times.push_back((bench::cpu_ns() - begin) / calls);
  }
  return bench::median(times);
}

// Runs one shape in a child under a CPU-time limit; writes "ms floor_ms" or nothing.
bool run_row(const Shape& s, int samples, int limit_seconds, double* ms, double* floor_ms) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_fds[0]);
    rlimit limit{static_cast<rlim_t>(limit_seconds), static_cast<rlim_t>(limit_seconds)};
    setrlimit(RLIMIT_CPU, &limit);
    const Setup w = setup(s);
    GbkText result;
    const double t = time_per_message(w.list, w.settings, w.message, samples, &result);
    GbkText floor_result;
    const double f =
        time_per_message(w.floor_list, MatchSettings(), w.message, samples, &floor_result);
    char line[64];
    const int n = std::snprintf(line, sizeof line, "%.6f %.6f\n", t / 1e6, f / 1e6);
    if (write(pipe_fds[1], line, n) != n) _exit(1);
    _exit(0);
  }
  close(pipe_fds[1]);
  char buffer[64] = {};
  const ssize_t got = read(pipe_fds[0], buffer, sizeof buffer - 1);
  close(pipe_fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (got <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  return std::sscanf(buffer, "%lf %lf", ms, floor_ms) == 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = false;
  int limit = 60;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) quick = true;
    if (std::strcmp(argv[i], "--limit") == 0 && i + 1 < argc) limit = std::atoi(argv[++i]);
  }
  const std::string hanzi = "\xB4\xF3";  // 大, which reads da and dai
  const std::string spelled = "da";      // 大 spelled in letters
  const std::string dou = "\xB6\xBC";    // 都, which reads dou and du
  // 都 的 行 长 那 (dou du; de di; xing hang heng; zhang chang; na nai ne nei), in a run.
  const std::string polyphones = "\xB6\xBC\xB5\xC4\xD0\xD0\xB3\xA4\xC4\xC7";
  using P = Phrase;
  constexpr MatchMode kLoose = MatchMode::kLoose;
  constexpr MatchMode kExact = MatchMode::kExact;
  constexpr MatchMode kPinyin = MatchMode::kPinyin;
  const Shape shapes[] = {
      {"loose, keyword of 1 KiB of one character", kLoose, hanzi, P::kLongFailing, P::kNone, 4096},
      {"loose, keyword of 1 KiB of one character", kLoose, hanzi, P::kLongFailing, P::kNone, 65536},
      {"loose, the same keyword and exception", kLoose, hanzi, P::kLongFailing, P::kLongFailing,
       4096},
      {"loose, exception of 1 KiB, never matching", kLoose, hanzi, P::kUnit, P::kLongFailing, 4096},
      {"loose, exception of 1 KiB, matching everywhere", kLoose, hanzi, P::kUnit, P::kLongMatching,
       4096},
      {"loose, exception of 1 KiB, matching everywhere", kLoose, hanzi, P::kUnit, P::kLongMatching,
       65536},
      {"exact, keyword of 1 KiB, with an exception", kExact, hanzi, P::kLongFailing, P::kUnit,
       4096},
      {"exact, the same keyword and exception", kExact, hanzi, P::kLongFailing, P::kLongFailing,
       4096},
      {"exact, exception of 1 KiB, never matching", kExact, hanzi, P::kUnit, P::kLongFailing, 4096},
      {"exact, exception of 1 KiB, matching everywhere", kExact, hanzi, P::kUnit, P::kLongMatching,
       4096},
      {"exact, exception of 1 KiB, matching everywhere", kExact, hanzi, P::kUnit, P::kLongMatching,
       65536},
      // A character of two readings: each phrase enters the trie once per choice of readings.
      {"pinyin, keyword of 1 KiB of one character", kPinyin, hanzi, P::kLongFailing, P::kNone,
       4096},
      {"pinyin, keyword of 1 KiB of one character", kPinyin, hanzi, P::kLongFailing, P::kNone,
       65536},
      {"pinyin, exception of 1 KiB, matching everywhere", kPinyin, hanzi, P::kUnit,
       P::kLongMatching, 4096},
      // The same keyword against its characters spelled: every second letter ends a syllable,
      // which goes on from the threads saved before its first.
      {"pinyin, keyword of 1 KiB of one character, message spelled", kPinyin, hanzi,
       P::kLongFailing, P::kNone, 4096, spelled},
      // Phrases of hundreds and thousands of a character of two readings, as a keyword or an
      // exception, against a message of it; and a run of characters of two to four readings.
      {"pinyin, keyword of 500 dou", kPinyin, dou, P::kLongMatching, P::kNone, 4096, "", 1000},
      {"pinyin, keyword of 500 dou, never matching", kPinyin, dou, P::kLongFailing, P::kNone, 4096,
       "", 1000},
      {"pinyin, keyword of 2,000 dou", kPinyin, dou, P::kLongMatching, P::kNone, 4096, "", 4000},
      {"pinyin, keyword of 2,000 dou, never matching", kPinyin, dou, P::kLongFailing, P::kNone,
       4096, "", 4000},
      {"pinyin, exception of 500 dou, keyword dou", kPinyin, dou, P::kUnit, P::kLongMatching, 4096,
       "", 1000},
      {"pinyin, exception of 2,000 dou, keyword dou", kPinyin, dou, P::kUnit, P::kLongMatching,
       4096, "", 4000},
      {"pinyin, the same keyword and exception of 2,000 dou", kPinyin, dou, P::kLongFailing,
       P::kLongFailing, 4096, "", 4000},
      {"pinyin, keyword of 2,000 dou, never matching", kPinyin, dou, P::kLongFailing, P::kNone,
       65536, "", 4000},
      {"pinyin, keyword of 2,000 of dou de xing zhang na", kPinyin, polyphones, P::kLongFailing,
       P::kNone, 4096, "", 4000},
      {"pinyin, exception of 2,000 of dou de xing zhang na, keyword dou", kPinyin, polyphones,
       P::kUnit, P::kLongMatching, 4096, "", 4000},
      // The loose and exact modes, which read no readings, with the same long phrase.
      {"loose, keyword of 2,000 dou, never matching", kLoose, dou, P::kLongFailing, P::kNone, 4096,
       "", 4000},
      {"exact, exception of 2,000 dou, keyword dou", kExact, dou, P::kUnit, P::kLongMatching, 4096,
       "", 4000},
  };
  std::printf(
      "| shape | message | per message | per 4 KiB | floor (exact, no exceptions) | ratio | "
      "target |\n|---|---:|---:|---:|---:|---:|---|\n");
  for (const Shape& s : shapes) {
    const int samples = quick ? 3 : 11;
    double ms = 0;
    double floor_ms = 0;
    const char* size = s.message_bytes > 4096 ? "64 KiB" : "4 KiB";
    if (!run_row(s, samples, limit, &ms, &floor_ms)) {
      std::printf("| %s | %s | > %d s (stopped) | | | | <= 5 ms per 4 KiB: not met |\n", s.name,
                  size, limit);
      std::fflush(stdout);
      continue;
    }
    const double per_4k = ms * 4096.0 / static_cast<double>(s.message_bytes);
    std::printf("| %s | %s | %.3f ms | %.3f ms | %.1f us | %.0fx | <= 5 ms per 4 KiB: %s |\n",
                s.name, size, ms, per_4k, floor_ms * 1000, floor_ms > 0 ? ms / floor_ms : 0.0,
                per_4k <= 5.0 ? "met" : "not met");
    std::fflush(stdout);
  }
  return 0;
}
