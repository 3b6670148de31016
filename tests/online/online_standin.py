# Stand-ins of the online services on 127.0.0.1, written from the protocols' public descriptions.
# Audioscrobbler 1.1: GET /?hs=true&... is the handshake, POST /submit a submission. For the HTTP client:
# /big answers 2 MiB, /to-https redirects to https, /to-echo redirects to /echo, /echo answers the
# Authorization header it got. The update server: GET /application_check_updates.php answers "update". What each answers is read, per request, from the
# JSON file given first: {"handshake": text, "submit": text, "status": code, "silent": ["handshake"|"submit"]};
# "{submit}" in a handshake answer is this server's own submission address. Every request is appended to the
# JSON-lines file given second: method, path, raw query, body (latin-1 text of the bytes). Prints its port.
# The Last.fm 2.0 API at /2.0/ checks api_sig with the configuration's "api_secret" (an "api_fail" list names methods
# that answer an error); the 1.0 similar tracks at /1.0/track/<artist>/<title>/similar.xml answer "similar", the
# first "close_first" of them closing the connection without an answer; the Twitter status update at /statuses/update.xml wants the "twitter_auth" credentials.
import base64
import hashlib
import http.server
import json
import urllib.parse
import sys
import threading
import time

config_file, record_file = sys.argv[1], sys.argv[2]
lock = threading.Lock()
similar_count = [0]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'

    def log_message(self, *args):
        pass

    def answer(self, kind):
        length = int(self.headers.get('Content-Length') or 0)
        body = self.rfile.read(length) if length else b''
        path, _, query = self.path.partition('?')
        with lock:
            with open(record_file, 'a') as f:
                f.write(json.dumps({'kind': kind, 'method': self.command, 'path': path, 'query': query,
                                    'body': body.decode('latin-1'),
                                    'content_type': self.headers.get('Content-Type', ''),
                                    'user_agent': self.headers.get('User-Agent', ''),
                                    'authorization': self.headers.get('Authorization', '')}) + '\n')
        with open(config_file) as f:
            config = json.load(f)
        if kind == 'similar':
            with lock:
                similar_count[0] += 1
                closing = similar_count[0] <= config.get('close_first', 0)
            if closing:
                self.close_connection = True
                return
        if kind == 'api':
            return self.api(config, dict(urllib.parse.parse_qsl(body.decode('utf-8') if body else query, keep_blank_values=True)))
        if kind == 'twitter':
            wanted = 'Basic ' + base64.b64encode(config.get('twitter_auth', '').encode()).decode()
            ok = self.headers.get('Authorization', '') == wanted
            return self.plain(200 if ok else 401, b'<status/>' if ok else b'Could not authenticate you.')
        if kind in config.get('silent', []):
            time.sleep(30)
            return
        text = config.get(kind, '').replace('{submit}', 'http://127.0.0.1:%d/submit' % self.server.server_port)
        data = text.encode('utf-8')
        self.send_response(config.get('status', 200))
        self.send_header('Content-Type', 'text/plain; charset=utf-8')
        self.send_header('Content-Length', str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def api(self, config, params):
        method = params.get('method', '')
        signature = params.pop('api_sig', None)
        if signature is not None:
            text = ''.join(k + params[k] for k in sorted(params) if k not in ('format', 'callback'))
            expected = hashlib.md5((text + config.get('api_secret', '')).encode('utf-8')).hexdigest()
            if signature != expected:
                return self.lfm(403, '<error code="13">Invalid method signature supplied</error>', 'failed')
        if method in config.get('api_fail', []):
            return self.lfm(400, '<error code="6">Track not found</error>', 'failed')
        if method == 'auth.getMobileSession':
            return self.lfm(200, '<session><name>%s</name><key>sk-%s</key><subscriber>0</subscriber></session>'
                            % (params.get('username', ''), params.get('username', '')))
        if method == 'user.getPlaylists':
            return self.lfm(200, '<playlists user="x"><playlist><id>42</id><title>First</title></playlist>'
                            '<playlist><id>43</id><title>Second</title></playlist></playlists>')
        return self.lfm(200, '')

    def lfm(self, status, inner, state='ok'):
        self.plain(status, ('<?xml version="1.0" encoding="utf-8"?>\n<lfm status="%s">%s</lfm>' % (state, inner))
                   .encode('utf-8'), [('Content-Type', 'text/xml; charset=utf-8')])

    def plain(self, status, data, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header('Content-Length', str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        path = self.path.partition('?')[0]
        port = self.server.server_port
        if path == '/big':
            self.plain(200, b'x' * (2 << 20))
        elif path == '/to-https':
            self.plain(302, b'', [('Location', 'https://127.0.0.1:%d/echo' % port)])
        elif path == '/to-echo':
            self.plain(302, b'', [('Location', 'http://127.0.0.1:%d/echo' % port)])
        elif path == '/application_check_updates.php':
            self.answer('update')
        elif path.startswith('/1.0/track/'):
            self.answer('similar')
        elif path == '/2.0/':
            self.answer('api')
        elif path == '/echo':
            self.plain(200, self.headers.get('Authorization', '').encode())
        else:
            self.answer('handshake' if 'hs=true' in self.path else 'other')

    def do_POST(self):
        path = self.path.partition('?')[0]
        self.answer({'/2.0/': 'api', '/statuses/update.xml': 'twitter'}.get(path, 'submit'))


server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
server.daemon_threads = True
print(server.server_port, flush=True)
threading.Timer(float(sys.argv[3]) if len(sys.argv) > 3 else 300, server.shutdown).start()
server.serve_forever()
