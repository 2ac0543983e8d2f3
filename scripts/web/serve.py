#!/usr/bin/env python3
"""Serves the built web site: the right MIME types, gzip for text and wasm,
no caching of the files that decide which version of the site runs.

Usage: serve.py --dir SITE --bind ADDRESS --port N [--cert PEM --key PEM]
With a certificate it serves HTTPS. Prints $QUELVARO_SERVE_BANNER once it
listens; exit code 3 when the port cannot be had.
"""
import argparse
import gzip
import http.server
import os
import ssl
import sys
import threading

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".jpg": "image/jpeg",
    ".glb": "model/gltf-binary",
    ".gltf": "model/gltf+json",
    ".bin": "application/octet-stream",
    ".ogg": "audio/ogg",
    ".wav": "audio/wav",
    ".ttf": "font/ttf",
    ".txt": "text/plain; charset=utf-8",
    ".script": "text/plain; charset=utf-8",
    ".yml": "text/plain; charset=utf-8",
    ".yaml": "text/plain; charset=utf-8",
}
# Already compressed formats gain nothing from gzip.
NOT_GZIPPED = {".png", ".jpg", ".ogg"}
# The files a browser must ask for again each time so a new site is noticed.
NO_CACHE = {"index.html", "sw.js", "site-version.json", "manifest.webmanifest"}


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES)
    gzip_cache = {}
    gzip_lock = threading.Lock()

    def log_message(self, fmt, *args):
        if os.environ.get("QUELVARO_SERVE_QUIET") != "1":
            super().log_message(fmt, *args)

    etag = None

    def end_headers(self):
        if self.etag:
            self.send_header("ETag", self.etag)
        name = os.path.basename(self.path.split("?", 1)[0]) or "index.html"
        if name in NO_CACHE:
            self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        self.etag = None
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # the redirect to the folder's address
            path = os.path.join(path, "index.html")
        # Unchanged files are told by an ETag of their exact time and size:
        # If-Modified-Since counts whole seconds, and a file rewritten within
        # the second would pass for unchanged.
        del self.headers["If-Modified-Since"]
        if not os.path.isfile(path):
            return super().send_head()
        ext = os.path.splitext(path)[1].lower()
        gzipped = "gzip" in self.headers.get("Accept-Encoding", "") and ext not in NOT_GZIPPED
        stat = os.stat(path)
        self.etag = f'"{stat.st_mtime_ns:x}-{stat.st_size:x}{"-gz" if gzipped else ""}"'
        if self.etag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
            self.send_response(304)
            self.end_headers()
            return None
        if not gzipped:
            return super().send_head()
        body = self.gzipped(path)
        self.send_response(200)
        self.send_header("Last-Modified", self.date_time_string(stat.st_mtime))
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        return _Body(body)

    def gzipped(self, path):
        stat = os.stat(path)
        key = (path, stat.st_mtime_ns, stat.st_size)
        with self.gzip_lock:
            body = self.gzip_cache.get(key)
            if body is None:
                with open(path, "rb") as f:
                    body = gzip.compress(f.read(), compresslevel=6, mtime=0)
                self.gzip_cache[key] = body
        return body


class _Body:
    """A finished response body that copyfile() can read and close."""

    def __init__(self, data):
        self.data = data

    def read(self, n=-1):
        data, self.data = (self.data, b"") if n < 0 else (self.data[:n], self.data[n:])
        return data

    def close(self):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--bind", required=True)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()

    def handler(*a, **kw):
        return SiteHandler(*a, directory=args.dir, **kw)

    try:
        server = http.server.ThreadingHTTPServer((args.bind, args.port), handler)
    except OSError as error:
        print(f"serve-web: cannot listen on {args.bind}:{args.port}: {error.strerror}"
              + (" (the port is in use: pick another with --port)" if error.errno == 98 else ""),
              file=sys.stderr)
        return 3
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    # What to open is printed only once the port is ours.
    print(os.environ.get("QUELVARO_SERVE_BANNER", "serving"), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
