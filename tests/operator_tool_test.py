#!/usr/bin/env python3
"""qunguan-host run as an operator runs it: a program in a folder of its own, its output read.

  operator_tool_test.py linux BUILD     build/linux/qunguan-host
  operator_tool_test.py win32 BUILD     build/win32/qunguan-host.exe under Wine
  operator_tool_test.py win64 BUILD     build/win64/qunguan-host.exe under Wine's 64-bit loader

Every run happens in a fresh temporary folder that is the current folder, with the operator's
files (群管.ini in GBK, chat logs in UTF-8) written there first.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
KIND = sys.argv[1] if len(sys.argv) > 1 else "linux"
BUILD = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(SOURCE, "build", KIND))
# The 32-bit programs may run under an emulated loader; the 64-bit ones run at native speed.
TIMEOUT = 300 if KIND == "win32" else 60
WINDOWS = KIND in ("win32", "win64")


def tool():
    if WINDOWS:
        return [os.path.join(SOURCE, "scripts", "wine_run.sh"), os.path.join(BUILD, "qunguan-host.exe")]
    return [os.path.join(BUILD, "qunguan-host")]


def gbk_ini(text):
    """A 群管.ini as a Windows editor saves it: GBK, CR LF."""
    return text.replace("\n", "\r\n").encode("gbk")


# The example administrators: 10001 and 10002, super-administrator 90009.
ADMINS = "[群管]\n管理员=10001，10002，\n超级管理员=90009，\n"


class ToolCase(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="operator-tool-")

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def write(self, name, data):
        with open(os.path.join(self.folder, name), "wb") as f:
            f.write(data if isinstance(data, bytes) else data.encode("utf-8"))

    def read(self, name):
        with open(os.path.join(self.folder, name), "rb") as f:
            return f.read()

    def run_tool(self, *args, stdin=None):
        result = subprocess.run(tool() + list(args), cwd=self.folder, input=stdin,
                                capture_output=True, timeout=TIMEOUT)
        return (result.returncode, result.stdout.decode("utf-8"),
                result.stderr.decode("utf-8", "replace"))

    def assertInOrder(self, text, pieces):
        at = 0
        for piece in pieces:
            found = text.find(piece, at)
            self.assertNotEqual(found, -1, "%r not found after position %d in:\n%s" % (piece, at, text))
            at = found + len(piece)


class DemoTest(ToolCase):
    def test_demo_shows_warnings_removal_and_refusals_in_order(self):
        status, out, err = self.run_tool("demo")
        self.assertEqual(status, 0, err)
        self.assertInOrder(out, [
            "[20001] 30009: #关键字+刷单", "bot: 你又不是管理员，添你妹的关键字啊",
            "bot: @30001你发送了非法内容：代练已经被警告了1次",
            "bot: @30001你发送了非法内容：广告已经被警告了2次",
            "[20001] 30004: 广告位招租\n[20001] 30001: 广告代练一条龙",  # whitelisted: no reply
            "bot: @30001因为违反群规被踢了", "host removes: 20001 30001",
            "[20001] 30002: 清空警告#30002#", "bot: 你又不是管理，清空你妹啊",
            "bot: 尊敬的管理员@10001,该成员警告已清空",
            "bot: @30002你发送了非法内容：代练已经被警告了1次",
            # Administrators run the group from the chat.
            "bot: 本群关键字（共2个）：广告，代练，", "bot: 已设置本群警告上限=5",
            "bot: 已撤销成员30002的一次警告，现在有0次警告",
            "removals: 1",
            "== 群管.ini afterwards", "关键字=广告，代练，", "白名单=30004，",
        ])
        self.assertEqual(os.listdir(self.folder), [], "the demo runs in a folder of its own")


class ReplayTest(ToolCase):
    LOG = "\n".join([
        "# a small day",
        "20001\t10001\t#关键字+广告",
        "20001\t30001\t打广告",
        "20001\t30001\t还打广告",
        "20001\t30002\t正常聊天",
        "20001\t30001\t广告又来了",
        "20002\t30001\t广告",
        "",
    ])
    STORE = ADMINS + "[20002]\n关键字=广告，\n"

    def test_replay_sums_up_the_log(self):
        self.write("群管.ini", gbk_ini(self.STORE))
        self.write("day.log", self.LOG)
        status, out, err = self.run_tool("replay", "day.log", "--json", "--dry-run")
        self.assertEqual(status, 0, err)
        self.assertEqual(json.loads(out), {
            "messages": 6, "replaced": 0, "replies": 5, "offences": 4, "warnings": 3, "removal_replies": 1,
            "removals": 1, "keywords": {"广告": 4},
            "members": [{"group": "20001", "member": "30001", "offences": 3, "removals": 1},
                        {"group": "20002", "member": "30001", "offences": 1, "removals": 0}],
            "skipped": []})
        status, out, err = self.run_tool("replay", "day.log", "--home", ".", "--verbose")
        self.assertInOrder(out, ["[20001] 30001: 广告又来了", "bot: @30001因为违反群规被踢了",
                                 "host removes: 20001 30001", "== Summary", "messages: 6",
                                 "offences: 4", "removals: 1", "广告: 4",
                                 "30001 in group 20001: 3 offences, 1 removal"])

    def test_replay_changes_the_store_and_dry_run_leaves_it_byte_for_byte(self):
        before = gbk_ini(self.STORE)
        self.write("群管.ini", before)
        self.write("day.log", self.LOG)
        status, out, err = self.run_tool("replay", "day.log", "--dry-run")
        self.assertEqual(status, 0, err)
        self.assertIn("removals: 1", out)
        self.assertEqual(self.read("群管.ini"), before)
        self.assertEqual(sorted(os.listdir(self.folder)), ["day.log", "群管.ini"])

        status, out, err = self.run_tool("replay", "day.log")
        self.assertEqual(status, 0, err)
        after = self.read("群管.ini").decode("gbk")
        self.assertIn("[20001]\r\n关键字=广告，", after)
        self.assertIn("30001警告记录=1", after)  # the warning in group 20002

    def test_bad_lines_are_reported_with_their_numbers_and_skipped(self):
        self.write("群管.ini", gbk_ini(ADMINS + "[20001]\n关键字=广告，\n"))
        log = b"".join([
            "20001\t30001\t广告\n".encode("utf-8"),
            "20001 30001 广告\n".encode("utf-8"),          # 2: blanks, not tabs
            "20001\t30001\t表情😀广告\n".encode("utf-8"),    # 3: sent as "表情?广告"
            "20001\t30001\t".encode("utf-8") + b"\xff\xfe\n",  # 4: not UTF-8
            "群\t30001\t广告\n".encode("utf-8"),            # 5: group is no number
            "20001\t30001\t广告\r\n".encode("utf-8"),
        ])
        self.write("day.log", log)
        status, out, err = self.run_tool("replay", "day.log", "--dry-run", "--json")
        self.assertEqual(status, 0, err)
        summary = json.loads(out)
        self.assertEqual(summary["messages"], 3)
        self.assertEqual(summary["offences"], 3)  # the third removes 30001
        self.assertEqual([s["line"] for s in summary["skipped"]], [2, 4, 5])
        for line in (2, 4, 5):
            self.assertIn("day.log:%d: skipped" % line, err)
        self.assertIn("not UTF-8", [s for s in summary["skipped"] if s["line"] == 4][0]["problem"])

    def test_characters_gbk_lacks_are_sent_as_question_marks_and_still_checked(self):
        # (text of the message, the offence it makes): the emoji stands where a host puts "?".
        cases = [
            ("代练😀", {"代练": 1}),
            ("好的😀", {}),
            ("代😀练", {}),            # "代?练" holds no keyword
            ("😀😀广告👍🏻", {"广告": 1}),
            ("加我 𠮷 代练", {"代练": 1}),  # a character outside GBK other than an emoji
        ]
        self.write("群管.ini", gbk_ini(ADMINS + "[20001]\n关键字=广告，代练，\n"))
        for text, rules in cases:
            with self.subTest(text=text):
                self.write("day.log", "20001\t30001\t%s\n20001\t30002\t你好\n" % text)
                status, out, err = self.run_tool("replay", "day.log", "--dry-run", "--json")
                self.assertEqual(status, 0, err)
                summary = json.loads(out)
                self.assertEqual((summary["messages"], summary["replaced"], summary["skipped"]),
                                 (2, 1, []))
                self.assertEqual(summary["keywords"], rules)
                self.assertEqual(err, "")
        # The terminal summary says how many messages had them; a log without has no such line.
        self.write("day.log", "20001\t30001\t代练😀\n20001\t30001\t好的😀\n20001\t30001\t好\n")
        status, out, err = self.run_tool("replay", "day.log", "--dry-run", "--verbose")
        self.assertInOrder(out, ['[20001] 30001: 代练?', "bot: @30001你发送了非法内容：代练",
                                 "[20001] 30001: 好的?", "== Summary", "messages: 3\n",
                                 'messages with characters GBK does not have (sent with "?" in '
                                 'their place): 2\n', "replies: 1"])
        self.write("day.log", "20001\t30001\t代练\n")
        status, out, err = self.run_tool("replay", "day.log", "--dry-run")
        self.assertNotIn("GBK does not have", out)


    def test_a_home_without_store_is_noted(self):
        os.mkdir(os.path.join(self.folder, "empty"))
        self.write("day.log", self.LOG)
        status, out, err = self.run_tool("replay", "day.log", "--home", "empty", "--json")
        self.assertEqual(status, 0, err)
        self.assertIn("there is no 群管.ini in empty", err)
        self.assertEqual(json.loads(out)["replies"], 1)  # the refusal of a non-administrator
        self.assertNotIn("群管.ini", os.listdir(os.path.join(self.folder, "empty")))  # nothing stored

    @unittest.skipIf(WINDOWS, "a terminal of its own is a Linux test")
    def test_a_long_log_shows_progress_on_a_terminal(self):
        import pty
        self.write("群管.ini", gbk_ini(ADMINS))
        self.write("long.log", "".join("20001\t%d\t你好\n" % (30000 + i) for i in range(1000)))
        master, terminal = pty.openpty()
        try:
            result = subprocess.run(tool() + ["replay", "long.log", "--dry-run", "--json"],
                                    cwd=self.folder, stdout=subprocess.PIPE, stderr=terminal,
                                    timeout=TIMEOUT)
            os.close(terminal)
            shown = b""
            while True:
                try:
                    chunk = os.read(master, 4096)
                except OSError:
                    break
                if not chunk:
                    break
                shown += chunk
        finally:
            os.close(master)
        self.assertEqual(result.returncode, 0)
        self.assertEqual(json.loads(result.stdout)["messages"], 1000)
        self.assertIn(b"replayed 200 of 1000 messages", shown)
        self.assertIn(b"replayed 1000 of 1000 messages", shown)


def timed_log(messages, start_minute=0):
    """A chat log with a time in front of each (seconds after 08:00:00, group, member, text)."""
    lines = []
    for seconds, group, member, text in messages:
        seconds += start_minute * 60
        lines.append("2026-12-01 %02d:%02d:%02d\t%s\t%s\t%s\n" % (
            8 + seconds // 3600, seconds // 60 % 60, seconds % 60, group, member, text))
    return "".join(lines)


class ReplayTimeTest(ToolCase):
    """The module sees a replayed message at the time the log gives it; without times, no flood
    or repeat is made up."""

    def replay_json(self, store, log):
        self.write("群管.ini", gbk_ini(ADMINS + store))
        self.write("day.log", log)
        status, out, err = self.run_tool("replay", "day.log", "--dry-run", "--json")
        self.assertEqual(status, 0, err)
        return json.loads(out), err

    def test_timed_logs_are_checked_at_their_times(self):
        # (store, messages as (seconds, group, member, text), offences per rule)
        cases = [
            # Six messages two seconds apart against 3 in 10 seconds: one burst, one offence.
            ("[20001]\n刷屏限制=3/10\n",
             [(2 * i, 20001, 30001, "第%d条" % i) for i in range(6)], {"刷屏": 1}),
            # The same six a minute apart: no flood.
            ("[20001]\n刷屏限制=3/10\n",
             [(60 * i, 20001, 30001, "第%d条" % i) for i in range(6)], {}),
            # Three within 10 seconds from two members: each has only their own.
            ("[20001]\n刷屏限制=3/10\n",
             [(0, 20001, 30001, "a"), (1, 20001, 30002, "b"), (2, 20001, 30001, "c"),
              (3, 20001, 30002, "d")], {}),
            # The longest window: two messages within the hour.
            ("[20001]\n刷屏限制=2/3600\n",
             [(0, 20001, 30001, "a"), (3599, 20001, 30001, "b")], {"刷屏": 1}),
            ("[20001]\n刷屏限制=2/3600\n",
             [(0, 20001, 30001, "a"), (3600, 20001, 30001, "b")], {}),
            # A repeat counts within ten minutes, not across them.
            ("[20001]\n复读限制=2\n",
             [(0, 20001, 30001, "早"), (60, 20001, 30001, "早")], {"复读": 1}),
            ("[20001]\n复读限制=2\n",
             [(0, 20001, 30001, "早"), (660, 20001, 30001, "早")], {}),
        ]
        for store, messages, rules in cases:
            with self.subTest(store=store, messages=messages):
                summary, err = self.replay_json(store, timed_log(messages))
                self.assertEqual(summary["keywords"], rules)
                self.assertEqual(summary["skipped"], [])
                self.assertNotIn("note:", err)

    def test_a_log_without_times_makes_up_no_flood_and_says_so(self):
        store = ADMINS + "[20001]\n刷屏限制=3/10\n"
        self.write("群管.ini", gbk_ini(store))
        self.write("day.log", "".join("20001\t30001\t第%d条\n" % i for i in range(6)))
        status, out, err = self.run_tool("replay", "day.log", "--dry-run")
        self.assertEqual(status, 0, err)
        self.assertInOrder(out, ["flood (刷屏限制) and repeat (复读限制) checks are off",
                                 "== Summary", "offences: 0"])
        self.assertNotIn("刷屏:", out)
        status, out, err = self.run_tool("replay", "day.log", "--dry-run", "--json")
        self.assertEqual(json.loads(out)["offences"], 0)
        self.assertIn("checks are off", err)
        # The same log where no group has either limit: nothing to say.
        self.write("群管.ini", gbk_ini(ADMINS))
        status, out, err = self.run_tool("replay", "day.log", "--dry-run")
        self.assertNotIn("checks are off", out + err)

    def test_keyword_offences_count_with_or_without_times(self):
        store = "[20001]\n关键字=广告，\n刷屏限制=2/10\n"
        messages = [(i, 20001, 30001, "广告%d" % i) for i in range(2)]
        untimed = "".join("%s\t%s\t%s\n" % m[1:] for m in messages)
        for log in (timed_log(messages), untimed):
            with self.subTest(log=log):
                summary, _ = self.replay_json(store, log)
                self.assertEqual(summary["keywords"], {"广告": 2})

    def test_lines_of_the_other_form_and_unreal_times_are_skipped(self):
        # (log, the lines skipped, messages sent)
        cases = [
            (timed_log([(0, 20001, 30001, "a")]) + "20001\t30001\tb\n", [2], 1),
            ("20001\t30001\tb\n" + timed_log([(0, 20001, 30001, "a")]), [2], 1),
            ("2026-02-29 08:00:00\t20001\t30001\ta\n", [1], 0),
            ("2026-12-01 24:00:00\t20001\t30001\ta\n", [1], 0),
            ("2026-12-01 8:00:00\t20001\t30001\ta\n", [1], 0),
            ("2028-02-29 08:00:00\t20001\t30001\ta\n", [], 1),
        ]
        for log, skipped, sent in cases:
            with self.subTest(log=log):
                summary, _ = self.replay_json("", log)
                self.assertEqual([s["line"] for s in summary["skipped"]], skipped)
                self.assertEqual(summary["messages"], sent)


class ChatTest(ToolCase):
    def test_chat_reads_a_piped_script(self):
        self.write("群管.ini", gbk_ini(ADMINS))
        script = "\n".join([
            "#关键字+刷单",          # as the default sender 10001, an administrator
            "/as 30001",
            "兼职刷单",
            "/group 20002",
            "兼职刷单",               # group 20002 has no keywords
            "/as abc",
            "表情😀",
            "/group 20001",
            "刷单",
            "",
        ]).encode("utf-8")
        status, out, err = self.run_tool("chat", stdin=script)
        self.assertEqual(status, 0, err)
        self.assertInOrder(out, [
            "[20001] 10001: #关键字+刷单", "bot: 尊敬的管理员@10001，非法关键字已经添加成功了",
            "[20001] 30001: 兼职刷单", "bot: @30001你发送了非法内容：刷单已经被警告了1次",
            "[20002] 30001: 兼职刷单\n", "[20002] 30001: 表情?\n",
            "[20001] 30001: 刷单", "bot: @30001你发送了非法内容：刷单已经被警告了2次",
        ])
        self.assertIn("line 6: /as takes a QQ number", err)
        self.assertIn('line 7: sent with "?"', err)
        self.assertIn("关键字=刷单，", self.read("群管.ini").decode("gbk"))


    def test_chat_runs_the_administrators_commands(self):
        self.write("群管.ini", gbk_ini(ADMINS + "[20001]\n关键字=刷单，\n30001警告记录=2\n"))
        script = "\n".join([
            "设置#警告上限#5#",
            "查看设置#",
            "查看关键字#",
            "撤销警告#30001#",
            "/as 30001",
            "设置#警告上限#1#",      # not an administrator: no command reply
            "",
        ]).encode("utf-8")
        status, out, err = self.run_tool("chat", stdin=script)
        self.assertEqual(status, 0, err)
        self.assertInOrder(out, [
            "bot: 已设置本群警告上限=5",
            "bot: 本群设置：匹配方式=精确（默认）；例外词=无（默认）；警告上限=5（本群）；",
            "bot: 本群关键字（共1个）：刷单，",
            "bot: 已撤销成员30001的一次警告，现在有1次警告",
            "[20001] 30001: 设置#警告上限#1#\n",
        ])
        store = self.read("群管.ini").decode("gbk")
        self.assertIn("警告上限=5", store)
        self.assertIn("30001警告记录=1", store)


class WriteBackTest(ToolCase):
    """A 群管.ini edited by hand while the tool runs: the edit is never lost."""

    def test_an_edit_made_while_chat_runs_is_kept(self):
        self.write("群管.ini", gbk_ini(ADMINS))
        chat = subprocess.Popen(tool() + ["chat"], cwd=self.folder, stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            chat.stdin.write("#关键字+刷单\n".encode("utf-8"))
            chat.stdin.flush()
            seen = b""
            while "添加成功".encode("utf-8") not in seen:  # the module has written the store
                line = chat.stdout.readline()
                self.assertTrue(line, "chat ended early: " + seen.decode("utf-8", "replace"))
                seen += line
            edited = self.read("群管.ini") + gbk_ini("[20009]\n关键字=手改，\n")
            self.write("群管.ini", edited)
            out, err = chat.communicate("#关键字+代练\n".encode("utf-8"), timeout=TIMEOUT)
        finally:
            if chat.poll() is None:
                chat.kill()
        err = err.decode("utf-8", "replace")
        self.assertEqual(chat.returncode, 0, err)
        home = self.read("群管.ini")
        if KIND == "linux":
            # The module works on the home's file itself and reads the edit before it writes.
            self.assertIn("[20009]\r\n关键字=手改，", home.decode("gbk"))
            self.assertIn("关键字=刷单，代练，", home.decode("gbk"))
            self.assertNotIn("qunguan-host-1", " ".join(os.listdir(self.folder)))
        else:
            # The module worked on a copy: the edited file stays as edited, and the copy's
            # result is kept beside it under the name the tool prints.
            self.assertEqual(home, edited)
            kept = "群管.qunguan-host-1.ini"
            self.assertIn(kept, err)
            self.assertIn("changed while the module ran", err)
            result = self.read(kept).decode("gbk")
            self.assertIn("关键字=刷单，代练，", result)
            self.assertNotIn("20009", result)

    def test_an_unchanged_file_gets_the_result_and_no_file_beside(self):
        self.write("群管.ini", gbk_ini(ADMINS))
        status, out, err = self.run_tool("chat", stdin="#关键字+刷单\n".encode("utf-8"))
        self.assertEqual(status, 0, err)
        self.assertIn("关键字=刷单，", self.read("群管.ini").decode("gbk"))
        # No result kept beside it, no temporary file left (the module's own record folder and
        # hidden lock file may lie there).
        self.assertEqual([n for n in os.listdir(self.folder)
                          if "qunguan-host" in n or n.endswith(".tmp")], [])


class CheckBeforeStartTest(ToolCase):
    """demo, chat and replay say what check finds in the home's 群管.ini before they start."""

    def test_a_file_saved_as_utf8_is_named_before_each_command(self):
        self.write("day.log", "20001\t30001\t你好\n")
        commands = [("demo",), ("chat",), ("replay", "day.log", "--json"),
                    ("replay", "day.log", "--dry-run")]
        for command in commands:
            with self.subTest(command=command):
                self.write("群管.ini", (ADMINS + "[20001]\n关键字=广告，\n").encode("utf-8"))
                status, out, err = self.run_tool(*command, stdin=b"")
                self.assertEqual(status, 0, err)
                self.assertIn("1 problem, as qunguan-host check finds", err)
                self.assertIn("saved as UTF-8", err)
                if command[-1] == "--json":
                    json.loads(out)  # the note stays out of the output
                # A clean file gives no note.
                self.write("群管.ini", gbk_ini(ADMINS))
                status, out, err = self.run_tool(*command, stdin=b"")
                self.assertEqual(status, 0, err)
                self.assertNotIn("check finds", err)

    def test_many_problems_show_the_first_few(self):
        text = ADMINS + "".join("[20001]\n" for _ in range(5)) + \
            "".join("[2000%d]\n关键字=a，a，\n白名单=x，\n" % g for g in range(2, 9))
        self.write("群管.ini", gbk_ini(text))
        status, out, err = self.run_tool("chat", stdin=b"")
        self.assertEqual(status, 0, err)
        self.assertIn("problems, as qunguan-host check finds", err)
        self.assertIn("more: qunguan-host check lists them all", err)
        self.assertEqual(err.count("  fix: "), 10)


