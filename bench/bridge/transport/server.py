"""The file server of bench/bridge/transport: the page (index.html + page.js), the file as one HTTP body (/body) and
the file over a WebSocket in binary messages of MESSAGE bytes (/ws). Prints its port, then serves until killed.
Usage: server.py FILE [MESSAGE_BYTES]"""
import base64
import hashlib
import os
import socket
import struct
import sys
import threading

FILE = sys.argv[1]
MESSAGE = int(sys.argv[2]) if len(sys.argv) > 2 else 1 << 20
HERE = os.path.dirname(os.path.abspath(__file__))
PAGE = b'<html><body><p>transport</p><script src="page.js"></script></body></html>'
WS_GUID = b"258EAFA5-E914-47DA-95CA-C5AB0DC85B11"


def answer(conn, body, kind):
    head = "HTTP/1.1 200 OK\r\nContent-Length: %d\r\nContent-Type: %s\r\nConnection: close\r\n\r\n"
    conn.sendall((head % (len(body), kind)).encode() + body)


def websocket(conn, key):
    accept = base64.b64encode(hashlib.sha1(key + WS_GUID).digest())
    conn.sendall(b"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                 b"Sec-WebSocket-Accept: " + accept + b"\r\n\r\n")
    with open(FILE, "rb") as f:
        while data := f.read(MESSAGE):
            n = len(data)
            size = bytes([126]) + struct.pack(">H", n) if n < 65536 else bytes([127]) + struct.pack(">Q", n)
            conn.sendall(bytes([0x82]) + size + data)
    conn.sendall(bytes([0x88, 2, 3, 232]))  # close, 1000
    conn.settimeout(5)
    try:
        conn.recv(64)
    except OSError:
        pass


def serve(conn):
    with conn:
        head = b""
        while b"\r\n\r\n" not in head:
            data = conn.recv(4096)
            if not data:
                return
            head += data
        lines = head.split(b"\r\n")
        path = lines[0].split()[1].decode()
        headers = {k.strip().lower(): v.strip() for k, _, v in (l.partition(b":") for l in lines[1:]) if v}
        if path == "/ws":
            websocket(conn, headers[b"sec-websocket-key"])
        elif path == "/body":
            size = os.path.getsize(FILE)
            conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\nContent-Type: application/octet-stream\r\n"
                         b"Connection: close\r\n\r\n" % size)
            with open(FILE, "rb") as f:
                conn.sendfile(f)
        elif path == "/page.js":
            with open(os.path.join(HERE, "page.js"), "rb") as f:
                answer(conn, f.read(), "text/javascript")
        else:
            answer(conn, PAGE, "text/html")


listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(8)
print(listener.getsockname()[1], flush=True)
while True:
    conn, _ = listener.accept()
    threading.Thread(target=serve, args=(conn,), daemon=True).start()
