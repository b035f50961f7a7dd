#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, as root. Safe to run again:
# it only installs what is missing.
set -euo pipefail

need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
  updated=no
fi

# chromium opens the moderation record's report page in a test, with a font that has the
# Chinese characters for its screenshot.
# faketime moves the clock of the policy tests; publicsuffix, media-types and wamerican are the
# data of the tables of top-level domains (scripts/make_top_level_domains.py) and of the link
# detector's list of ordinary texts (scripts/make_link_false_positives.py); opencc and
# libopencc-data are the data of the fold table's regeneration test, unicode-data that of the
# pinyin reading table (scripts/make_pinyin_table.py); manpages-zh is the ordinary Chinese text
# of the pinyin mode's false-positive count (scripts/make_chinese_sentences.py), and the zh_CN
# message catalogues of git ... iso-codes its second corpus (scripts/make_catalogue_sentences.py);
# python3-jieba's dictionary is the data of the pinyin mode's table of common words
# (scripts/make_common_words.py).
# libedit-dev gives qunguan-host's chat prompt its line editing (history, cursor keys).
# clang and libclang-rt-14-dev (libFuzzer and clang's sanitizer runtimes, only recommended by
# clang, so named here) are for the linux-fuzz preset; the other builds use gcc.
# wine64 and the x86_64 mingw-w64 compiler are for the win64 preset, whose programs Wine's 64-bit
# loader runs natively; qemu-user-static runs Wine's 32-bit loader on machines that run no 32-bit
# program natively (scripts/test.sh registers it with binfmt_misc only while it runs).
for p in cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev \
         g++-mingw-w64-i686-posix mingw-w64-i686-dev \
         g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev wine64 qemu-user-static \
         wine wine32:i386 locales libcurl4-openssl-dev python3 file valgrind \
         clang libclang-rt-14-dev faketime publicsuffix media-types wamerican chromium \
         fonts-wqy-zenhei opencc libopencc-data libedit-dev unicode-data manpages-zh python3-jieba \
         git gnupg-l10n coreutils libgtk-3-common libgtk2.0-common libc-l10n libglib2.0-data \
         dpkg binutils-common xkb-data apt gettext bash tar diffutils findutils grep sed wget \
         make shared-mime-info psmisc procps iso-codes; do
  have "$p" || need+=("$p")
done

if [ "${#need[@]}" -gt 0 ]; then
  echo "setup: installing ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${need[@]}"
fi

# Wine maps GBK file names to the Linux file system through the zh_CN.UTF-8 locale.
if ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'; then
  echo "setup: generating the zh_CN.UTF-8 locale"
  localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
fi
