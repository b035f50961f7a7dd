#!/usr/bin/env python3
"""qunguan-host's log, report and replay on the moderation record, as subprocesses, and the
report page opened in headless Chromium.

  record_tool_test.py linux BUILD     build/linux/qunguan-host
  record_tool_test.py win32 BUILD     build/win32/qunguan-host.exe under Wine (no browser part)
  record_tool_test.py win64 BUILD     build/win64/qunguan-host.exe under Wine's 64-bit loader

The page check needs Debian's chromium (scripts/setup.sh installs it); a screenshot of the page
is left in BUILD/record_report.png for a person to look at.
"""
import datetime
import json
import os
import re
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
FOLDER = "群管日志"
HEADER = "时间,群号,QQ号,动作,规则,次数,内容"


def tool():
    if WINDOWS:
        return [os.path.join(SOURCE, "scripts", "wine_run.sh"), os.path.join(BUILD, "qunguan-host.exe")]
    return [os.path.join(BUILD, "qunguan-host")]


def month_file(lines):
    """A month file as the module writes it: GBK, CR LF, the header row first."""
    return ("\r\n".join([HEADER] + lines) + "\r\n").encode("gbk")


# Two months of a small record: 7 offences (5 warnings, 2 removals) in two groups, a list change,
# and one line that cannot be read.
NOVEMBER = [
    '2026-11-30 21:00:00,20001,30003,警告,"代练",1,"找代练"',
    '2026-11-30 22:00:00,20001,30003,警告,"代练",2,"代练,便宜"',
    '2026-11-30 23:00:00,20001,10001,添加关键字,"广告",,"+广告"',
]
DECEMBER = [
    '2026-12-01 08:00:00,20001,30003,踢出,"代练",3,"他说""代练""，私聊"',
    '2026-12-01 09:00:00,20002,30004,警告,"链接",1,"http://x"',
    'this line is torn',
    '2026-12-02 10:00:00,20002,30004,警告,"代练",2,"代练"',
    '2026-12-02 11:00:00,20002,30005,警告,"代练",1,"代练"',
    '2026-12-03 12:00:00,20002,30004,踢出,"广告",3,"广告"',
]


class RecordToolCase(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="record-tool-")

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def path(self, *names):
        return os.path.join(self.folder, *names)

    def write_record(self):
        os.makedirs(self.path(FOLDER))
        with open(self.path(FOLDER, "2026-11.csv"), "wb") as f:
            f.write(month_file(NOVEMBER))
        with open(self.path(FOLDER, "2026-12.csv"), "wb") as f:
            f.write(month_file(DECEMBER))
        with open(self.path(FOLDER, "notes.csv"), "wb") as f:  # not a month file: not read
            f.write(month_file(['2026-12-05 00:00:00,20001,39999,警告,"x",1,"x"']))

    def run_tool(self, *args, stdin=None):
        # Without a script the tool gets an empty, closed input, never the test runner's own.
        result = subprocess.run(tool() + list(args), cwd=self.folder,
                                input=b"" if stdin is None else stdin,
                                capture_output=True, timeout=TIMEOUT)
        return (result.returncode, result.stdout.decode("utf-8"),
                result.stderr.decode("utf-8", "replace"))


class LogTest(RecordToolCase):
    def test_lines_oldest_first_with_filters(self):
        self.write_record()
        cases = [  # options, lines shown, whether December's torn line is read
            ([], 8, True),
            (["--group", "20002"], 4, True),
            (["--member", "30003"], 3, True),
            (["--group", "20002", "--member", "30004"], 3, True),
            (["--since", "2026-12-02"], 3, True),
            (["--since", "2027-01-01"], 0, False),
        ]
        for extra, count, torn_read in cases:
            status, out, err = self.run_tool("log", *extra)
            self.assertEqual(status, 0, err)
            lines = out.splitlines()
            self.assertEqual(lines[0], HEADER)
            self.assertEqual(len(lines) - 1, count, (extra, out))
            times = [line[:19] for line in lines[1:]]
            self.assertEqual(times, sorted(times), extra)
            if torn_read:
                self.assertIn("1 line(s) of the record could not be read", err)
                self.assertIn("2026-12.csv:4", err)
            else:
                self.assertEqual(err, "")
        status, out, _ = self.run_tool("log", "--member", "30003")
        self.assertIn('2026-12-01 08:00:00,20001,30003,踢出,代练,3,"他说""代练""，私聊"', out)

    def test_json(self):
        self.write_record()
        status, out, err = self.run_tool("--home", self.folder, "log", "--member", "30003", "--json")
        self.assertEqual(status, 0, err)
        lines = json.loads(out)
        self.assertEqual([l["action"] for l in lines], ["警告", "警告", "踢出"])
        self.assertEqual(lines[1]["content"], "代练,便宜")
        self.assertEqual(lines[2]["content"], '他说"代练"，私聊')
        self.assertEqual(lines[2]["count"], "3")

    def test_no_record_and_bad_options(self):
        status, out, err = self.run_tool("log")
        self.assertEqual((status, out.strip()), (0, HEADER))
        for args in (["log", "--since", "2026-13-01"], ["report", "--member", "1"],
                     ["log", "--html", "x.html"], ["log", "--group"]):
            status, _, err = self.run_tool(*args)
            self.assertEqual(status, 2, args)
            self.assertIn("usage", err)


