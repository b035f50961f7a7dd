#!/usr/bin/env python3
"""qunguan-host's lists export, import and copy, as subprocesses on a 群管.ini in a temporary
folder, and the module reading what they wrote (through the tool's chat).

  list_tool_test.py linux BUILD     build/linux/qunguan-host
  list_tool_test.py win64 BUILD     build/win64/qunguan-host.exe under Wine's 64-bit loader
"""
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
TIMEOUT = 300 if KIND == "win32" else 60
WINDOWS = KIND in ("win32", "win64")


def tool():
    if WINDOWS:
        return [os.path.join(SOURCE, "scripts", "wine_run.sh"), os.path.join(BUILD, "qunguan-host.exe")]
    return [os.path.join(BUILD, "qunguan-host")]


def gbk_ini(text):
    """A 群管.ini as a Windows editor saves it: GBK, CR LF."""
    return text.replace("\n", "\r\n").encode("gbk")


# A hand-kept file: comments, blank lines, a global list and two groups.
STORE = (
    "; 机器人的设置\n"
    "[群管]\n管理员=10001，\n关键字=全局词，\n"
    "\n"
    "[20001]\n"
    "关键字=代练，陪玩，广告，\n"
    "白名单=30012，\n"
    "; 本群的设置\n"
    "警告上限=5\n"
    "例外词=大麻烦，\n"
    "30003警告记录=2\n"
    "30003警告时间=1765000000，\n"
    "\n"
    "[20002]\n"
    "关键字=旧词，\n"
    "30004警告记录=1\n"
)


class ListToolCase(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="list-tool-")
        self.env = dict(os.environ, QUNGUAN_HOST_LANGUAGE="en")

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.folder, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def run_tool(self, *args, stdin=b""):
        result = subprocess.run(tool() + list(args), cwd=self.folder, input=stdin, env=self.env,
                                capture_output=True, timeout=TIMEOUT)
        return (result.returncode, result.stdout.decode("utf-8"),
                result.stderr.decode("utf-8", "replace"))

    def export(self, group, what=None):
        args = ["lists", "export", "--group", group] + (["--what", what] if what else [])
        status, out, err = self.run_tool(*args)
        self.assertEqual(status, 0, err)
        return out.splitlines()

    def store_lines(self):
        return self.read("群管.ini").decode("gbk").split("\r\n")


