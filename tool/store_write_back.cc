/*
 * Brings the module's result home. decide_write_back compares three snapshots. write_back takes
 * the store lock, reads the home file, acts on the decision through a StoreFiles and, when a
 * replacement fails, falls back to the first free numbered file beside the store.
 * write_back_message turns the outcome into the operator's text.
 */
#include "tool/store_write_back.h"

#include "store/store_lock.h"
#include "text/gbk_text.h"
#include "tool/messages.h"

namespace hostsim {
namespace {

// Keeps the result where it cannot be missed, under the first name not taken.
constexpr int kBesideNames = 1000;

}  // namespace

WriteBackAction decide_write_back(const std::optional<std::string>& taken,
                                  const std::optional<std::string>& now,
                                  const std::optional<std::string>& result) {
  // Optionals compare by presence and value: taken "a", now "x", result "a" gives kNothing,
  // because the module changed nothing.
  if (!result || result == taken) return WriteBackAction::kNothing;
  // Two empty optionals are equal, so a missing file that is still missing gets replaced (created)
  // by a result.
  if (now == taken) return WriteBackAction::kReplace;
  if (now == result) return WriteBackAction::kNothing;
  return WriteBackAction::kKeepBeside;
}

std::string beside_name(const std::string& home_store, int n) {
  constexpr std::string_view kExtension = ".ini";
  std::string stem = home_store;
  // ".ini" is stripped only when it is there: "store" with n = 12 becomes
  // "store.qunguan-host-12.ini".
  if (stem.size() >= kExtension.size() &&
      stem.compare(stem.size() - kExtension.size(), kExtension.size(), kExtension) == 0) {
    stem.resize(stem.size() - kExtension.size());
  }
  return stem + ".qunguan-host-" + std::to_string(n) + ".ini";
}

WriteBackOutcome write_back(StoreFiles& files, const std::string& home_store,
                            const std::optional<std::string>& taken,
                            const std::optional<std::string>& result) {
  WriteBackOutcome outcome;
  // A module writing to the home's file holds this lock from its read to its write: under it
  // the file cannot change but by hand.
  const qunguan::StoreLock lock(qunguan::make_text(home_store));
  outcome.action = decide_write_back(taken, files.read(home_store), result);
  switch (outcome.action) {
    case WriteBackAction::kNothing:
      break;
    case WriteBackAction::kReplace:
      outcome.ok = files.replace(home_store, *result);
      if (outcome.ok) break;
      outcome.replace_failed = true;
      // A failed replacement is reported as kKeepBeside with replace_failed set, and falls through
      // to keep the result beside the store.
      outcome.action = WriteBackAction::kKeepBeside;
      [[fallthrough]];
    case WriteBackAction::kKeepBeside:
      outcome.ok = false;
      // create_new refuses names that exist, so with -1 and -2 present the result lands in -3;
      // when all 1000 names fail, ok stays false and kept_path is cleared.
      for (int n = 1; n <= kBesideNames && !outcome.ok; ++n) {
        outcome.kept_path = beside_name(home_store, n);
        outcome.ok = files.create_new(outcome.kept_path, *result);
      }
      if (!outcome.ok) outcome.kept_path.clear();
      break;
  }
  return outcome;
}

std::string write_back_message(const WriteBackOutcome& outcome, const std::string& home_store_utf8,
                               const std::string& kept_path_utf8) {
  if (outcome.action == WriteBackAction::kReplace) {
    return outcome.ok ? "" : say(Msg::kWriteBackFailed, {home_store_utf8});
  }
  if (outcome.action != WriteBackAction::kKeepBeside) return "";
  if (!outcome.ok) return say(Msg::kWriteBackLost, {home_store_utf8});
  // replace_failed tells the operator whether the file was held by another program or edited
  // meanwhile.
  const std::string why =
      say(outcome.replace_failed ? Msg::kWriteBackHeld : Msg::kWriteBackChanged);
  return say(Msg::kWriteBackKept, {home_store_utf8, why, kept_path_utf8});
}

}  // namespace hostsim
