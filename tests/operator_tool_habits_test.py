#!/usr/bin/env python3
"""qunguan-host as a command-line tool: the answers it gives to mistyped and unusual input.

  operator_tool_habits_test.py linux BUILD     build/linux/qunguan-host
  operator_tool_habits_test.py win32 BUILD     build/win32/qunguan-host.exe under Wine

Shares the fixture of operator_tool_test.py: a fresh temporary folder per test.
"""
import html as html_module
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from operator_tool_test import ADMINS, KIND, TIMEOUT, ToolCase, gbk_ini, tool  # noqa: E402


class HabitCase(ToolCase):
    def run_in(self, language, *args, stdin=None):
        """The tool with the operator's locale (LANG) set to `language`."""
        env = dict(os.environ)
        for name in ("LC_ALL", "LC_MESSAGES", "QUNGUAN_HOST_LANGUAGE"):
            env.pop(name, None)
        env["LANG"] = language
        if KIND == "win32":  # Wine's own locale is Chinese: say outright which one is meant
            env["QUNGUAN_HOST_LANGUAGE"] = "zh" if language.startswith("zh") else "en"
        result = subprocess.run(tool() + list(args), cwd=self.folder, input=stdin, env=env,
                                capture_output=True, timeout=TIMEOUT)
        return (result.returncode, result.stdout.decode("utf-8"),
                result.stderr.decode("utf-8", "replace"))