def finding_keys(findings):
    return [(f["line"], f["section"], f["key"]) for f in findings]


class CheckTest(ToolCase):
    def check(self, data, *extra):
        self.write("群管.ini", data)
        status, out, err = self.run_tool("check", "--json", *extra)
        return status, (json.loads(out)["findings"] if out else None), err

    def test_a_clean_file_has_no_findings(self):
        with open(os.path.join(SOURCE, "examples", "群管.ini"), encoding="utf-8") as f:
            example = f.read()
        cases = [example, example + "[20001]\n关键字=广告，代练，\n白名单=30004，\n30001警告记录=1\n"
                 "30002警告记录=\n"]
        for text in cases:
            status, findings, err = self.check(gbk_ini(text))
            self.assertEqual((status, findings), (0, []), text)
        status, out, err = self.run_tool("check")
        self.assertEqual(out, "./群管.ini: no problems found\n" if KIND == "linux" else
                         ".\\群管.ini: no problems found\n")

    def test_each_problem_is_found_with_section_key_and_fix(self):
        text = "\n".join([
            "[群管]",                                       # 1
            "管理员=１０００１，张三，10003(老板)，",         # 2
            "超级管理员=90009，",                            # 3
            "[20001]",                                      # 4
            "关键字=广告，，代练 ，刷单,兼职，广告，代",       # 5
            "白名单=30004，abc， 30005，",                    # 6
            "30001警告记录=2",                               # 7
            "30002警告记录=x",                               # 8
            "[20002]",                                      # 9
            "关键字=" + "长" * 5200 + "，",                  # 10: 10402 bytes
            "",
        ])
        status, findings, err = self.check(gbk_ini(text))
        self.assertEqual(status, 1, err)
        expected = [
            (2, "群管", "管理员", "full-width digits"),
            (2, "群管", "管理员", '"张三" is not a number'),
            (2, "群管", "管理员", "reads it as 10003"),
            (5, "20001", "关键字", "entry 2 is empty"),
            (5, "20001", "关键字", '"代练 " has blanks'),
            (5, "20001", "关键字", '"刷单,兼职" holds an ASCII comma'),
            (5, "20001", "关键字", '"广告" is listed twice'),
            (5, "20001", "关键字", 'the last entry "代" has no "，"'),
            (6, "20001", "白名单", '"abc" is not a QQ number'),
            (6, "20001", "白名单", '" 30005" has blanks'),
            (8, "20001", "30002警告记录", '"x" is not a number'),
            (10, "20002", "关键字", "read limit"),
        ]
        self.assertEqual(finding_keys(findings), [e[:3] for e in expected])
        for finding, want in zip(findings, expected):
            self.assertIn(want[3], finding["problem"])
            self.assertTrue(finding["fix"], finding)

    def test_whole_file_problems(self):
        utf8 = (ADMINS + "[20001]\n关键字=广告，\n").encode("utf-8")
        cases = [
            ("saved as UTF-8", utf8, [(0, "", ""), ], "saved as UTF-8"),
            ("a byte-order mark", b"\xef\xbb\xbf" + gbk_ini(ADMINS), [(0, "", "")], "byte-order mark"),
            ("no [群管]", gbk_ini("[20001]\n关键字=广告，\n"), [(0, "群管", "")], "no [群管] section"),
            ("both lists empty", gbk_ini("[群管]\n管理员=\n超级管理员= \n"), [(0, "群管", "")],
             "both administrator lists are empty"),
        ]
        # The module treats a value of 10238 bytes or more as possibly cut by its read limit.
        for size, findings in ((10237, []), (10238, [(5, "20001", "关键字")])):
            data = gbk_ini(ADMINS + "[20001]\n关键字=" + "x" * (size - 2) + "，\n")
            cases.append(("a list of %d bytes" % size, data, findings, "read limit"))
        for name, data, keys, problem in cases:
            with self.subTest(name):
                status, findings, err = self.check(data)
                self.assertEqual(status, 1 if keys else 0, err)
                self.assertEqual(finding_keys(findings), keys)
                if keys:
                    self.assertIn(problem, findings[0]["problem"])

    def test_settings_are_checked_by_the_module_s_rules(self):
        # A setting the module reads, bad in [群管] and in a group's section, good in another.
        text = ADMINS + "警告上限=abc\n[20001]\n警告上限=0\n[20002]\n警告上限=3\n"
        status, findings, err = self.check(gbk_ini(text))
        self.assertEqual(status, 1, err)
        self.assertEqual(finding_keys(findings), [(4, "群管", "警告上限"), (6, "20001", "警告上限")])
        self.assertIn('"abc" is not valid', findings[0]["problem"])
        self.assertIn("the group gets the default in [群管]", findings[1]["problem"])

    def test_repeats_are_counted_not_listed(self):
        # 20,000 repeated blocks, each listing a keyword twice: a few findings of each kind and
        # a count of the rest, whatever the size of the file.
        block = "[20001]\n关键字=广告，广告，\n白名单=abc，\n"
        status, findings, err = self.check(gbk_ini(ADMINS + block * 20000))
        self.assertEqual(status, 1, err)
        problems = [f["problem"] for f in findings]
        self.assertEqual(len(findings), 1 + 1 + 3 + 1, problems)
        self.assertIn('"广告" is listed twice', problems[0])
        self.assertIn('"abc" is not a QQ number', problems[1])
        self.assertIn("only its first appearance is read", problems[2])
        self.assertIn("and 19996 more later appearances of the section", problems[5])
        self.assertEqual(findings[5]["line"], 4 + 3 * 4)  # the first heading not listed

    def test_live_state_is_information_apart_from_problems(self):
        # (file, exit status, problems, live state): counts and offence times are the module's
        # own state, listed apart; only a fault of the configuration makes the status 1.
        at_two = "[20001]\n30001警告记录=2\n"
        cases = [
            (ADMINS + at_two, 0, [], [(5, "20001", "30001警告记录")]),
            (ADMINS + at_two + "30002警告记录=x\n", 1, [(6, "20001", "30002警告记录")],
             [(5, "20001", "30001警告记录")]),
            (ADMINS + at_two + "关键字=广告\n", 1, [(6, "20001", "关键字")],
             [(5, "20001", "30001警告记录")]),
            (ADMINS + "[20001]\n警告上限=5\n30001警告记录=3\n", 0, [], []),
            (ADMINS + "警告有效天数=30\n[20001]\n30001警告记录=1\n"
             "30001警告时间=2026-12-12 20:00:00，\n", 0, [], [(7, "20001", "30001警告时间")]),
        ]
        for text, status_wanted, problems, state in cases:
            with self.subTest(text=text):
                self.write("群管.ini", gbk_ini(text))
                status, out, err = self.run_tool("check", "--json")
                self.assertEqual(status, status_wanted, out)
                result = json.loads(out)
                self.assertEqual(finding_keys(result["findings"]), problems)
                self.assertEqual(finding_keys(result["state"]), state)
        self.assertIn("oldest lapses at 2027-01-11 20:00:00", result["state"][0]["problem"])

        # The live state does not stop chat or replay with a note.
        self.write("群管.ini", gbk_ini(ADMINS + at_two))
        status, out, err = self.run_tool("chat", stdin=b"")
        self.assertEqual((status, err), (0, ""))

    def test_a_count_that_removes_an_administrator_is_named(self):
        # Administrators of [群管] administer every group; their counts go up as anyone's.
        text = ADMINS + "[20001]\n10001警告记录=2\n90009警告记录=2\n30001警告记录=2\n" \
            "[20002]\n警告上限=5\n10002警告记录=4\n10001警告记录=3\n"
        self.write("群管.ini", gbk_ini(text))
        status, out, err = self.run_tool("check", "--json")
        self.assertEqual(status, 0, out)
        state = json.loads(out)["state"]
        self.assertEqual(finding_keys(state), [(5, "20001", "10001警告记录"),
                                               (6, "20001", "90009警告记录"),
                                               (7, "20001", "30001警告记录"),
                                               (10, "20002", "10002警告记录")])
        self.assertIn("the next offence removes this member, an administrator (in 管理员)",
                      state[0]["problem"])
        self.assertIn("an administrator (in 超级管理员)", state[1]["problem"])
        self.assertNotIn("administrator", state[2]["problem"])
        self.assertIn("the member's next offence removes them", state[2]["problem"])
        self.assertIn("an administrator (in 管理员)", state[3]["problem"])
        # An administrator only through a list that is not [群管]'s first is none.
        self.write("群管.ini", gbk_ini(ADMINS + "[群管]\n管理员=30001，\n[20001]\n30001警告记录=2\n"))
        status, out, err = self.run_tool("check", "--json")
        self.assertNotIn("administrator", json.loads(out)["state"][0]["problem"])

    def test_text_output_and_exit_status_for_an_unreadable_file(self):
        self.write("mine.ini", gbk_ini(ADMINS + "[20001]\n30001警告记录=3\n30002警告记录=x\n"))
        status, out, err = self.run_tool("check", "mine.ini")
        self.assertEqual(status, 1)
        self.assertEqual(out.splitlines(), [
            "mine.ini: 1 problem",
            'line 6 [20001] 30002警告记录: the warning count "x" is not a number: the module reads it as 0',
            "  fix: write the count in digits 0-9, or leave it empty",
            "live state (the module's own counts and times; information, not problems):",
            "line 5 [20001] 30001警告记录: the warning count stands at 3: the member's next offence removes them",
            "  to change it: lower it or leave it empty (an administrator can send 清空警告#30001#)"])
        self.write("mine.ini", gbk_ini(ADMINS + "[20001]\n30001警告记录=3\n"))
        status, out, err = self.run_tool("check", "mine.ini")
        self.assertEqual(status, 0)
        self.assertEqual(out.splitlines()[:2], [
            "mine.ini: no problems found",
            "live state (the module's own counts and times; information, not problems):"])
        status, out, err = self.run_tool("check", "missing.ini")
        self.assertEqual((status, out), (2, ""))
        self.assertIn("cannot read missing.ini", err)


