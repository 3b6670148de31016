#!/usr/bin/env python3
"""A small HTTP server on 127.0.0.1 for the stream-address tests; prints its port, then serves until killed.

/radio.pls   a PLS playlist with one channel
/empty.pls   a PLS playlist without entries
/redir.asx   an ASX redirector whose reference is written in capitals
/big.asx     an answer of 2 MiB
/silent.pls  accepts the request and never answers
"""
import http.server
import socketserver
import sys
import time

ROUTES = {
    "/radio.pls": b"[playlist]\nNumberOfEntries=1\nFile1=http://127.0.0.1:9/Live/Stream\nTitle1=Radio One\nLength1=-1\n",
    "/empty.pls": b"[playlist]\nNumberOfEntries=0\n",
    "/redir.asx": b'<ASX version="3.0">\n  <Entry>\n    <REF HREF="MMS://Media.Example.org/Live/Stream"/>\n  </Entry>\n</ASX>\n',
    "/big.asx": b"<ASX>" + b"x" * (2 * 1024 * 1024) + b'<REF HREF="http://127.0.0.1:9/never"/></ASX>\n',
}


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path == "/silent.pls":
            time.sleep(60)
            return
        body = ROUTES.get(self.path)
        if body is None:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", "audio/x-scpls")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


server = Server(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