class ReportTest(RecordToolCase):
    def test_summary(self):
        self.write_record()
        status, out, err = self.run_tool("report")
        self.assertEqual(status, 0, err)
        for piece in ["month files read: 2", "lines: 8", "offences: 7", "removals: 2",
                      "unreadable lines: 1", "offences per rule:\n  5  代练\n  1  广告\n  1  链接",
                      "offences per group:\n  4  20002\n  3  20001",
                      "  3  20001 30003\n  3  20002 30004\n  1  20002 30005"]:
            self.assertIn(piece, out)
        status, out, err = self.run_tool("report", "--since", "2026-12-02")
        self.assertIn("offences: 3", out)
        self.assertIn("removals: 1", out)

    def test_one_group(self):
        self.write_record()
        # (group, what the report says of it): only that group's lines, with --since as well.
        cases = [
            (["--group", "20001"], ["lines: 4", "offences: 3", "removals: 1",
                                    "offences per group:\n  3  20001\n", "  3  20001 30003\n"]),
            (["--group", "20002"], ["lines: 4", "offences: 4", "removals: 1",
                                    "offences per group:\n  4  20002\n"]),
            (["--group", "20002", "--since", "2026-12-03"], ["lines: 1", "offences: 1"]),
            (["--group", "29999"], ["lines: 0", "offences: 0"]),
        ]
        for extra, pieces in cases:
            with self.subTest(extra=extra):
                status, out, err = self.run_tool("report", *extra)
                self.assertEqual(status, 0, err)
                for piece in pieces:
                    self.assertIn(piece, out)
                self.assertNotIn(" 2000%s" % ("2" if extra[1] == "20001" else "1"), out)
        status, out, err = self.run_tool("report", "--group", "20002", "--html", "r.html")
        self.assertEqual(status, 0, err)
        with open(self.path("r.html"), encoding="utf-8") as f:
            page = f.read()
        self.assertIn("只含群 20002", page)
        self.assertNotIn("30003", page)

    @unittest.skipIf(KIND != "linux", "the browser runs beside the Linux build")
    def test_page_in_a_browser(self):
        self.write_record()
        page = self.path("report.html")
        status, out, err = self.run_tool("report", "--html", page)
        self.assertEqual(status, 0, err)
        with open(page, encoding="utf-8") as f:
            html = f.read()
        self.assertNotIn("<script", html.lower())
        self.assertIsNone(re.search(r"(src|href)\s*=", html), "the page links to nothing")
        self.assertGreaterEqual(html.count("<svg"), 3)

        browser = shutil.which("chromium")
        self.assertIsNotNone(browser, "chromium is missing: run scripts/setup.sh")
        profile = tempfile.mkdtemp(prefix="record-chromium-")
        common = [browser, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                  "--user-data-dir=" + profile, "--enable-logging=stderr", "--v=0"]
        try:
            dom = subprocess.run(common + ["--dump-dom", "file://" + page],
                                 capture_output=True, timeout=120)
            self.assertEqual(dom.returncode, 0, dom.stderr.decode("utf-8", "replace"))
            text = dom.stdout.decode("utf-8")
            log = dom.stderr.decode("utf-8", "replace")
            # Console messages and failed loads of the page itself.
            self.assertNotRegex(log, r"CONSOLE\(|Uncaught|net::ERR_|Failed to load")
            self.assertRegex(text, r'id="offences">违规 <b>7</b> 次')
            self.assertRegex(text, r'id="removals">踢出 <b>2</b> 次')
            self.assertIn("最常触发的规则：代练（5 次）", text)
            self.assertIn("<td>他说\"代练\"，私聊</td>", text)
            shot = os.path.join(BUILD, "record_report.png")
            if os.path.exists(shot):
                os.remove(shot)
            run = subprocess.run(common + ["--window-size=1000,1400", "--screenshot=" + shot,
                                           "file://" + page], capture_output=True, timeout=120)
            self.assertEqual(run.returncode, 0, run.stderr.decode("utf-8", "replace"))
            self.assertTrue(os.path.getsize(shot) > 10000, "the screenshot shows something")
            shutil.copy(page, os.path.join(BUILD, "record_report.html"))
        finally:
            shutil.rmtree(profile, ignore_errors=True)


