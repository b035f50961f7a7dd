#!/usr/bin/env python3
"""make_i386_probe.py OUT: writes the smallest static 32-bit x86 Linux program, which exits with
status 42 through the int 0x80 system call and does nothing else.

scripts/test.sh runs it to learn whether this machine runs 32-bit programs natively (then Wine's
32-bit loader runs too): "Exec format error" where the kernel has no 32-bit user mode.
"""
import os
import struct
import sys

BASE = 0x08048000
EHDR_SIZE = 52
PHDR_SIZE = 32
# mov eax, 1 (exit); mov ebx, 42; int 0x80
CODE = bytes.fromhex("b801000000" "bb2a000000" "cd80")


def probe() -> bytes:
    entry = BASE + EHDR_SIZE + PHDR_SIZE
    size = EHDR_SIZE + PHDR_SIZE + len(CODE)
    ident = b"\x7fELF" + bytes([1, 1, 1, 0]) + bytes(8)  # 32-bit, little-endian, version 1
    ehdr = ident + struct.pack("<HHIIIIIHHHHHH", 2, 3, 1, entry, EHDR_SIZE, 0, 0, EHDR_SIZE,
                               PHDR_SIZE, 1, 0, 0, 0)  # ET_EXEC, EM_386, one program header
    phdr = struct.pack("<IIIIIIII", 1, 0, BASE, BASE, size, size, 5, 0x1000)  # PT_LOAD, R+X
    return ehdr + phdr + CODE


def main() -> int:
    with open(sys.argv[1], "wb") as f:
        f.write(probe())
    os.chmod(sys.argv[1], 0o755)
    return 0


if __name__ == "__main__":
    sys.exit(main())
