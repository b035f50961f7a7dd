#!/usr/bin/env python3
"""qunguan-host as a command-line tool: the answers it gives to mistyped and unusual input.

  operator_tool_habits_test.py linux BUILD     build/linux/qunguan-host
  operator_tool_habits_test.py win32 BUILD     build/win32/qunguan-host.exe under Wine

Shares the fixture of operator_tool_test.py: a fresh temporary folder per test.
"""
import json
import os
import subprocess
import sys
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
# 30003: every kind is counted and named by its rule.
OFFENCE_STORE = ADMINS + "[20001]\n关键字=广告，\n禁止链接=1\n复读限制=2\n"
OFFENCE_LOG = "\n".join([
    "20001\t30001\t看 http://evil.example.com",
    "20001\t30001\twww.evil.example.com 更好",
    "20001\t30001\thttps://evil.example.com/x",
    "20001\t30002\t你好",
    "20001\t30002\t你好",
    "20001\t30003\t打广告",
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
                self.assertIn("report [--since YYYY-MM-DD] [--html FILE]", out)

    def test_a_wrong_argument_is_named_in_one_line(self):
        cases = [
            ([], "no command given"),
            (["foo"], 'unknown command "foo"'),
            (["replay", "x", "--dryrun"], "replay has no option --dryrun"),
            (["replay"], "replay needs the chat log's file name"),
            (["check", "a.ini", "b.ini"], 'check takes no argument "b.ini"'),
            (["chat", "--group", "abc"], '--group takes a QQ number (digits 0-9), not "abc"'),
            (["chat", "--as", "１２３"], '--as takes a QQ number (digits 0-9), not "１２３"'),
            (["chat", "--group"], "--group needs a value"),
            (["log", "--since", "yesterday"], '--since takes a date as YYYY-MM-DD, not "yesterday"'),
            (["log", "--group", "abc"], '--group takes a QQ number (digits 0-9), not "abc"'),
            (["report", "--html"], "--html needs a value"),
            (["report", "--json"], "report has no option --json"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                status, out, err = self.run_in("C.UTF-8", *args)
                self.assertEqual((status, out), (2, ""))
                self.assertEqual(err, "qunguan-host: %s (see qunguan-host --help)\n" % message)

    def test_messages_follow_the_locale(self):
        for language, usage, error in [
                ("zh_CN.UTF-8", "用法：qunguan-host", "qunguan-host：没有“foo”这个命令"),
                ("en_US.UTF-8", "usage: qunguan-host", 'unknown command "foo"'),
                ("C.UTF-8", "usage: qunguan-host", 'unknown command "foo"')]:
            with self.subTest(language=language):
                self.assertTrue(self.run_in(language, "--help")[1].startswith(usage))
                self.assertIn(error, self.run_in(language, "foo")[2])

    def test_describe_names_each_command(self):
        status, out, err = self.run_in("C.UTF-8", "describe")
        self.assertEqual(status, 0, err)
        self.assertInOrder(out, [
            "3 blocks", "- 非法关键字添加删除", "command word: #关键字", "pattern: +/-内容",
            "export: 非法关键字", "- 非法关键字监测", "every other group message",
            "- 关键字白名单", "command word: 白名单", "export: 关键字白名单监测"])
        self.assertNotIn("Varnowel", out)
        self.assertIn("命令词：#关键字", self.run_in("zh_CN.UTF-8", "describe")[1])


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