class ExportImportTest(ListToolCase):
    def test_round_trip_gives_the_same_list(self):
        self.write("群管.ini", gbk_ini(STORE))
        cases = [  # --what, group 20001's items
            (None, ["代练", "陪玩", "广告"]),
            ("白名单", ["30012"]),
            ("exceptions", ["大麻烦"]),
            ("链接白名单", []),
        ]
        for what, items in cases:
            self.assertEqual(self.export("20001", what), items, what)
        # Exported, imported into a group without the list: the same list, stored as the
        # module stores it.
        exported = subprocess.run(tool() + ["lists", "export", "--group", "20001"],
                                  cwd=self.folder, capture_output=True, env=self.env).stdout
        self.write("keywords.txt", exported)
        status, out, err = self.run_tool("lists", "import", "--group", "20003", "keywords.txt")
        self.assertEqual(status, 0, err)
        self.assertIn("3 added, 0 already listed, 0 lines refused; the list has 3 items", out)
        self.assertEqual(self.export("20003"), ["代练", "陪玩", "广告"])
        self.assertIn("[20003]\r\n关键字=代练，陪玩，广告，\r\n", self.read("群管.ini").decode("gbk"))
        # Imported back where it came from: nothing to add, and the file is left as it was.
        before = self.read("群管.ini")
        status, out, err = self.run_tool("lists", "import", "--group", "20001", "keywords.txt")
        self.assertEqual(status, 0, err)
        self.assertIn("0 added, 3 already listed", out)
        self.assertIn("keywords.txt:2: already listed: 陪玩", err)
        self.assertEqual(self.read("群管.ini"), before)

    def test_a_list_at_the_read_limit(self):
        # Written by hand past what the module reads: export says so, import leaves it alone.
        long_list = "，".join("词%04d" % i for i in range(2000)) + "，"
        self.write("群管.ini", gbk_ini("[20001]\n关键字=" + long_list + "\n"))
        self.write("items.txt", "外挂\n".encode("utf-8"))
        status, out, err = self.run_tool("lists", "export", "--group", "20001")
        self.assertEqual(status, 0, err)
        self.assertIn("limit of 10239 bytes", err)
        # 1279 items of 8 bytes with their "，" fit; the front of the next is not shown.
        self.assertEqual(out.splitlines(), ["词%04d" % i for i in range(1279)])
        before = self.read("群管.ini")
        status, out, err = self.run_tool("lists", "import", "--group", "20001", "items.txt")
        self.assertEqual(status, 1)
        self.assertIn("was not changed", err)
        self.assertEqual(self.read("群管.ini"), before)

    def test_gbk_and_utf8_files_give_the_same_list(self):
        files = {
            "gbk.txt": "外挂\r\n\r\n刷单\r\n代练\r\n".encode("gbk"),
            "utf8.txt": "外挂\n\n刷单\n代练\n".encode("utf-8"),
            "utf8-bom.txt": "\ufeff外挂\r\n\r\n刷单\r\n代练\r\n".encode("utf-8"),
        }
        for name, data in files.items():
            self.write("群管.ini", gbk_ini(STORE))
            self.write(name, data)
            status, out, err = self.run_tool("lists", "import", "--group", "20001", name)
            self.assertEqual(status, 0, name + err)
            self.assertEqual(self.export("20001"), ["代练", "陪玩", "广告", "外挂", "刷单"], name)
            self.assertIn(name + ":4: already listed: 代练", err)
        self.write("utf16.txt", "外挂\r\n".encode("utf-16"))
        status, out, err = self.run_tool("lists", "import", "--group", "20001", "utf16.txt")
        self.assertEqual(status, 2)
        self.assertIn("UTF-16", err)

    def test_bad_lines_are_refused_by_line_the_rest_taken(self):
        cases = [  # --what, file (UTF-8), refused lines, the list after
            ("关键字", "刷单\n代，练\n外挂\n表情😀\n", [2, 4],
             ["代练", "陪玩", "广告", "刷单", "外挂"]),
            ("白名单", "30013\nabc\n３００１４\n1234567890123\n", [2, 4],
             ["30012", "30013", "30014"]),
            ("例外词", "小麻烦\n代练\n有#号\n", [2, 3], ["大麻烦", "小麻烦"]),
            ("链接白名单", "qq.com\ncom\n", [2], ["qq.com"]),
        ]
        for what, text, refused, after in cases:
            self.write("群管.ini", gbk_ini(STORE))
            self.write("items.txt", text.encode("utf-8"))
            status, out, err = self.run_tool("lists", "import", "--group", "20001", "items.txt",
                                             "--what", what)
            self.assertEqual(status, 1, what)
            named = sorted(int(line.split(":")[1]) for line in err.splitlines()
                           if ": refused: " in line)
            self.assertEqual(named, refused, what + err)
            self.assertEqual(self.export("20001", what), after, what)
        # A setting's item is refused with the chat's own reason.
        self.assertIn("items.txt:2: refused: the chat's 设置# refuses it too: ", err)

    def test_dry_run_writes_nothing_and_replace_replaces(self):
        self.write("群管.ini", gbk_ini(STORE))
        self.write("items.txt", "外挂\n陪玩\n".encode("utf-8"))
        before = self.read("群管.ini")
        for extra, shown in ((["--dry-run"], ["代练", "陪玩", "广告", "外挂"]),
                             (["--dry-run", "--replace"], ["外挂", "陪玩"])):
            status, out, err = self.run_tool("lists", "import", "--group", "20001", "items.txt",
                                             *extra)
            self.assertEqual(status, 0, err)
            self.assertEqual(self.read("群管.ini"), before, extra)
            lines = out.splitlines()
            self.assertTrue(lines[0].startswith("(dry run"), out)
            self.assertEqual(lines[1:1 + len(shown)], shown, extra)
        self.assertEqual(set(os.listdir(self.folder)) - {".群管.ini.lock"},
                         {"群管.ini", "items.txt"})
        status, out, err = self.run_tool("lists", "import", "--group", "20001", "items.txt",
                                         "--replace")
        self.assertEqual(status, 0, err)
        self.assertEqual(self.export("20001"), ["外挂", "陪玩"])
        # Only the list's line changed: every other line, comments and line ends included.
        old, new = before.decode("gbk").split("\r\n"), self.store_lines()
        self.assertEqual(len(old), len(new))
        changed = [(a, b) for a, b in zip(old, new) if a != b]
        self.assertEqual(changed, [("关键字=代练，陪玩，广告，", "关键字=外挂，陪玩，")])

    def test_the_module_reads_the_imported_list(self):
        self.write("群管.ini", gbk_ini(STORE))
        self.write("items.txt", "刷单\n".encode("gbk"))
        status, out, err = self.run_tool("lists", "import", "--group", "20002", "items.txt")
        self.assertEqual(status, 0, err)
        status, out, err = self.run_tool("chat", "--group", "20002", "--as", "30005",
                                         stdin="兼职刷单\n".encode("utf-8"))
        self.assertEqual(status, 0, err)
        self.assertIn("@30005你发送了非法内容：刷单已经被警告了1次", out)

    @unittest.skipIf(WINDOWS, "the lock is a byte-range lock there; flock is POSIX")
    def test_import_waits_for_the_store_lock(self):
        import fcntl
        import time
        self.write("群管.ini", gbk_ini(STORE))
        self.write("items.txt", "外挂\n".encode("utf-8"))
        before = self.read("群管.ini")
        # A module in the middle of a command holds the lock beside the store.
        with open(self.path(".群管.ini.lock"), "a+b") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            importing = subprocess.Popen(tool() + ["lists", "import", "--group", "20001",
                                                   "items.txt"], cwd=self.folder, env=self.env,
                                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            time.sleep(0.5)
            self.assertIsNone(importing.poll())
            self.assertEqual(self.read("群管.ini"), before)
            fcntl.flock(lock, fcntl.LOCK_UN)
        out, err = importing.communicate(timeout=TIMEOUT)
        self.assertEqual(importing.returncode, 0, err)
        self.assertEqual(self.export("20001"), ["代练", "陪玩", "广告", "外挂"])

    @unittest.skipIf(WINDOWS, "symbolic links and permission bits are POSIX")
    def test_a_linked_store_stays_a_link_and_keeps_its_mode(self):
        os.mkdir(self.path("real"))
        real = self.path(os.path.join("real", "群管.ini"))
        with open(real, "wb") as f:
            f.write(gbk_ini(STORE))
        os.chmod(real, 0o600)
        os.symlink(os.path.join("real", "群管.ini"), self.path("群管.ini"))
        self.write("items.txt", "外挂\n".encode("utf-8"))
        for args in (["import", "--group", "20001", "items.txt"],
                     ["copy", "--from", "20001", "--to", "20002"]):
            status, out, err = self.run_tool("lists", *args)
            self.assertEqual(status, 0, err)
            self.assertTrue(os.path.islink(self.path("群管.ini")), args)
            self.assertEqual(os.stat(real).st_mode & 0o777, 0o600, args)
        self.assertEqual(self.export("20002"), ["代练", "陪玩", "广告", "外挂"])
        self.assertEqual([n for n in os.listdir(self.path("real")) if n.endswith(".tmp")], [])

    def test_wrong_command_lines(self):
        self.write("群管.ini", gbk_ini(STORE))
        cases = [
            (["lists"], "lists takes export, import or copy"),
            (["lists", "show"], "lists takes export, import or copy"),
            (["lists", "export"], "lists export needs --group N"),
            (["lists", "export", "--group", "x1"], "--group takes a group number"),
            (["lists", "export", "--group", "1", "--what", "管理员"], "--what takes 关键字"),
            (["lists", "import", "--group", "1"], "lists import needs FILE"),
            (["lists", "export", "--group", "1", "--replace"], "lists export has no option --replace"),
            (["lists", "copy", "--from", "1", "--to", "1"], "--from and --to name the same group"),
            (["lists", "copy", "--from", "1"], "lists copy needs --to N"),
        ]
        for args, message in cases:
            status, out, err = self.run_tool(*args)
            self.assertEqual(status, 2, args)
            self.assertIn(message, err, args)
        self.assertEqual(self.read("群管.ini"), gbk_ini(STORE))


class CopyTest(ListToolCase):
    def test_copy_takes_lists_and_settings_not_members_state(self):
        self.write("群管.ini", gbk_ini(STORE))
        before = self.read("群管.ini").decode("gbk")
        status, out, err = self.run_tool("lists", "copy", "--from", "20001", "--to", "20002",
                                         "--dry-run")
        self.assertEqual(status, 0, err)
        self.assertIn("copied 4 keys of [20001] to [20002]: 关键字, 白名单, 警告上限, 例外词", out)
        self.assertEqual(self.read("群管.ini").decode("gbk"), before)
        status, out, err = self.run_tool("lists", "copy", "--from", "20001", "--to", "20002")
        self.assertEqual(status, 0, err)
        after = self.read("群管.ini").decode("gbk")
        # [20002] gets the lists and settings, keeps its own member's count, and gets none of
        # 20001's members' state; everything before it is as it was.
        self.assertTrue(after.startswith(before[:before.index("[20002]")]))
        self.assertEqual(after[after.index("[20002]"):],
                         "[20002]\r\n关键字=代练，陪玩，广告，\r\n30004警告记录=1\r\n白名单=30012，\r\n"
                         "警告上限=5\r\n例外词=大麻烦，\r\n")
        for group in ("20002",):
            self.assertEqual(self.export(group), ["代练", "陪玩", "广告"])
        # A new group's section is made at the end.
        status, out, err = self.run_tool("lists", "copy", "--from", "20001", "--to", "20009")
        self.assertEqual(status, 0, err)
        self.assertEqual(self.export("20009", "白名单"), ["30012"])
        status, out, err = self.run_tool("lists", "copy", "--from", "20077", "--to", "20001")
        self.assertEqual(status, 2)
        self.assertIn("no section [20077]", err)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
