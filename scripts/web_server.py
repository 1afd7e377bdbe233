#!/usr/bin/env python3
"""Serves the browser build's page (build/web): files as they are, gzip-compressed for a browser that accepts it
(what a phone on the network then downloads), never cached stale. Only the files of the folder are served.

usage: web_server.py --directory DIR [--bind ADDRESS] [--port N]    (port 0 picks a free one)
The first line printed is "serving DIR on http://ADDRESS:PORT/".
"""
import argparse
import functools
import gzip
import http.server
import os
import sys
import threading

COMPRESSED_TYPES = {".html", ".js", ".wasm", ".data", ".json", ".css", ".svg"}


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".js": "text/javascript", ".data": "application/octet-stream"}
    _packed = {}
    _lock = threading.Lock()

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        if not accepts or os.path.splitext(path)[1] not in COMPRESSED_TYPES or not os.path.isfile(path):
            return super().send_head()
        body = self.packed(path)
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command == "GET":
            self.wfile.write(body)
        return None

    @classmethod
    def packed(cls, path):
        stamp = os.stat(path).st_mtime_ns
        with cls._lock:
            found = cls._packed.get(path)
            if found and found[0] == stamp:
                return found[1]
        with open(path, "rb") as f:
            body = gzip.compress(f.read(), compresslevel=9, mtime=0)
        with cls._lock:
            cls._packed[path] = (stamp, body)
        return body

    def log_message(self, format, *args):
        if os.environ.get("GYRELANCE_WEB_QUIET") != "1":
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description="Serves the browser build's page.")
    parser.add_argument("--directory", required=True)
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.directory, "index.html")):
        print(f"web_server: no index.html in {args.directory} (build it first: scripts/web build)", file=sys.stderr)
        return 2
    handler = functools.partial(PageHandler, directory=args.directory)
    try:
        server = http.server.ThreadingHTTPServer((args.bind, args.port), handler)
    except OSError as error:
        print(f"web_server: cannot listen on {args.bind}:{args.port}: {error.strerror}", file=sys.stderr)
        return 2
    print(f"serving {args.directory} on http://{args.bind}:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
