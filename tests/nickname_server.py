#!/usr/bin/env python3
"""A stand-in for the nickname service, on 127.0.0.1, for the nickname tests.

    nickname_server.py -- COMMAND [ARG...]
        Starts the server on an ephemeral port, runs COMMAND with QUNGUAN_NICKNAME_HOST set to
        127.0.0.1:PORT, stops the server and exits with COMMAND's status.
    nickname_server.py
        Prints the port and serves until standard input closes.

Either way the server ends by itself after LIFETIME seconds at the latest.

The answer is chosen by the requested number (the query after "uins="); see answer_for. Names are
wrapped the way the lookup expects them: between a comma-quote and a quote-comma.
"""

import os
import socket
import socketserver
import subprocess
import sys
import threading
import time

LIFETIME = 600  # seconds; a hung test run cannot keep the server alive longer
MIB = 1048576  # the lookup reads at most this many bytes of a body

NAME25 = b"abcdefghijklmnopqrstuvwxy"
NAME26 = b"abcdefghijklmnopqrstuvwxyz"
GBK_NAME = "这是一个足够长的中文昵称呀".encode("gbk")  # 26 bytes
FILLER = b"."  # holds neither marker


def wrapped(name):
    return b'cb({"data":[0,"' + name + b'",0]})'


def ending_at(offset, piece, total):
    """`total` filler bytes with `piece` placed so that its last byte is byte number `offset`."""
    before = FILLER * (offset - len(piece))
    return before + piece + FILLER * (total - offset)


# number -> (status, body, send Content-Length)
PLAIN = {
    b"name25": (200, wrapped(NAME25), True),
    b"name26": (200, wrapped(NAME26), True),
    b"gbk": (200, wrapped(GBK_NAME), True),
    b"nul-before": (200, b"cb(\0" + wrapped(NAME26), True),
    b"nul-after": (200, wrapped(NAME26) + b"\0" + wrapped(NAME25), True),
    b"status404": (404, wrapped(NAME26), True),
    b"status500": (500, wrapped(NAME26), True),
    # No comma-quote at all: the bytes from position 1 up to the first quote-comma.
    b"no-left": (200, b'abcdefghijklmnopqrstuvwxyz0123",0]})', True),
    b"big": (200, wrapped(NAME26) + FILLER * (3 * MIB), True),
    b"big-unsized": (200, wrapped(NAME26) + FILLER * (3 * MIB), False),
    # The right marker's last byte is the last byte read, or the first one not read.
    b"edge-in": (200, ending_at(MIB, b',"' + NAME26 + b'",', 3 * MIB), True),
    b"edge-out": (200, ending_at(MIB + 1, b',"' + NAME26 + b'",', 3 * MIB), True),
    b"edge-in-unsized": (200, ending_at(MIB, b',"' + NAME26 + b'",', 3 * MIB), False),
}

REASONS = {200: b"OK", 302: b"Found", 404: b"Not Found", 500: b"Internal Server Error"}


class State:
    lock = threading.Lock()
    heads = []  # every request head received, but those asking for "last"
    blackhole_port = 0


def request_number(head):
    target = head.split(b"\r\n", 1)[0].split(b" ")
    target = target[1] if len(target) > 1 else b""
    at = target.find(b"uins=")
    return target[at + 5:] if at >= 0 else None


def respond(sock, status, body, sized=True, extra=b""):
    head = b"HTTP/1.0 %d %s\r\nContent-Type: text/html\r\nConnection: close\r\n" % (
        status, REASONS.get(status, b"Status"))
    if sized:
        head += b"Content-Length: %d\r\n" % len(body)
    try:
        sock.sendall(head + extra + b"\r\n" + body)
    except OSError:
        pass  # the client stops reading after its bound and closes


def wait_for_close(sock, seconds):
    """Holds the connection, sending nothing, until the client gives up (or `seconds` pass)."""
    sock.settimeout(1)
    for _ in range(seconds):
        try:
            if not sock.recv(4096):
                return
        except socket.timeout:
            continue
        except OSError:
            return


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        sock = self.request
        sock.settimeout(10)
        head = b""
        try:
            while b"\r\n\r\n" not in head and len(head) < 65536:
                chunk = sock.recv(4096)
                if not chunk:
                    break
                head += chunk
        except OSError:
            return
        head = head.split(b"\r\n\r\n", 1)[0]
        number = request_number(head)
        with State.lock:
            if number == b"last":
                previous = State.heads[-1] if State.heads else b""
            else:
                State.heads.append(head)

        if number in PLAIN:
            respond(sock, *PLAIN[number])
        elif number == b"last":  # the head of the request before this one
            respond(sock, 200, wrapped(previous))
        elif number == b"echo":  # the head of this request
            respond(sock, 200, wrapped(head))
        elif number == b"redirect":
            respond(sock, 302, b"", extra=b"Location: /fcg-bin/cgi_get_score.fcg?mask=7&uins=name26\r\n")
        elif number == b"to-blackhole":  # a server whose connections are never set up
            respond(sock, 302, b"", extra=b"Location: http://127.0.0.1:%d/x\r\n" % State.blackhole_port)
        elif number == b"close":
            pass  # closed without a byte of answer
        elif number == b"hang":
            wait_for_close(sock, 60)
        elif number == b"slow-head":  # the head a byte a second (19 s), then a name
            try:
                for byte in b"HTTP/1.0 200 OK\r\n\r\n":
                    sock.sendall(bytes([byte]))
                    time.sleep(1)
                sock.sendall(wrapped(NAME26))
            except OSError:
                pass
        elif number == b"drip":  # a name at once, then one byte a second, never ending
            try:
                sock.sendall(b"HTTP/1.0 200 OK\r\nConnection: close\r\n\r\n" + wrapped(NAME26))
                for _ in range(60):
                    time.sleep(1)
                    sock.sendall(FILLER)
            except OSError:
                pass
        else:
            respond(sock, 200, wrapped(b"short"))


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True
    request_queue_size = 64  # the tests connect from several threads at once


def open_blackhole():
    """A listening socket whose accept queue is kept full, so further connects get no answer."""
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(0)
    fillers = []
    for _ in range(4):
        s = socket.socket()
        s.setblocking(False)
        s.connect_ex(listener.getsockname())
        fillers.append(s)
    time.sleep(0.2)
    return listener, fillers


def main():
    server = Server(("127.0.0.1", 0), Handler)
    port = server.server_address[1]
    blackhole = open_blackhole()
    State.blackhole_port = blackhole[0].getsockname()[1]
    threading.Thread(target=server.serve_forever, daemon=True).start()
    timer = threading.Timer(LIFETIME, lambda: os._exit(124))
    timer.daemon = True
    timer.start()

    args = sys.argv[1:]
    if args and args[0] == "--":
        args = args[1:]
    if args:
        env = dict(os.environ, QUNGUAN_NICKNAME_HOST="127.0.0.1:%d" % port)
        try:
            status = subprocess.run(args, env=env, timeout=LIFETIME - 10).returncode
        except subprocess.TimeoutExpired:
            print("nickname_server: the command ran too long", file=sys.stderr)
            status = 124
        except OSError as error:
            print("nickname_server: cannot run %s: %s" % (args[0], error), file=sys.stderr)
            status = 127
    else:
        print(port, flush=True)
        sys.stdin.read()
        status = 0
    server.shutdown()
    server.server_close()
    sys.exit(status)


if __name__ == "__main__":
    main()