class ExplainedHitTest(RecordToolCase):
    """Lines that say how their hit matched, beside older lines that do not."""

    LINES = [
        '2026-12-01 08:00:00,20001,30003,警告,"代练",1,"找代练"',
        '2026-12-01 08:01:00,20001,30004,警告,"代练，谐音：带练",1,"找带练"',
        '2026-12-01 08:02:00,20001,30005,只记录,"代练，拼音：dai练",,"dai练"',
        '2026-12-01 08:03:00,20001,30006,踢出,"链接，域名：evil.example",3,"看 http://evil.example"',
        '2026-12-01 08:04:00,20001,10001,添加关键字,"甲，谐音：乙",,"\'+甲，谐音：乙"',
    ]

    def write_explained(self):
        os.makedirs(self.path(FOLDER))
        with open(self.path(FOLDER, "2026-12.csv"), "wb") as f:
            f.write(month_file(self.LINES))

    def test_log_shows_how_each_hit_matched(self):
        self.write_explained()
        status, out, err = self.run_tool("log")
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(out.splitlines()[1:], [
            "2026-12-01 08:00:00,20001,30003,警告,代练,1,找代练",
            "2026-12-01 08:01:00,20001,30004,警告,代练，谐音：带练,1,找带练",
            "2026-12-01 08:02:00,20001,30005,只记录,代练，拼音：dai练,,dai练",
            "2026-12-01 08:03:00,20001,30006,踢出,链接，域名：evil.example,3,看 http://evil.example",
            "2026-12-01 08:04:00,20001,10001,添加关键字,甲，谐音：乙,,'+甲，谐音：乙",
        ])
        status, out, err = self.run_tool("log", "--json")
        lines = json.loads(out)
        self.assertEqual([(l["rule"], l.get("how"), l.get("matched")) for l in lines], [
            ("代练", None, None), ("代练", "谐音", "带练"), ("代练", "拼音", "dai练"),
            ("链接", "域名", "evil.example"), ("甲，谐音：乙", None, None)])

    def test_report_counts_by_the_rule_alone(self):
        self.write_explained()
        status, out, err = self.run_tool("report")
        self.assertEqual(status, 0, err)
        # The noted hit is no offence; the two warnings and the removal count by their rule.
        self.assertIn("offences: 3", out)
        self.assertIn("offences per rule:\n  2  代练\n  1  链接", out)


class ReplayTest(RecordToolCase):
    def setUp(self):
        super().setUp()
        with open(self.path("群管.ini"), "wb") as f:
            f.write("[群管]\r\n管理员=10001，\r\n[20001]\r\n关键字=广告，\r\n".encode("gbk"))
        with open(self.path("chat.log"), "w", encoding="utf-8") as f:
            f.write("20001\t30003\t买广告\n20001\t30003\t你好\n20001\t30003\t广告\n")

    def month_lines(self):
        name = datetime.date.today().strftime("%Y-%m.csv")
        with open(self.path(FOLDER, name), "rb") as f:
            return f.read().decode("gbk").split("\r\n")

    def test_replay_writes_the_record_like_a_host(self):
        status, _, err = self.run_tool("replay", "chat.log")
        self.assertEqual(status, 0, err)
        lines = self.month_lines()
        self.assertEqual(lines[0], HEADER)
        self.assertEqual([l[19:] for l in lines[1:-1]],
                         [',20001,30003,警告,"广告",1,"买广告"', ',20001,30003,警告,"广告",2,"广告"'])
        # A second replay appends under the same header.
        self.run_tool("replay", "chat.log")
        self.assertEqual(len(self.month_lines()), 1 + 4 + 1)

    def test_a_timed_log_is_recorded_at_its_times(self):
        # Offences of a log with times are recorded at the log's moments, each month in its
        # own file, and so is the removal; a log without times is recorded as it is replayed.
        with open(self.path("timed.log"), "w", encoding="utf-8") as f:
            f.write("2026-11-30 23:59:59\t20001\t30003\t买广告\n"
                    "2026-12-12 20:00:00\t20001\t30003\t广告\n"
                    "2026-12-12 20:00:07\t20001\t30004\t你好\n"
                    "2027-01-01 00:00:00\t20001\t30003\t又是广告\n")
        status, _, err = self.run_tool("replay", "timed.log")
        self.assertEqual(status, 0, err)
        status, out, err = self.run_tool("log", "--json")
        self.assertEqual(status, 0, err)
        self.assertEqual([(l["time"], l["action"], l["count"]) for l in json.loads(out)],
                         [("2026-11-30 23:59:59", "警告", "1"), ("2026-12-12 20:00:00", "警告", "2"),
                          ("2027-01-01 00:00:00", "踢出", "3")])
        self.assertEqual(sorted(os.listdir(self.path(FOLDER))),
                         ["2026-11.csv", "2026-12.csv", "2027-01.csv"])

        shutil.rmtree(self.path(FOLDER))
        before = datetime.datetime.now().replace(microsecond=0)
        status, _, err = self.run_tool("replay", "chat.log")
        after = datetime.datetime.now()
        self.assertEqual(status, 0, err)
        status, out, err = self.run_tool("log", "--json")
        for line in json.loads(out):
            moment = datetime.datetime.strptime(line["time"], "%Y-%m-%d %H:%M:%S")
            self.assertTrue(before <= moment <= after, (before, line["time"], after))

    def test_chat_writes_the_record_like_a_host(self):
        status, out, err = self.run_tool("chat", "--as", "30003", stdin="买广告\n".encode())
        self.assertEqual(status, 0, err)
        status, out, err = self.run_tool("log", "--json")
        self.assertEqual([(l["member"], l["action"]) for l in json.loads(out)], [("30003", "警告")])

    def test_dry_run_writes_no_record_in_the_home(self):
        status, _, err = self.run_tool("replay", "chat.log", "--dry-run")
        self.assertEqual(status, 0, err)
        self.assertFalse(os.path.exists(self.path(FOLDER)))


