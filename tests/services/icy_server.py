# A SHOUTcast-style stream on 127.0.0.1 for the player tests: an MP3 file sent at once with ICY metadata
# blocks (first none, then a title with ";" in it, then one in UTF-8), after which the server stops sending
# but keeps the connection open. Prints its port, then serves one client.
import socket
import sys
import time

data = open(sys.argv[1], 'rb').read()
metaint = 4096
titles = [b'', b'', "StreamTitle='Hall & Oates; Live - Rich Girl';StreamUrl='';".encode(),
          "StreamTitle='Bj\u00f6rk - J\u00f3ga';".encode('utf-8')]

server = socket.socket()
server.bind(('127.0.0.1', 0))
server.listen(1)
print(server.getsockname()[1], flush=True)
conn, _ = server.accept()
conn.recv(65536)
conn.sendall(b'HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\nicy-metaint: %d\r\n\r\n' % metaint)
for i in range(0, len(data), metaint):
    conn.sendall(data[i:i + metaint])
    if i + metaint >= len(data):
        break
    block = titles[min(len(titles) - 1, (i // metaint) // 4)]
    n = (len(block) + 15) // 16
    conn.sendall(bytes([n]) + block + b'\0' * (n * 16 - len(block)))
time.sleep(float(sys.argv[2]) if len(sys.argv) > 2 else 20)