class InitTest(ToolCase):
    def test_init_writes_a_starter_that_check_accepts_and_never_replaces_a_file(self):
        status, out, err = self.run_tool("init")
        self.assertEqual(status, 0, err)
        self.assertIn("群管.ini", out)
        data = self.read("群管.ini")
        text = data.decode("gbk")  # GBK throughout, as the module reads it
        self.assertNotIn("\n", text.replace("\r\n", ""))  # CR LF line ends
        self.assertIn("\r\n[群管]\r\n管理员=10001，\r\n", text)
        self.assertIn("iconv -f UTF-8 -t GBK", text)
        self.assertRaises(UnicodeDecodeError, data.decode, "utf-8")  # not saved as UTF-8
        status, out, err = self.run_tool("check", "--json")
        self.assertEqual((status, json.loads(out)["findings"], json.loads(out)["state"]),
                         (0, [], []), out)
        # The module reads it: 10001 administers, the example keyword hits.
        status, out, err = self.run_tool("chat", "--as", "30001",
                                         stdin="代练\n/as 10001\n查看关键字#\n".encode())
        self.assertEqual((status, err), (0, ""))
        self.assertInOrder(out, ["你发送了非法内容：代练", "广告，代练，"])

        # An existing file, the starter or any other, stays as it is.
        for existing in (self.read("群管.ini"), gbk_ini(ADMINS)):
            with self.subTest(existing=existing[:20]):
                self.write("群管.ini", existing)
                status, out, err = self.run_tool("init")
                self.assertEqual((status, out), (1, ""))
                self.assertIn("already exists; init does not replace it", err)
                self.assertEqual(self.read("群管.ini"), existing)

    def test_init_writes_into_the_home_folder(self):
        os.mkdir(os.path.join(self.folder, "机器人"))
        status, out, err = self.run_tool("init", "--home", "机器人")
        self.assertEqual(status, 0, err)
        self.assertTrue(os.path.isfile(os.path.join(self.folder, "机器人", "群管.ini")))
        self.assertFalse(os.path.exists(os.path.join(self.folder, "群管.ini")))
        status, out, err = self.run_tool("init", "--home", "nowhere")
        self.assertEqual((status, out), (2, ""))
        self.assertIn("no such folder: nowhere", err)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