class HostileRecordTest(RecordToolCase):
    """Lines a member or a hand edit made to harm the operator who reads them."""

    ESCAPES = "\x1b]0;owned\x07\x1b[2J"

    def write_hostile(self):
        os.makedirs(self.path(FOLDER))
        lines = [  # as the module writes them: a "'" before a formula, controls kept raw
            '2026-12-01 08:00:00,20001,30003,警告,"链接",1,"\'=HYPERLINK(""http://evil.example/x"",""点这里"")"',
            '2026-12-01 08:01:00,20001,30003,警告,"\'@全体",2,"\'\'-x"',
            '2026-12-01 08:02:00,20001,30004,警告,"' + self.ESCAPES + '",1,"hi' + self.ESCAPES + '"',
            "torn " + self.ESCAPES,
        ]
        with open(self.path(FOLDER, "2026-12.csv"), "wb") as f:
            f.write(month_file(lines))

    def test_log_keeps_formulas_as_text_and_escapes_controls(self):
        self.write_hostile()
        status, out, err = self.run_tool("log")
        self.assertEqual(status, 0, err)
        for text in (out, err):
            self.assertNotIn("\x1b", text)
            self.assertNotIn("\x07", text)
        rows = out.splitlines()
        self.assertEqual(rows[1], '2026-12-01 08:00:00,20001,30003,警告,链接,1,'
                                  '"\'=HYPERLINK(""http://evil.example/x"",""点这里"")"')
        self.assertEqual(rows[2], "2026-12-01 08:01:00,20001,30003,警告,'@全体,2,''-x")
        self.assertEqual(rows[3], "2026-12-01 08:02:00,20001,30004,警告,"
                                  "\\x1b]0;owned\\x07\\x1b[2J,1,hi\\x1b]0;owned\\x07\\x1b[2J")
        self.assertIn("torn \\x1b]0;owned\\x07", err)
        # --json gives the texts as the members wrote them, escaped by JSON.
        status, out, err = self.run_tool("log", "--json")
        lines = json.loads(out)
        self.assertEqual(lines[0]["content"], '=HYPERLINK("http://evil.example/x","点这里")')
        self.assertEqual((lines[1]["rule"], lines[1]["content"]), ("@全体", "'-x"))
        self.assertEqual(lines[2]["content"], "hi" + self.ESCAPES)

    def test_report_escapes_controls(self):
        self.write_hostile()
        status, out, err = self.run_tool("report")
        self.assertEqual(status, 0, err)
        self.assertNotIn("\x1b", out + err)
        self.assertIn("  1  \\x1b]0;owned\\x07\\x1b[2J\n", out)

    def test_a_file_in_place_of_the_folder_fails(self):
        with open(self.path(FOLDER), "wb") as f:
            f.write(b"not a folder")
        for command in ("log", "report"):
            status, out, err = self.run_tool(command)
            self.assertNotEqual(status, 0, command)
            self.assertIn("is not a folder", err)
            self.assertNotIn("month files read", out)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
