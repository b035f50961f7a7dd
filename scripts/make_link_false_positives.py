#!/usr/bin/env python3
"""Writes bench/data/link_false_positives.txt: ordinary texts that hold no link.

Usage: make_link_false_positives.py [OUTPUT]   (default: standard output)

The list that the link detector's false-positive count reads (bench/link_false_positives.cc).
Three parts, one text a line:
  - file names: the names of the files that Debian packages the build already installs put on
    the machine (the Python and Perl libraries, CMake's modules, GoogleTest, the publicsuffix
    and media-types data), at most a few of each extension, so that every extension shows;
  - English sentences from the licence texts of base-files (/usr/share/common-licenses), as
    written, and two sentences joined the way people type in a chat: "...the work.so you may..."
    without the space after the full stop;
  - a few chat lines written here, of the kinds a group sees ("okay.so what", "ASP.NET").
"""
import os
import re
import subprocess
import sys

PACKAGES = ["libpython3.11-minimal", "libpython3.11-stdlib", "perl-modules-5.36", "cmake-data",
            "googletest", "libgtest-dev", "publicsuffix", "media-types", "base-files",
            "python3-minimal", "wamerican"]
PER_EXTENSION = 4
LICENCES = ["GPL-3", "Apache-2.0", "LGPL-2.1", "MPL-2.0", "Artistic"]
SENTENCES = 250
JOINED = 250

CHAT = """readme.md
setup.py
main.rs
run.sh
libfoo.so
file.zip
movie.mov
Hi.It's me
Mr.Li
okay.so what
thanks.love you
that.is.it
ASP.NET
test.app
hello.world
ok.see you tomorrow
fine.me too
no.it is not
good.so am i
sure.we can
lol.my bad
wait.is it
done.no problem
yes.me
right.so
sorry.my fault
cool.love it
Node.js and Vue.js
I use C#.NET at work
Dr.Wang said so
Ms.Zhang
St.Louis
U.S.A.
e.g. this one
i.e. that one
version 1.2.3
v2.0.1
Python 3.11.2
a.m. or p.m.
see section 4.2
pages 1.5 to 2.0
it costs 3.50
score was 7.5
the file index.html
open config.json
edit the .bashrc
copy notes.txt
run make.bat
check build.gradle
package.json changed
open main.go
see Cargo.toml
look at app.py
Dockerfile and docker-compose.yml
the log is in error.log
print("hello.world")
obj.method()
self.name
this.state
user.id
window.location
math.pi
np.array
os.path.join
console.log
String.format
System.out.println
"""


def package_files():
    names = set()
    for package in PACKAGES:
        try:
            listing = subprocess.run(["dpkg-query", "-L", package], capture_output=True,
                                     text=True, check=True).stdout
        except (OSError, subprocess.CalledProcessError):
            continue
        for path in listing.splitlines():
            name = os.path.basename(path)
            if "." in name.strip(".") and name.isascii() and " " not in name:
                names.add(name)
    by_extension = {}
    for name in sorted(names):
        by_extension.setdefault(name.rsplit(".", 1)[1].lower(), []).append(name)
    chosen = []
    for extension in sorted(by_extension):
        chosen += by_extension[extension][:PER_EXTENSION]
    return chosen


def licence_sentences():
    sentences = []
    for licence in LICENCES:
        path = os.path.join("/usr/share/common-licenses", licence)
        try:
            with open(path, encoding="utf-8") as text:
                words = " ".join(text.read().split())
        except OSError:
            continue
        for sentence in re.split(r"(?<=[.!?])\s+", words):
            if "://" in sentence or "www." in sentence or "@" in sentence:
                continue  # an address: a link, not a false positive
            if 20 <= len(sentence) <= 160 and sentence[0].isalpha() and sentence.isascii():
                sentences.append(sentence)
    return sentences


def chat_joins(sentences):
    joins = []
    for first, second in zip(sentences, sentences[1:]):
        if not first.endswith("."):
            continue
        tail = " ".join(first.split()[-4:])
        head = " ".join(second.split()[:4])
        joins.append(tail + head[0].lower() + head[1:])
    return joins


def spread(items, count):
    if len(items) <= count:
        return items
    step = len(items) / count
    return [items[int(i * step)] for i in range(count)]


def main(argv):
    sentences = licence_sentences()
    lines = ["# Ordinary texts that hold no link, one a line (made by",
             "# scripts/make_link_false_positives.py; do not edit by hand)."]
    lines += package_files()
    lines += spread(sentences, SENTENCES)
    lines += spread(chat_joins(sentences), JOINED)
    lines += CHAT.strip().splitlines()
    seen = set()
    unique = [line for line in lines if not (line in seen or seen.add(line))]
    text = "\n".join(unique) + "\n"
    if len(argv) > 1:
        with open(argv[1], "w", encoding="utf-8", newline="\n") as output:
            output.write(text)
    else:
        sys.stdout.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