class CheckPathTest(HabitCase):
    def test_a_path_that_is_no_readable_file_is_a_clear_error(self):
        os.mkdir(os.path.join(self.folder, "folder"))
        os.mkdir(os.path.join(self.folder, "home"))
        os.mkdir(os.path.join(self.folder, "home", "群管.ini"))
        os.mkfifo(os.path.join(self.folder, "pipe"))
        cases = [
            (["check", "folder"], "cannot read folder: it is a folder"),
            (["check", "--home", "home"], "it is a folder"),
            (["check", "missing.ini"], "cannot read missing.ini: there is no such file"),
            (["check", "pipe"], "cannot read pipe: no permission, or not a plain file"),
            (["replay", "folder"], "cannot read folder: it is a folder"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                status, out, err = self.run_in("C.UTF-8", *args)
                self.assertEqual(status, 2 if args[0] == "check" else 1, err)
                self.assertEqual(out, "")
                self.assertIn(message, err)
                self.assertEqual(len(err.splitlines()), 1, err)


class CheckAgreesWithModuleTest(HabitCase):
    def check(self, text):
        self.write("群管.ini", gbk_ini(text))
        status, out, err = self.run_in("C.UTF-8", "check", "--json")
        return status, json.loads(out)["findings"] if out else None, err

    def test_administrator_lists_read_as_the_module_reads_them(self):
        # Every one of these makes 10002 an administrator for the module, as chat shows.
        for admins in ("10001，10002，", "10001,10002", "10001 10002", "10001；10002、",
                       "10001, 10002"):
            with self.subTest(admins=admins):
                status, findings, err = self.check("[群管]\n管理员=%s\n" % admins)
                self.assertEqual((status, findings), (0, []), err)
                status, out, err = self.run_in("C.UTF-8", "chat", "--as", "10002",
                                               stdin="#关键字+广告\n".encode())
                self.assertIn("非法关键字已经添加成功了", out)
        for admins, problem in (("１０００２，", "full-width digits"),
                                ("张三，", "is not a number"),
                                ("10002(老板)，", "reads it as 10002")):
            with self.subTest(admins=admins):
                status, findings, err = self.check("[群管]\n管理员=%s\n" % admins)
                self.assertEqual(status, 1, err)
                self.assertIn(problem, findings[0]["problem"])

    def test_an_invalid_group_value_falls_back_as_the_module_does(self):
        cases = [
            # 匹配方式: the group's value stands and means exact matching.
            ("[群管]\n管理员=10001，\n匹配方式=宽松\n[20001]\n匹配方式=模糊\n",
             "the default in [群管] does not apply"),
            # 警告上限: taken as absent, so [群管]'s value applies.
            ("[群管]\n管理员=10001，\n警告上限=5\n[20001]\n警告上限=20\n",
             "the group gets the default in [群管]"),
        ]
        for text, effect in cases:
            with self.subTest(effect=effect):
                status, findings, err = self.check(text)
                self.assertEqual(status, 1, err)
                self.assertEqual(len(findings), 1, findings)
                self.assertIn(effect, findings[0]["problem"])

        # What the module does: "代★☆练" is a hit for loose matching only.
        self.write("day.log", "20001\t30001\t代★☆练\n")
        for group_mode, offences in (("匹配方式=模糊\n", 0), ("", 1), ("匹配方式=宽松\n", 1)):
            with self.subTest(group_mode=group_mode):
                self.write("群管.ini", gbk_ini("[群管]\n管理员=10001，\n匹配方式=宽松\n[20001]\n"
                                              "关键字=代练，\n" + group_mode))
                status, out, err = self.run_in("C.UTF-8", "replay", "day.log", "--dry-run",
                                               "--json")
                self.assertEqual(json.loads(out)["offences"], offences, err)


# Two link warnings and a removal for 30001, a repeat warning for 30002, a keyword warning for
# 30003: every kind is counted and named by its rule. The repeat needs the messages' times.
OFFENCE_STORE = ADMINS + "[20001]\n关键字=广告，\n禁止链接=1\n复读限制=2\n"
OFFENCE_LOG = "\n".join([
    "2026-12-01 08:00:00\t20001\t30001\t看 http://evil.example.com",
    "2026-12-01 08:00:10\t20001\t30001\twww.evil.example.com 更好",
    "2026-12-01 08:00:20\t20001\t30001\thttps://evil.example.com/x",
    "2026-12-01 08:00:30\t20001\t30002\t你好",
    "2026-12-01 08:00:40\t20001\t30002\t你好",
    "2026-12-01 08:00:50\t20001\t30003\t打广告",
    "",
])


class ReplayCountTest(HabitCase):
    def test_every_offence_kind_is_counted_and_named_by_its_rule(self):
        self.write("群管.ini", gbk_ini(OFFENCE_STORE))
        self.write("day.log", OFFENCE_LOG)
        status, out, err = self.run_in("C.UTF-8", "replay", "day.log", "--dry-run", "--json")
        self.assertEqual(status, 0, err)
        summary = json.loads(out)
        self.assertEqual((summary["offences"], summary["warnings"], summary["removal_replies"],
                          summary["removals"]), (5, 4, 1, 1))
        self.assertEqual(summary["keywords"], {"链接": 3, "复读": 1, "广告": 1})
        self.assertEqual([(m["member"], m["offences"], m["removals"]) for m in summary["members"]],
                         [("30001", 3, 1), ("30002", 1, 0), ("30003", 1, 0)])

    def test_a_removal_with_the_record_off_is_counted_with_an_unknown_rule(self):
        self.write("群管.ini", gbk_ini(OFFENCE_STORE.replace("[群管]\n", "[群管]\n记录日志=0\n")))
        self.write("day.log", OFFENCE_LOG)
        status, out, err = self.run_in("C.UTF-8", "replay", "day.log", "--dry-run", "--json")
        self.assertEqual(status, 0, err)
        self.assertEqual(json.loads(out)["keywords"],
                         {"链接": 2, "复读": 1, "广告": 1, "(rule not known: 记录日志=0)": 1})

    def test_rules_are_listed_most_broken_first_and_the_rest_counted(self):
        keywords = ["词%02d" % i for i in range(25)]
        self.write("群管.ini", gbk_ini(ADMINS + "[20001]\n关键字=" + "".join(k + "，" for k in keywords)
                                      + "\n警告上限=10\n"))
        lines = ["20001\t%d\t%s" % (31000 + i, k) for i, k in enumerate(keywords)]
        lines += ["20001\t39999\t词24"] * 3
        self.write("day.log", "\n".join(lines) + "\n")
        status, out, err = self.run_in("C.UTF-8", "replay", "day.log", "--dry-run")
        self.assertEqual(status, 0, err)
        rules = out[out.index("offences per rule:"):out.index("hits per member")].splitlines()[1:]
        self.assertEqual(rules[0], "  词24: 4")
        self.assertEqual(rules[1], "  词00: 1")
        self.assertEqual(len(rules), 21)
        self.assertEqual(rules[-1], "  ... and 5 more rules")

    def test_a_log_without_times_counts_no_flood_and_says_why(self):
        self.write("群管.ini", gbk_ini(ADMINS + "[20001]\n刷屏限制=3/10\n"))
        self.write("day.log", "".join("20001\t30001\t第%d条\n" % i for i in range(6)))
        for language, note, summary in (
                ("C.UTF-8", "day.log has no times, so flood (刷屏限制)", "== Summary"),
                ("zh_CN.UTF-8", "day.log 没有时间，这次重放不查刷屏", "== 汇总")):
            with self.subTest(language=language):
                status, out, err = self.run_in(language, "replay", "day.log", "--dry-run")
                self.assertEqual(status, 0, err)
                self.assertInOrder(out, [note, summary])
                self.assertNotIn("刷屏:", out)
                self.assertNotIn("刷屏：", out)

    def test_members_are_listed_by_count_the_rest_counted_and_the_summary_last(self):
        self.write("群管.ini", gbk_ini(ADMINS + "[20001]\n关键字=广告，\n警告上限=10\n"))
        lines = ["20001\t%d\t广告" % (31000 + i) for i in range(25)]
        lines += ["20001\t39999\t广告"] * 4
        self.write("day.log", "\n".join(lines) + "\n")
        status, out, err = self.run_in("C.UTF-8", "replay", "day.log", "--dry-run")
        self.assertEqual(status, 0, err)
        self.assertNotIn("bot:", out)  # no echo without --verbose
        self.assertTrue(out.startswith("(dry run"), out)
        members = out[out.index("hits per member"):].splitlines()[1:]
        self.assertEqual(members[0], "  39999 in group 20001: 4 offences, 0 removals")
        self.assertEqual(len(members), 21)
        self.assertEqual(members[-1], "  ... and 6 more members")
        status, out, err = self.run_in("C.UTF-8", "replay", "day.log", "--dry-run", "--verbose")
        self.assertLess(out.index("bot: @39999"), out.index("== Summary"))


class ArgumentTest(HabitCase):
    def test_help_goes_to_standard_output_with_status_0(self):
        for args in (["--help"], ["-h"], ["replay", "--help"], ["log", "--help"]):
            with self.subTest(args=args):
                status, out, err = self.run_in("C.UTF-8", *args)
                self.assertEqual((status, err), (0, ""))
                self.assertTrue(out.startswith("usage: qunguan-host"), out)
                self.assertIn("report [--group N] [--since YYYY-MM-DD] [--html FILE]", out)
                self.assertIn("  init ", out)

    def test_a_wrong_argument_is_named_in_one_line(self):
        cases = [
            ([], "no command given"),
            (["foo"], 'unknown command "foo"'),
            (["replay", "x", "--dryrun"], "replay has no option --dryrun"),
            (["replay"], "replay needs the chat log's file name"),
            (["check", "a.ini", "b.ini"], 'check takes no argument "b.ini"'),
            (["chat", "--group", "abc"], '--group takes a group number (digits 0-9), not "abc"'),
            (["chat", "--as", "１２３"], '--as takes a QQ number (digits 0-9), not "１２３"'),
            (["chat", "--group"], "--group needs a value"),
            (["log", "--since", "yesterday"], '--since takes a date as YYYY-MM-DD, not "yesterday"'),
            (["log", "--group", "abc"], '--group takes a group number (digits 0-9), not "abc"'),
            (["report", "--group", "２０００１"],
             '--group takes a group number (digits 0-9), not "２０００１"'),
            (["log", "--member", "abc"], '--member takes a QQ number (digits 0-9), not "abc"'),
            (["init", "x"], 'init takes no argument "x"'),
            (["init", "--json"], "init has no option --json"),
            (["report", "--html"], "--html needs a value"),
            (["report", "--json"], "report has no option --json"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                status, out, err = self.run_in("C.UTF-8", *args)
                self.assertEqual((status, out), (2, ""))
                self.assertEqual(err, "qunguan-host: %s (for usage see qunguan-host --help)\n" % message)

    def test_messages_follow_the_locale(self):
        for language, usage, error in [
                ("zh_CN.UTF-8", "用法：qunguan-host", "qunguan-host：没有“foo”这个命令"),
                ("en_US.UTF-8", "usage: qunguan-host", 'unknown command "foo"'),
                ("C.UTF-8", "usage: qunguan-host", 'unknown command "foo"')]:
            with self.subTest(language=language):
                self.assertTrue(self.run_in(language, "--help")[1].startswith(usage))
                self.assertIn(error, self.run_in(language, "foo")[2])

    def test_the_tool_s_own_findings_and_reports_follow_the_locale(self):
        self.write("群管.ini", gbk_ini("[群管]\n管理员=１０００１，\n[20001]\n30001警告记录=2\n"))
        self.write("day.log", "20001\t30001\t你好\n")
        os.mkdir(os.path.join(self.folder, "群管日志"))
        # (arguments, the English and the Chinese of what it prints, on standard output or error)
        cases = [
            (["check"], "line 2 [群管] 管理员: entry", "第 2 行 [群管] 管理员：条目", 1),
            (["check"], "  fix: write it with the digits 0-9: 10001，",
             "  改法：改用半角数字 0-9：10001，", 1),
            (["check"], "the warning count stands at 2", "警告次数已是 2", 1),
            (["check"], "live state (the module's own counts and times; information, not problems)",
             "当前状态（插件自己记的次数和时间；仅供参考，不是问题）", 1),
            (["check"], "  to change it: lower it", "  要改时：改小或留空", 1),
            # Before a replay only the problem is named, not the count.
            (["replay", "day.log", "--dry-run"], "1 problem, as qunguan-host check finds",
             "1 个问题，qunguan-host check 的结果如下", 2),
            (["replay", "day.log", "--home", "nowhere"], "qunguan-host: no such folder: nowhere",
             "qunguan-host：没有这个文件夹：nowhere", 2),
            (["report"], "month files read: 0\nlines: 0\noffences: 0",
             "读取的月份文件：0\n行数：0\n违规：0", 1),
            (["report"], "offences per rule:\n  (none)", "各规则的违规：\n  （无）", 1),
            (["demo"], "== The demo chat\n", "== 演示聊天\n", 1),
            (["demo"], "  bot: @30001你发送了非法内容", "  机器人：@30001你发送了非法内容", 1),
            (["demo"], "  host removes: 20001 30001", "  机器人踢出：20001 30001", 1),
        ]
        for args, english, chinese, stream in cases:
            for language, expected in (("C.UTF-8", english), ("zh_CN.UTF-8", chinese)):
                with self.subTest(args=args, language=language):
                    shown = self.run_in(language, *args)[stream]
                    self.assertIn(expected, shown)

    def test_describe_names_each_command(self):
        status, out, err = self.run_in("C.UTF-8", "describe")
        self.assertEqual(status, 0, err)
        self.assertInOrder(out, [
            "3 blocks", "- 非法关键字添加删除", "command word: #关键字", "pattern: +/-内容",
            "export: 非法关键字", "- 非法关键字监测", "every other group message",
            "- 关键字白名单", "command word: 白名单", "export: 关键字白名单监测"])
        self.assertNotIn("Varnowel", out)
        self.assertIn("命令词：#关键字", self.run_in("zh_CN.UTF-8", "describe")[1])


class ChatTest(HabitCase):
    def test_tool_lines_with_wrong_arguments_are_answered_not_sent(self):
        self.write("群管.ini", gbk_ini(ADMINS + "[20001]\n关键字=广告，\n"))
        script = "\n".join([
            "/as abc", "/group ２０００１", "/group", "/quit now", "/foo 广告", "#关键字+测试\x1b[D",
            "//广告", "/quit", "广告", ""]).encode("utf-8")
        status, out, err = self.run_in("C.UTF-8", "chat", "--as", "30001", stdin=script)
        self.assertEqual(status, 0, err)
        self.assertEqual(err.splitlines(), [
            "line 1: /as takes a QQ number (digits 0-9); nothing was sent",
            "line 2: /group takes a group number (digits 0-9); nothing was sent",
            "line 3: /group takes a group number (digits 0-9); nothing was sent",
            "line 4: /quit takes no argument; nothing was sent",
            'line 5: unknown /foo: the tool knows /as, /group and /quit; to send a message that '
            'begins with "/", begin it with "//"',
            "line 6: not sent: it holds control characters (such as cursor keys)"])
        # Only "/广告" was sent, and /quit ended the chat before the last line.
        self.assertEqual(out.count("[20001] 30001:"), 1, out)
        self.assertIn("[20001] 30001: /广告\n  bot: @30001你发送了非法内容：广告已经被警告了1次", out)
        self.assertNotIn("测试", self.read("群管.ini").decode("gbk"))

    def test_characters_gbk_lacks_are_sent_as_question_marks(self):
        # As a host sends them: the emoji becomes "?" and the rest is checked; a line that is no
        # UTF-8 at all is still not sent.
        self.write("群管.ini", gbk_ini(ADMINS + "[20001]\n关键字=代练，\n"))
        script = "代练😀\n好的😀\n".encode("utf-8") + b"\xff\xfe\n"
        for language, note, skipped in (
                ("C.UTF-8", 'line 1: sent with "?" for the characters GBK does not have',
                 "line 3: skipped: not UTF-8 text"),
                ("zh_CN.UTF-8", "第 1 行：GBK 没有的字符（例如表情符号）换成“?”发送",
                 "第 3 行：跳过：不是 UTF-8 文字")):
            with self.subTest(language=language):
                self.write("群管.ini", gbk_ini(ADMINS + "[20001]\n关键字=代练，\n"))
                status, out, err = self.run_in(language, "chat", "--as", "30001", stdin=script)
                self.assertEqual(status, 0, err)
                self.assertInOrder(out, ["[20001] 30001: 代练?\n", "@30001你发送了非法内容：代练",
                                         "[20001] 30001: 好的?\n"])
                self.assertEqual(out.count("[20001] 30001:"), 2, out)
                self.assertInOrder(err, [note, skipped])
                self.assertEqual(len(err.splitlines()), 3, err)

    def test_the_module_refuses_items_that_can_never_match(self):
        self.write("群管.ini", gbk_ini(ADMINS))
        cases = [
            ("白名单+abc", "请输入正确格式：#白名单+/-内容"),
            ("白名单+30008a", "请输入正确格式：#白名单+/-内容"),
            ("白名单+３０００８", "白名单成员已经添加成功了"),
            ("白名单+30008", "该成员已经是白名单了，不用添加"),
            ("#关键字+广\x7f告", None),  # refused by the tool before it reaches the module
        ]
        script = "".join(line + "\n" for line, _ in cases).encode("utf-8")
        status, out, err = self.run_in("C.UTF-8", "chat", stdin=script)
        self.assertEqual(status, 0, err)
        self.assertInOrder(out, [reply for _, reply in cases if reply])
        self.assertIn("line 5: not sent", err)
        stored = self.read("群管.ini").decode("gbk")
        self.assertIn("白名单=30008，\r\n", stored)
        self.assertNotIn("关键字", stored)

    @unittest.skipIf(KIND == "win32", "a terminal of its own is a Linux test")
    def test_cursor_keys_edit_the_line_on_a_terminal(self):
        import pty
        import select
        import time
        self.write("群管.ini", gbk_ini(ADMINS))
        env = dict(os.environ, LANG="C.UTF-8", TERM="xterm")
        env.pop("LC_ALL", None)
        pid, terminal = pty.fork()
        if pid == 0:
            os.chdir(self.folder)
            os.execve(tool()[0], tool() + ["chat"], env)
        shown = b""

        def wait_for(text, seconds=20, times=1):
            nonlocal shown
            end = time.time() + seconds
            while shown.count(text) < times and time.time() < end:
                if select.select([terminal], [], [], 0.5)[0]:
                    try:
                        shown += os.read(terminal, 4096)
                    except OSError:
                        break
            self.assertIn(text, shown)

        try:
            wait_for(b"> ")
            time.sleep(0.5)  # the editor has the terminal
            # Type a command, move left over two characters, insert one, then Enter.
            os.write(terminal, "#关键字+测试".encode() + b"\x1b[D\x1b[Dx\r")
            wait_for("添加成功".encode())
            wait_for(b"20001 10001> ", times=2)  # the editor reads again
            time.sleep(0.5)
            self.assertIn("关键字=x测试，", self.read("群管.ini").decode("gbk"))
            # Up brings the line back; three Lefts, Backspace and "-" make it a delete.
            os.write(terminal, b"\x1b[A\x1b[D\x1b[D\x1b[D\x7f-\r")
            wait_for("成功删除".encode())
            os.write(terminal, b"/quit\r")
            os.waitpid(pid, 0)
        finally:
            os.close(terminal)
        stored = self.read("群管.ini").decode("gbk")
        self.assertIn("关键字=\r\n", stored)
        self.assertNotIn("\x1b", stored)


class StoreLineEndTest(HabitCase):
    def test_a_store_keeps_its_line_ends(self):
        for line_end in ("\n", "\r\n"):
            with self.subTest(line_end=repr(line_end)):
                text = (ADMINS + "[20001]\n关键字=广告，\n").replace("\n", line_end)
                self.write("群管.ini", text.encode("gbk"))
                script = "#关键字+代练\n/group 20002\n#关键字+刷单\n".encode()
                status, out, err = self.run_in("C.UTF-8", "chat", stdin=script)
                self.assertEqual(status, 0, err)
                after = self.read("群管.ini").decode("gbk")
                self.assertIn("关键字=广告，代练，" + line_end, after)
                self.assertIn("[20002]" + line_end + "关键字=刷单，" + line_end, after)
                self.assertEqual(after.count("\n"), after.count(line_end))


RECORD_HEADER = "时间,群号,QQ号,动作,规则,次数,内容"


class EncodingTest(HabitCase):
    def replay(self, data):
        self.write("群管.ini", gbk_ini(ADMINS + "[20001]\n关键字=广告，\n"))
        self.write("day.log", data)
        status, out, err = self.run_in("C.UTF-8", "replay", "day.log", "--dry-run", "--json")
        self.assertEqual(status, 0, err)
        return json.loads(out), err

    def test_chat_logs_in_other_encodings(self):
        text = "20001\t30001\t广告\n20001\t30002\t你好\n"
        summary, err = self.replay(b"\xef\xbb\xbf" + text.encode("utf-8"))
        self.assertEqual((summary["messages"], summary["warnings"], summary["skipped"]), (2, 1, []))

        summary, err = self.replay(text.encode("gbk"))
        self.assertEqual(summary["messages"], 0)
        self.assertIn("day.log: the file looks like GBK (ANSI) text", err)

        garbage = random.Random(26).randbytes(400000)
        summary, err = self.replay(garbage)
        lines = err.splitlines()
        self.assertEqual(sum(": skipped: " in line for line in lines), 20)
        self.assertRegex(err, r"day\.log: \d+ more lines skipped, not listed one by one")
        self.assertIn("day.log: the file does not look like a chat log", err)
        self.assertLess(len(lines), 30)

    def write_month(self, name, data):
        os.makedirs(os.path.join(self.folder, "群管日志"), exist_ok=True)
        self.write(os.path.join("群管日志", name), data)

    def test_month_files_in_utf8_and_rows_that_are_no_record(self):
        rows = ['2026-11-30 21:00:00,20001,30003,警告,"代练",1,"找代练"']
        self.write_month("2026-11.csv", "\r\n".join([RECORD_HEADER] + rows + [""]).encode("utf-8-sig"))
        bad = ['2026-13-45 21:00:00,20001,30003,警告,"代练",1,"x"',
               '2026-02-29 21:00:00,20001,30003,警告,"代练",1,"x"',
               '2026-12-01 24:00:00,20001,30003,警告,"代练",1,"x"',
               '2026-12-01 08:00:00,abc,30003,警告,"代练",1,"x"',
               '2026-12-01 08:00:00,20001,３０００３,警告,"代练",1,"x"',
               '2026-12-01 09:00:00,20001,30004,警告,"广告",1,"广告"']
        self.write_month("2026-12.csv", ("\r\n".join([RECORD_HEADER] + bad) + "\r\n").encode("gbk"))
        status, out, err = self.run_in("C.UTF-8", "log")
        self.assertEqual(status, 0, err)
        self.assertIn("2026-11-30 21:00:00,20001,30003,警告,代练,1,找代练", out)
        self.assertIn("2026-11.csv is saved as UTF-8", err)
        self.assertIn("5 line(s) of the record could not be read", err)
        for number in range(2, 7):
            self.assertIn("2026-12.csv:%d:" % number, err)
        status, out, err = self.run_in("C.UTF-8", "report")
        self.assertIn("offences: 2", out)

    def test_an_unreadable_record_folder_is_an_error(self):
        os.symlink("群管日志", os.path.join(self.folder, "群管日志"))  # a loop: never readable
        for command in ("log", "report"):
            with self.subTest(command=command):
                status, out, err = self.run_in("C.UTF-8", command)
                self.assertEqual((status, out), (2, ""))
                self.assertIn("cannot read the record folder", err)


class EscapeTest(HabitCase):
    """What members wrote reaches the terminal and JSON as escapes, never as control bytes."""

    def test_replay_verbose_shows_control_characters_as_escapes(self):
        self.write("群管.ini", ADMINS.encode("gbk") + "[20001]\n关键字=广\x1b[31m告，\n".encode("gbk"))
        # (message, what the echo shows)
        cases = [("a\x1b]0;title\x07b", "a\\x1b]0;title\\x07b"),
                 ("c\x7fd", "c\\x7fd"),
                 ("e\x08\x08f\tg", "e\\x08\\x08f\\x09g"),
                 ("买广\x1b[31m告", "买广\\x1b[31m告")]
        self.write("day.log", "".join("20001\t30001\t%s\n" % text for text, _ in cases))
        result = subprocess.run(tool() + ["replay", "day.log", "--dry-run", "--verbose"],
                                cwd=self.folder, capture_output=True, timeout=TIMEOUT,
                                env=dict(os.environ, QUNGUAN_HOST_LANGUAGE="en"))
        self.assertEqual(result.returncode, 0, result.stderr)
        for byte in (b"\x1b", b"\x07", b"\x7f", b"\x08"):
            self.assertNotIn(byte, result.stdout)
        out = result.stdout.decode("utf-8")
        for _, shown in cases:
            self.assertIn("[20001] 30001: %s\n" % shown, out)
        # The warning quotes the hand-written keyword, and so does the summary.
        self.assertIn("bot: @30001你发送了非法内容：广\\x1b[31m告已经", out)
        self.assertIn("  广\\x1b[31m告: 1", out)

    def test_log_json_escapes_del(self):
        # The record is GBK, which has no C1 controls: DEL is what reaches the JSON (the C1
        # escapes are in tool/text_escape_test.cc).
        content = "x\x7fy\x1bz"
        row = '2026-11-30 21:00:00,20001,30003,警告,"代练",1,"%s"' % content
        os.makedirs(os.path.join(self.folder, "群管日志"))
        self.write(os.path.join("群管日志", "2026-11.csv"),
                   "\r\n".join([RECORD_HEADER, row, ""]).encode("gbk"))
        result = subprocess.run(tool() + ["log", "--json"], cwd=self.folder, capture_output=True,
                                timeout=TIMEOUT, env=dict(os.environ, QUNGUAN_HOST_LANGUAGE="en"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotIn(b"\x7f", result.stdout)
        self.assertNotIn(b"\x1b", result.stdout)
        out = result.stdout.decode("utf-8")
        self.assertIn("x\\u007fy\\u001bz", out)
        self.assertEqual(json.loads(out)[0]["content"], content)


class ReportPageTest(HabitCase):
    """The report page over 14 months of record, measured in a real browser at 1,200 px."""

    LONG_RULE = "很长的规则名" * 20

    def write_fourteen_months(self):
        import datetime
        os.makedirs(os.path.join(self.folder, "群管日志"), exist_ok=True)
        months = {}
        day = datetime.date(2025, 11, 1)
        number = 0
        while day <= datetime.date(2026, 12, 31):
            # Lines on every third day only: the days between have none.
            if day.toordinal() % 3 == 0 or day in (datetime.date(2025, 11, 1),
                                                   datetime.date(2026, 12, 31)):
                for hour in (9, 18):
                    number += 1
                    rule = self.LONG_RULE if number % 7 == 0 else "规则%d" % (number % 15)
                    action = "踢出" if number % 2 else "警告"
                    months.setdefault(day.strftime("%Y-%m"), []).append(
                        '%s %02d:00:00,20001,%d,%s,"%s",1,"%s"' % (
                            day, hour, 30000 + number % 40, action, rule, "很长的内容" * 40))
            day += datetime.timedelta(days=1)
        for month, lines in months.items():
            with open(os.path.join(self.folder, "群管日志", month + ".csv"), "wb") as f:
                f.write(("\r\n".join([RECORD_HEADER] + lines) + "\r\n").encode("gbk"))
        return number

    @unittest.skipIf(KIND != "linux", "the browser runs beside the Linux build")
    def test_the_page_shows_the_whole_range_and_fits_1200_pixels(self):
        import shutil
        lines = self.write_fourteen_months()
        status, out, err = self.run_in("C.UTF-8", "report", "--html", "report.html")
        self.assertEqual(status, 0, err)
        with open(os.path.join(self.folder, "report.html"), encoding="utf-8") as f:
            html = f.read()
        removals = (lines + 1) // 2
        top = html[:html.index("<svg")]
        self.assertIn("日期范围：2025-11-01 至 2026-12-31（共 426 天）", top)
        self.assertEqual(html.count("<tr><td>"), 100)
        self.assertTrue("另有 %d 条较早的踢出未列出" % (removals - 100) in html)
        self.assertTrue("另有 6 项未列出" in html[html.index("触发最多的规则"):html.index("违规最多的成员")])
        self.assertTrue("另有 30 项未列出" in html[html.index("违规最多的成员"):])

        # The page with a probe that writes what the browser measured into the page.
        probe = html.replace("</body>", """<script>
const out = document.createElement("pre");
out.id = "measured";
out.textContent = JSON.stringify({
  scroll: document.documentElement.scrollWidth,
  client: document.documentElement.clientWidth,
  labels: Array.from(document.querySelectorAll("#days text.label"), t => t.textContent),
  days: document.querySelectorAll("#days g.day").length,
  chart: document.getElementById("days").getBoundingClientRect().right});
document.body.appendChild(out);
</script></body>""")
        with open(os.path.join(self.folder, "probe.html"), "w", encoding="utf-8") as f:
            f.write(probe)
        browser = shutil.which("chromium")
        self.assertIsNotNone(browser, "chromium is missing: run scripts/setup.sh")
        profile = os.path.join(self.folder, "profile")
        run = subprocess.run([browser, "--headless", "--no-sandbox", "--disable-gpu",
                              "--no-first-run", "--user-data-dir=" + profile,
                              "--window-size=1200,900", "--dump-dom",
                              "file://" + os.path.join(self.folder, "probe.html")],
                             capture_output=True, timeout=120)
        self.assertEqual(run.returncode, 0, run.stderr.decode("utf-8", "replace"))
        found = re.search(r'<pre id="measured">(.*?)</pre>', run.stdout.decode("utf-8"))
        self.assertIsNotNone(found, run.stdout[-2000:])
        measured = json.loads(html_module.unescape(found.group(1)))
        self.assertLessEqual(measured["scroll"], measured["client"], measured)
        self.assertLessEqual(measured["chart"], measured["client"])
        self.assertEqual(measured["days"], 426)  # every day a column, those without lines too
        self.assertEqual(measured["labels"],
                         ["2025-%02d" % m for m in (11, 12)] + ["2026-%02d" % m for m in range(1, 13)])


GUIDE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "docs",
                     "使用指南.md")


def guide_blocks(language):
    """The fenced blocks of the guide in `language`, each as its list of lines."""
    with open(GUIDE, encoding="utf-8") as f:
        text = f.read()
    return [block.split("\n") for block in
            re.findall(r"^```%s\n(.*?)\n```$" % language, text, re.M | re.S)]


class GuideCommandsTest(HabitCase):
    """Every command the guide shows runs as written, and prints what the guide shows: the
    Chinese a Chinese system prints."""

    def setUp(self):
        super().setUp()
        ini = [b for b in guide_blocks("ini") if b[0] == "[群管]" and "30001警告记录=2" in b][0]
        self.write("群管.ini", gbk_ini("\n".join(ini) + "\n"))
        log = [b for b in guide_blocks("text") if b[0].startswith("20001\t30001\t")][0]
        self.write("昨天.log", "\n".join(log) + "\n")
        record = [b for b in guide_blocks("text") if b[0].startswith("时间,群号")][0]
        # The files the examples read, as the guide shows them: a `名字.txt` named in the line
        # just before a text block holds the block's lines.
        with open(GUIDE, encoding="utf-8") as f:
            for name, body in re.findall(r"`([^`\s/]+\.txt)`[^\n`]*\n\n```text\n(.*?)\n```$",
                                         f.read(), re.M | re.S):
                self.write(name, body + "\n")
        os.mkdir(os.path.join(self.folder, "群管日志"))
        self.write(os.path.join("群管日志", "2026-12.csv"),
                   ("\r\n".join(record) + "\r\n").encode("gbk"))

    def run_shown(self, command, stdin=None):
        import shlex
        words = shlex.split(command)
        self.assertEqual(words[0], "qunguan-host")
        env = dict(os.environ, LANG="zh_CN.UTF-8", QUNGUAN_HOST_LANGUAGE="zh")
        env.pop("LC_ALL", None)
        result = subprocess.run(tool() + words[1:], cwd=self.folder, input=stdin, env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=TIMEOUT)
        return result.returncode, result.stdout.decode("utf-8")

    def test_the_blocks_show_what_the_tool_prints(self):
        ran = 0
        for block in guide_blocks("text"):
            commands = [i for i, line in enumerate(block) if line.startswith("> qunguan-host")]
            for at in commands:
                command = block[at][2:]
                shown = [line for line in block[at + 1:] if line and not line.startswith("> ")]
                stdin = None
                if command == "qunguan-host chat":
                    # Typed lines follow the prompt; piped in, each is echoed instead.
                    typed = [re.sub(r"^\d+ \d+> ", "", l) for l in shown if re.match(r"\d+ \d+> ", l)]
                    stdin = ("\n".join(typed) + "\n").encode("utf-8")
                    shown = [l for l in shown if l.startswith("  机器人：")]
                    # The chat example starts from a 群管.ini with only the administrators.
                    example = self.read("群管.ini")
                    self.write("群管.ini", gbk_ini(ADMINS))
                if len(commands) > 1:
                    shown = []  # a block of several commands shows no output
                if command == "qunguan-host init":
                    # It starts from no 群管.ini; the examples after it use the guide's.
                    example = self.read("群管.ini")
                    os.remove(os.path.join(self.folder, "群管.ini"))
                    stdin = b""
                with self.subTest(command=command):
                    status, out = self.run_shown(command, stdin)
                    self.assertNotIn("用法见", out)
                    # check finds problems in its example; an import shown refusing a line
                    # says so by its status too.
                    refuses = command.startswith("qunguan-host check") or any(
                        "：不收：" in line for line in shown)
                    self.assertEqual(status, 1 if refuses else 0, out)
                    self.assertInOrder(out, [l.replace(".\\", "./") for l in shown])
                if stdin is not None:
                    self.write("群管.ini", example)
                ran += 1
        self.assertGreaterEqual(ran, 5)

    def test_the_timed_example_floods_within_its_window_only(self):
        timed = [b for b in guide_blocks("text") if re.match(r"\d{4}-\d\d-\d\d ", b[0])][0]
        self.write("群管.ini", gbk_ini(ADMINS + "[20001]\n刷屏限制=3/10\n"))
        # As the guide shows it, then a minute apart.
        apart = [re.sub(r"08:00:0(\d)", r"08:0\1:00", line) for line in timed]
        for lines, floods in ((timed, 1), (apart, 0)):
            with self.subTest(lines=lines):
                self.write("timed.log", "\n".join(lines) + "\n")
                status, out = self.run_shown("qunguan-host replay timed.log --dry-run --json")
                self.assertEqual(status, 0, out)
                summary = json.loads(out[out.index("{"):])
                self.assertEqual(summary["messages"], len(lines))
                self.assertEqual(summary["keywords"].get("刷屏", 0), floods)

    def test_commands_named_in_the_text_run(self):
        with open(GUIDE, encoding="utf-8") as f:
            spans = set(re.findall(r"`(qunguan-host [^`]*)`", f.read()))
        self.assertIn("qunguan-host demo", spans)
        for span in sorted(spans):
            # Placeholders become the files of the examples; optional parts are left out.
            command = re.sub(r"\s*\[[^\]]*\]", "", span).replace("聊天记录", "昨天.log")
            with self.subTest(command=command):
                status, out = self.run_shown(command, b"/quit\n")
                self.assertNotIn("用法见", out)
                self.assertIn(status, (0, 1), out)

    @unittest.skipIf(KIND != "linux" or shutil.which("iconv") is None, "iconv runs on Linux")
    def test_the_iconv_line_saves_gbk_that_check_reads(self):
        line = [l for b in guide_blocks("text") for l in b if l.startswith("iconv ")][0]
        source = re.search(r"(\S+\.ini) >", line).group(1)
        ini = [b for b in guide_blocks("ini") if b[0] == "[群管]" and "30001警告记录=2" in b][0]
        self.write(source, "\n".join(ini) + "\n")
        os.remove(os.path.join(self.folder, "群管.ini"))
        run = subprocess.run(line, shell=True, cwd=self.folder, capture_output=True, timeout=TIMEOUT)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(self.read("群管.ini"), ("\n".join(ini) + "\n").encode("gbk"))
        status, out = self.run_shown("qunguan-host check")
        self.assertNotIn("UTF-8", out)
        self.assertIn("第 2 行 [群管] 管理员", out)


class PackageGuideTest(unittest.TestCase):
    def test_the_text_guide_links_to_no_file(self):
        # The package holds the guide as 使用指南.txt beside the DLL, the tool and 群管.ini only.
        source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        with tempfile.TemporaryDirectory() as folder:
            out = os.path.join(folder, "使用指南.txt")
            subprocess.run([sys.executable, os.path.join(source, "scripts", "windows_text.py"),
                            "utf8-bom", os.path.join(source, "docs", "使用指南.md"), out], check=True)
            with open(out, "rb") as f:
                text = f.read().decode("utf-8-sig")
        self.assertIn("qunguan-host report", text)
        self.assertEqual(re.findall(r"\]\(([^)#:]+)\)", text), [])
        self.assertNotIn("\r\r", text)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
