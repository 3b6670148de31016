"""Loopback stand-in for the report service: records each form post (fields in order, parsed by the email
package) as JSON lines in the file named by argv[1], answers with the success phrase, prints its port."""
import email
import email.policy
import http.server
import json
import sys

OUT = sys.argv[1]


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        body = self.rfile.read(int(self.headers['Content-Length']))
        head = b'Content-Type: ' + self.headers['Content-Type'].encode() + b'\r\n\r\n'
        message = email.message_from_bytes(head + body, policy=email.policy.HTTP)
        fields = []
        for part in message.iter_parts():
            name = part.get_param('name', header='content-disposition')
            fields.append([name, part.get_payload(decode=True).decode('utf-8', 'replace')])
        with open(OUT, 'a', encoding='utf-8') as f:
            f.write(json.dumps({'path': self.path, 'fields': fields}) + '\n')
        reply = b'<html><body>Thank you. Your bug report has been sent to us.</body></html>'
        self.send_response(200)
        self.send_header('Content-Type', 'text/html')
        self.send_header('Content-Length', str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(('127.0.0.1', 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
