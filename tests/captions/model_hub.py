#!/usr/bin/env python3
"""A loopback HTTPS stand-in for the model hub, for the download tests.

Serves the files of ROOT by their base name under any path, logging each request
path to ROOT/requests.log. A file "<name>.mode" beside a file changes its answer:
  404        -> 404 Not Found, no body
  cut        -> Content-Length of the whole file, half of it sent, then the connection closed
  nolength   -> the body without Content-Length (connection-close delimited)
  slow       -> the body in small pieces with pauses (for concurrency and cancel tests)
  endless    -> no Content-Length, the file's bytes over and over until the client hangs up
Usage: model_hub.py ROOT CERT KEY PORT_FILE
"""
import http.server
import os
import socketserver
import ssl
import sys
import threading
import time

ROOT, CERT, KEY, PORT_FILE = sys.argv[1:5]
lock = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        with lock, open(os.path.join(ROOT, "requests.log"), "a") as log:
            log.write(self.path + "\n")
        name = os.path.basename(self.path)
        path = os.path.join(ROOT, name)
        mode_path = path + ".mode"
        mode = open(mode_path).read().strip() if os.path.exists(mode_path) else ""
        if mode == "404" or not os.path.isfile(path):
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        data = open(path, "rb").read()
        self.send_response(200)
        if mode not in ("nolength", "endless"):
            self.send_header("Content-Length", str(len(data)))
        self.send_header("Connection", "close")
        self.end_headers()
        try:
            if mode == "cut":
                self.wfile.write(data[: len(data) // 2])
                self.wfile.flush()
                self.connection.shutdown(2)
            elif mode == "slow":
                step = max(1, len(data) // 40)
                for at in range(0, len(data), step):
                    self.wfile.write(data[at : at + step])
                    self.wfile.flush()
                    time.sleep(0.05)
            elif mode == "endless":
                piece = (data or b"e") * max(1, 65536 // max(1, len(data)))
                while True:
                    self.wfile.write(piece)
            else:
                self.wfile.write(data)
        except (BrokenPipeError, ConnectionResetError, OSError):
            pass
        self.close_connection = True


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


server = Server(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(CERT, KEY)
server.socket = context.wrap_socket(server.socket, server_side=True)
with open(PORT_FILE + ".part", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(PORT_FILE + ".part", PORT_FILE)
server.serve_forever()
