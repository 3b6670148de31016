#!/usr/bin/env python3
"""Sends the web service the requests read as JSON from stdin and writes what came back as JSON to stdout.

Each request: {"host", "port", "verb" (GET, HEAD, POST), "path", "query", "form" (a POST body), "auth" ("token",
"bearer", "pair", "basic", "wrong", "none"), "copies" (sent that many times at once, on new connections)}.
Each answer: {"status" (-1 when the connection was refused), "headers" (names lower-cased), "body" (Latin-1 text
of the bytes, up to 64 KiB), "sha256" and "size" of the bytes, "xmllint" (its exit code for an XML body, else
null)}. The client is Python's own http.client, a client independent of the server; the XML is checked by xmllint.
"""
import base64
import hashlib
import http.client
import json
import subprocess
import sys
import threading

def send(req, secrets):
    headers = {}
    query = req.get("query", "")
    auth = req.get("auth", "token")
    if auth in ("token", "bearer"):
        headers["Authorization"] = "Bearer " + secrets["token"]
    elif auth == "pair":
        query = (query + "&" if query else "") + "token=" + secrets["token"]
    elif auth == "basic":
        pair = "%s:%s" % (secrets["user"], secrets["password"])
        headers["Authorization"] = "Basic " + base64.b64encode(pair.encode("utf-8")).decode("ascii")
    elif auth == "wrong":
        headers["Authorization"] = "Bearer " + "0" * 64
    body = None
    if "form" in req:
        body = req["form"].encode("ascii")
        headers["Content-Type"] = "application/x-www-form-urlencoded"
    path = req.get("path", "/") + ("?" + query if query else "")
    conn = http.client.HTTPConnection(req.get("host", "127.0.0.1"), req["port"], timeout=60)
    try:
        conn.request(req.get("verb", "GET"), path, body=body, headers=headers)
        resp = conn.getresponse()
        data = resp.read()
        answer = {"status": resp.status, "headers": {k.lower(): v for k, v in resp.getheaders()},
                  "body": data.decode("latin-1") if len(data) < 65536 else "",
                  "sha256": hashlib.sha256(data).hexdigest(), "size": len(data), "xmllint": None}
    except ConnectionRefusedError:
        return {"status": -1, "headers": {}, "body": "", "xmllint": None}
    finally:
        conn.close()
    if data.startswith(b"<?xml"):
        answer["xmllint"] = subprocess.run(["xmllint", "--noout", "-"], input=data,
                                           capture_output=True).returncode
    return answer

def main():
    job = json.load(sys.stdin)
    secrets = job["secrets"]
    answers = []
    for req in job["requests"]:
        copies = req.get("copies", 1)
        if copies == 1:
            answers.append(send(req, secrets))
            continue
        results = [None] * copies
        def one(i):
            results[i] = send(req, secrets)
        threads = [threading.Thread(target=one, args=(i,)) for i in range(copies)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        answers.append(results)
    json.dump(answers, sys.stdout)

main()
