#!/usr/bin/env python3
"""HTTPS server for the update checker's tests. It runs only inside the private network namespace
that ctest-wrapper.sh makes, and serves only on loopback addresses there:

  127.0.0.1:443  "updates.test", certificate signed by the test CA: files from the www folder,
                 plus /redirect (301), /stall-headers and /stall-body
  127.0.0.2:443  "untrusted.test", a self-signed certificate: the same files
  127.0.0.3:443  accepts connections and never answers the TLS handshake
  127.0.0.4:443  never answers a connect: its queue of waiting connections is full, so the
                 system drops every new one unanswered
  127.0.0.5:53   the name server of the namespace (UDP): it never answers a question about
                 UNANSWERED_NAME, answers one about LATE_NAME after LATE_ANSWER_SECONDS, and
                 says "no such name" to every question

Every stall on 127.0.0.1 and 127.0.0.3 ends by itself after STALL_SECONDS, well inside a minute;
an unanswered connect or name lookup ends at the client's own time-out (libcurl's connect
time-out, the 30 s of the namespace's resolver settings).
"""
import argparse
import http.server
import os
import socket
import ssl
import sys
import threading
import time

STALL_SECONDS = 45
STALL_BODY_SIZE = 200000
STALL_BODY_SENT = 65536
# /stall-body sends its bytes in two pieces this far apart, closer than the checker's progress
# interval, so the second piece arrives while the first one's report still holds the next back.
STALL_BODY_PIECE_GAP_SECONDS = 0.02
UNANSWERED_NAME = b"unanswered.test"
LATE_NAME = b"late.test"
LATE_ANSWER_SECONDS = 1.0
DNS_LARGEST_QUERY = 4096
DNS_STOP_CHECK_SECONDS = 0.5
DNS_HEADER_BYTES = 12
DNS_QUESTION_TAIL_BYTES = 4  # type and class after the name
DNS_ANSWER_FLAG = 0x80  # "this is an answer", first flag byte
DNS_RECURSION_DESIRED = 0x01  # first flag byte, echoed from the question
DNS_NO_SUCH_NAME = 0x83  # second flag byte: recursion available, rcode 3 "no such name"
DNS_ONE_QUESTION_NO_RECORDS = b"\x00\x01" + b"\x00" * 6


def stall(stop):
    stop.wait(STALL_SECONDS)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    root = "."
    stop = threading.Event()

    def log_message(self, format, *args):
        pass

    def send_plain(self, status, length, extra=()):
        self.send_response(status)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(length))
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        if path == "/redirect":
            self.send_plain(301, 0, [("Location", "https://updates.test/files/installer.bin")])
            return
        if path == "/stall-headers":
            self.send_plain(200, 1000)
            self.wfile.flush()
            stall(self.stop)
            self.close_connection = True
            return
        if path == "/stall-body":
            self.send_plain(200, STALL_BODY_SIZE)
            half = STALL_BODY_SENT // 2
            self.wfile.write(b"s" * half)
            self.wfile.flush()
            time.sleep(STALL_BODY_PIECE_GAP_SECONDS)
            self.wfile.write(b"s" * (STALL_BODY_SENT - half))
            self.wfile.flush()
            stall(self.stop)
            self.close_connection = True
            return

        root = os.path.realpath(self.root)
        file = os.path.realpath(os.path.join(root, path.lstrip("/")))
        if not file.startswith(root + os.sep) or not os.path.isfile(file):
            body = b"not here"
            self.send_plain(404, len(body))
            self.wfile.write(body)
            return
        with open(file, "rb") as source:
            data = source.read()
        self.send_plain(200, len(data))
        self.wfile.write(data)


def https_server(address, certificate, key):
    server = http.server.ThreadingHTTPServer((address, 443), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(certificate, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    return server


def silent_listener(address, stop):
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind((address, 443))
    listener.listen(16)

    def hold(connection):
        stop.wait(STALL_SECONDS)
        connection.close()

    def accept():
        while not stop.is_set():
            try:
                connection, _ = listener.accept()
            except OSError:
                return
            threading.Thread(target=hold, args=(connection,), daemon=True).start()

    threading.Thread(target=accept, daemon=True).start()
    return listener


def deaf_listener(address):
    """A listener that takes one connection into its queue and never accepts it: with the queue
    full, the system drops every further connection attempt without an answer."""
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind((address, 443))
    listener.listen(0)
    filler = socket.create_connection((address, 443), timeout=5)
    return [listener, filler]


def question_name(query):
    """The name a DNS query asks about, as dotted lower-case bytes, and where its question ends;
    (None, 0) when the query is cut short."""
    labels = []
    at = DNS_HEADER_BYTES
    while at < len(query):
        length = query[at]
        if length == 0:
            return b".".join(labels).lower(), at + 1 + DNS_QUESTION_TAIL_BYTES
        labels.append(query[at + 1:at + 1 + length])
        at += 1 + length
    return None, 0


def send_quietly(server, reply, client):
    """Sends the reply unless the server has closed meanwhile."""
    try:
        server.sendto(reply, client)
    except OSError:
        pass


def name_server(address, stop):
    server = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    server.bind((address, 53))
    server.settimeout(DNS_STOP_CHECK_SECONDS)

    def serve():
        while not stop.is_set():
            try:
                query, client = server.recvfrom(DNS_LARGEST_QUERY)
            except socket.timeout:
                continue
            except OSError:
                return
            name, end = question_name(query)
            if name is None or name == UNANSWERED_NAME or end > len(query):
                continue
            # The same id and question, flagged as an answer with "no such name".
            flags = bytes([DNS_ANSWER_FLAG | (query[2] & DNS_RECURSION_DESIRED), DNS_NO_SUCH_NAME])
            reply = query[:2] + flags + DNS_ONE_QUESTION_NO_RECORDS + query[DNS_HEADER_BYTES:end]
            if name == LATE_NAME:
                threading.Timer(LATE_ANSWER_SECONDS, send_quietly, (server, reply, client)).start()
            else:
                server.sendto(reply, client)

    threading.Thread(target=serve, daemon=True).start()
    return server


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--www", required=True)
    parser.add_argument("--certs", required=True)
    parser.add_argument("--ready", required=True)
    options = parser.parse_args()

    Handler.root = options.www
    certs = options.certs
    servers = [
        https_server("127.0.0.1", os.path.join(certs, "updates.crt"), os.path.join(certs, "updates.key")),
        https_server("127.0.0.2", os.path.join(certs, "untrusted.crt"), os.path.join(certs, "untrusted.key")),
    ]
    listener = silent_listener("127.0.0.3", Handler.stop)
    deaf = deaf_listener("127.0.0.4")
    names = name_server("127.0.0.5", Handler.stop)
    for server in servers:
        threading.Thread(target=server.serve_forever, daemon=True).start()

    with open(options.ready, "w") as ready:
        ready.write("ready\n")

    try:
        while True:
            time.sleep(1)
    except KeyboardInterrupt:
        pass
    finally:
        Handler.stop.set()
        listener.close()
        names.close()
        for held in deaf:
            held.close()
        for server in servers:
            server.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(main())
