#!/usr/bin/env python3
"""Serves the built phone page as a real host would, so that what is measured here is what a
phone downloads: each file's precompressed copy (FILE.br, else FILE.gz) when the browser accepts
that encoding, with Content-Encoding and Vary, and the types browsers insist on
(application/wasm for streaming compilation), and the cache headers: files named by their content
(web-build.sh: NAME.<12 hex digits>.EXT) are kept for a year, everything else (the page, the
service worker, the manifests, the icons) is asked again each time and answered with a 304 while
unchanged.

Usage: web-serve.py SITE_FOLDER PORT
"""
import email.utils
import functools
import http.server
import os
import re
import sys
import urllib.parse

ENCODINGS = (("br", ".br"), ("gzip", ".gz"))
CONTENT_NAMED = re.compile(r"\.[0-9a-f]{12}\.[a-z]+$")
KEPT = "public, max-age=31536000, immutable"
ASKED_AGAIN = "no-cache"


def accepted(header):
    """The encodings an Accept-Encoding header allows (q=0 refuses one)."""
    allowed = set()
    for item in header.split(","):
        name, _, params = item.strip().partition(";")
        if params.replace(" ", "") not in ("q=0", "q=0.0", "q=0.00", "q=0.000"):
            allowed.add(name.strip().lower())
    return allowed


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".json": "application/json",
        ".webmanifest": "application/manifest+json",
        ".data": "application/octet-stream",
    }

    def guess_type(self, path):
        kind = super().guess_type(path)
        text = kind.startswith("text/") or kind in ("application/json", "application/manifest+json")
        return kind + "; charset=utf-8" if text else kind

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?")[0].endswith("/"):
            path = os.path.join(path, "index.html")
        allowed = accepted(self.headers.get("Accept-Encoding", ""))
        for encoding, suffix in ENCODINGS:
            if encoding in allowed and os.path.isfile(path + suffix):
                return self.send_encoded(path, path + suffix, encoding)
        return super().send_head()

    def end_headers(self):
        path = urllib.parse.urlsplit(self.path).path
        self.send_header("Cache-Control", KEPT if CONTENT_NAMED.search(path) else ASKED_AGAIN)
        super().end_headers()

    def unchanged_since_asked(self, modified):
        """Whether the browser's copy, of If-Modified-Since, is still the file's."""
        since = self.headers.get("If-Modified-Since")
        if not since or "If-None-Match" in self.headers:
            return False
        try:
            return int(modified) <= email.utils.parsedate_to_datetime(since).timestamp()
        except (TypeError, ValueError, IndexError, OverflowError):
            return False

    def send_encoded(self, path, encoded, encoding):
        body = open(encoded, "rb")
        stat = os.fstat(body.fileno())
        if self.unchanged_since_asked(stat.st_mtime):
            body.close()
            self.send_response(304)
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Last-Modified", self.date_time_string(stat.st_mtime))
        self.end_headers()
        return body


def main():
    if len(sys.argv) != 3 or not sys.argv[2].isdigit():
        sys.exit("usage: web-serve.py SITE_FOLDER PORT")
    site, port = sys.argv[1], int(sys.argv[2])
    if not os.path.isfile(os.path.join(site, "index.html")):
        sys.exit(f"web-serve: no index.html in {site}: build it first (scripts/web-build.sh)")
    handler = functools.partial(Handler, directory=site)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"web-serve: http://127.0.0.1:{server.server_address[1]}/", flush=True)
        server.serve_forever()


if __name__ == "__main__":
    main()
