#!/usr/bin/env python3
"""HTTPS server for the update checker's tests. It runs only inside the private network namespace
that ctest-wrapper.sh makes, and serves only on loopback addresses there:

  127.0.0.1:443  "updates.test", certificate signed by the test CA: files from the www folder,
                 plus /redirect (301), /stall-headers and /stall-body
  127.0.0.2:443  "untrusted.test", a self-signed certificate: the same files
  127.0.0.3:443  accepts connections and never answers the TLS handshake

Every stall ends by itself after STALL_SECONDS, well inside a minute.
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
            self.wfile.write(b"s" * STALL_BODY_SENT)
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
        for server in servers:
            server.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(main())
