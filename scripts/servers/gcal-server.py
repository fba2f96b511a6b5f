#!/usr/bin/env python3
"""The Google fake of the tests: OAuth consent and token, and the subset of Calendar API v3 the
program uses, over TLS on 127.0.0.1 with the test CA's certificate.

Every address starts with /t/<tenant>/: each test takes a tenant of its own, so tests running at
once never see each other's calendars, tokens or faults.

  GET  /t/T/o/oauth2/auth           302 to redirect_uri with code and state (PKCE S256 kept)
  POST /t/T/token                   code and refresh grants; unknown, used or revoked: 400 invalid_grant
  GET  /t/T/calendar/v3/users/me/calendarList
  POST /t/T/calendar/v3/calendars/C/events          409 on a known id
  PUT|GET|DELETE /t/T/calendar/v3/calendars/C/events/E   DELETE: 204, then 410
  GET  /t/T/calendar/v3/calendars/C/events?updatedMin=&pageToken=&privateExtendedProperty=&maxResults=
       as many a page as maxResults asks (250 when absent, 2,500 at most, as Google), but never more
       than the tenant's page limit: 50 unless set
Control (no token): POST /t/T/_control/<what> with a JSON body:
  fault {"match": text, "status": n, "times": n, "body": text, "retry_after": s, "drop": bool}
        (drop: the connection breaks after the first bytes of the answer)
  event {"calendar": C, "event": {...}}   puts or replaces an event as if changed on Google
  page {"max": n}   the tenant's page limit (Google's own: 2500)
  clock {"now": "2026-03-20T11:00:00.000Z"}   the time of the tenant's changes ("" : the real one)
  expire {}  the access tokens expire;  revoke {} the refresh tokens too
  GET /t/T/_control/log   the requests (method, path with query, bearer present)
  GET /t/T/_control/events?calendar=C   every event held
"""
import hashlib, base64, json, ssl, sys, threading, time, uuid, datetime
from http.server import ThreadingHTTPServer, BaseHTTPRequestHandler
from urllib.parse import urlsplit, parse_qs, urlencode, unquote

CLIENT_ID = "test-client.apps.example"
CLIENT_SECRET = "test-secret_0123456789ab"
PAGE = 50
lock = threading.Lock()
tenants = {}


def now_text(t=None):
    if t is not None and t.get("clock"):
        return t["clock"]
    return datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%S.%f")[:-3] + "Z"


def tenant(name):
    t = tenants.get(name)
    if t is None:
        t = tenants[name] = {"codes": {}, "access": {}, "refresh": set(), "cal": {}, "faults": [], "log": [],
                             "seq": 0, "page": PAGE}
    return t


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # The headers and the body leave in two writes: without this, the body of every answer
    # waits for the client's delayed acknowledgement (40 ms a request).
    disable_nagle_algorithm = True

    def log_message(self, *args):
        pass

    def reply(self, status, obj=None, headers=None, raw=None):
        body = raw if raw is not None else (b"" if obj is None else json.dumps(obj).encode())
        self.send_response(status)
        for k, v in (headers or {}).items():
            self.send_header(k, v)
        if body or status not in (204, 302):
            self.send_header("Content-Type", "application/json; charset=UTF-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if body:
            self.wfile.write(body)

    def error(self, status, reason, message=""):
        self.reply(status, {"error": {"code": status, "message": message or reason,
                                      "errors": [{"reason": reason, "message": message or reason}]}})

    def body(self):
        n = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(n) if n else b""

    def do_GET(self):
        self.route("GET")

    def do_POST(self):
        self.route("POST")

    def do_PUT(self):
        self.route("PUT")

    def do_DELETE(self):
        self.route("DELETE")

    def route(self, method):
        parts = urlsplit(self.path)
        segs = parts.path.split("/")
        if len(segs) < 3 or segs[1] != "t":
            return self.error(404, "notFound")
        with lock:
            t = tenant(segs[2])
        path = "/" + "/".join(segs[3:])
        query = parse_qs(parts.query)
        data = self.body()
        if path.startswith("/_control/"):
            return self.control(t, method, path[len("/_control/"):], query, data)
        auth = self.headers.get("Authorization", "")
        with lock:
            t["log"].append({"method": method, "path": path, "query": parts.query,
                             "bearer": auth.startswith("Bearer "), "body": data.decode("utf-8", "replace")})
            for f in t["faults"]:
                if f["times"] > 0 and f["match"] in method + " " + path + "?" + parts.query:
                    f["times"] -= 1
                    fault = dict(f)
                    break
            else:
                fault = None
        if fault:
            if fault.get("drop"):
                # The connection breaks in the middle of the answer: the client has read part of
                # it, so it never takes it for an idle connection closed and asks again.
                self.close_connection = True
                self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                 b"Content-Length: 4096\r\n\r\n{\"items\": [")
                self.wfile.flush()
                self.connection.shutdown(2)
                return
            headers = {"Retry-After": str(fault["retry_after"])} if fault.get("retry_after") is not None else {}
            return self.reply(fault["status"], raw=fault.get("body", "").encode(), headers=headers)
        if path == "/o/oauth2/auth":
            return self.consent(t, query)
        if path == "/token":
            return self.token(t, parse_qs(data.decode()))
        token = auth[len("Bearer "):] if auth.startswith("Bearer ") else ""
        with lock:
            expiry = t["access"].get(token)
        if not expiry or expiry < time.time():
            return self.error(401, "authError", "Invalid Credentials")
        if path == "/calendar/v3/users/me/calendarList" and method == "GET":
            return self.reply(200, {"kind": "calendar#calendarList", "items": [
                {"id": "primary-cal@example", "summary": "Agenda principal", "accessRole": "owner"},
                {"id": "team@example", "summary": "Equipe (primary-cal)", "accessRole": "owner"},
                {"id": "holidays@example", "summary": "Jours feries", "accessRole": "reader"}]})
        if segs[3:6] == ["calendar", "v3", "calendars"] and len(segs) >= 8 and segs[7] == "events":
            cal = unquote(segs[6])
            eid = unquote(segs[8]) if len(segs) > 8 else ""
            return self.events(t, method, cal, eid, query, data)
        return self.error(404, "notFound")

    def consent(self, t, q):
        redirect = q.get("redirect_uri", [""])[0]
        if q.get("client_id", [""])[0] != CLIENT_ID or not redirect.startswith("http://127.0.0.1:"):
            return self.error(400, "invalid_request")
        code = "code-" + uuid.uuid4().hex
        with lock:
            t["codes"][code] = {"challenge": q.get("code_challenge", [""])[0], "redirect": redirect}
        loc = redirect + "?" + urlencode({"state": q.get("state", [""])[0], "code": code,
                                          "scope": q.get("scope", [""])[0]})
        self.reply(302, headers={"Location": loc})

    def token(self, t, form):
        f = {k: v[0] for k, v in form.items()}
        if f.get("client_id") != CLIENT_ID or f.get("client_secret") != CLIENT_SECRET:
            return self.reply(401, {"error": "invalid_client"})
        with lock:
            if f.get("grant_type") == "authorization_code":
                c = t["codes"].pop(f.get("code", ""), None)
                verifier = f.get("code_verifier", "").encode()
                challenge = base64.urlsafe_b64encode(hashlib.sha256(verifier).digest()).rstrip(b"=").decode()
                if not c or c["challenge"] != challenge or c["redirect"] != f.get("redirect_uri"):
                    return self.reply(400, {"error": "invalid_grant"})
                refresh = "1//refresh-" + uuid.uuid4().hex
                t["refresh"].add(refresh)
            elif f.get("grant_type") == "refresh_token":
                if f.get("refresh_token") not in t["refresh"]:
                    return self.reply(400, {"error": "invalid_grant", "error_description": "Token has been expired or revoked."})
                refresh = None
            else:
                return self.reply(400, {"error": "unsupported_grant_type"})
            access = "ya29.access-" + uuid.uuid4().hex
            t["access"][access] = time.time() + 3599
        answer = {"access_token": access, "expires_in": 3599, "token_type": "Bearer",
                  "scope": "https://www.googleapis.com/auth/calendar"}
        if refresh:
            answer["refresh_token"] = refresh
        self.reply(200, answer)

    def events(self, t, method, cal, eid, q, data):
        with lock:
            store = t["cal"].setdefault(cal, {})
            if method == "POST" and not eid:
                ev = json.loads(data or b"{}")
                if ev.get("id") and ev["id"] in store:
                    return self.error(409, "duplicate", "The requested identifier already exists.")
                ev["id"] = ev.get("id") or uuid.uuid4().hex
                ev["status"] = "confirmed"
                ev["created"] = ev["updated"] = now_text(t)
                store[ev["id"]] = ev
                return self.reply(200, ev)
            if eid:
                ev = store.get(eid)
                if method == "GET":
                    return self.reply(200, ev) if ev else self.error(404, "notFound")
                if method == "DELETE":
                    if not ev or ev.get("status") == "cancelled":
                        return self.error(410, "deleted", "Resource has been deleted")
                    ev["status"] = "cancelled"
                    ev["updated"] = now_text(t)
                    return self.reply(204)
                if method == "PUT":
                    if not ev:
                        return self.error(404, "notFound")
                    new = json.loads(data or b"{}")
                    new.update({"id": eid, "status": "confirmed", "created": ev["created"], "updated": now_text(t)})
                    store[eid] = new
                    return self.reply(200, new)
            if method == "GET":
                items = sorted(store.values(), key=lambda e: (e["updated"], e["id"]))
                um = q.get("updatedMin", [""])[0]
                if um:
                    items = [e for e in items if e["updated"] >= um.replace("+00:00", "Z")]
                prop = q.get("privateExtendedProperty", [""])[0]
                if prop:
                    k, _, v = prop.partition("=")
                    items = [e for e in items
                             if e.get("extendedProperties", {}).get("private", {}).get(k) == v]
                start = int(q.get("pageToken", ["0"])[0] or 0)
                size = min(int(q.get("maxResults", ["250"])[0] or 250), 2500, t["page"])
                page = {"kind": "calendar#events", "items": items[start:start + size]}
                if start + size < len(items):
                    page["nextPageToken"] = str(start + size)
                return self.reply(200, page)
        return self.error(405, "methodNotAllowed")

    def control(self, t, method, what, q, data):
        arg = json.loads(data or b"{}") if method == "POST" else {}
        with lock:
            if what == "fault":
                arg.setdefault("times", 1)
                arg.setdefault("status", 500)
                t["faults"].append(arg)
                return self.reply(200, {})
            if what == "event":
                store = t["cal"].setdefault(arg["calendar"], {})
                ev = arg["event"]
                ev.setdefault("id", uuid.uuid4().hex)
                ev.setdefault("status", "confirmed")
                ev.setdefault("created", now_text(t))
                ev["updated"] = arg.get("updated", now_text(t))
                store[ev["id"]] = ev
                return self.reply(200, ev)
            if what == "page":
                t["page"] = int(arg.get("max", PAGE))
                return self.reply(200, {})
            if what == "clock":
                t["clock"] = arg.get("now", "")
                return self.reply(200, {})
            if what == "expire":
                for k in t["access"]:
                    t["access"][k] = 0
                return self.reply(200, {})
            if what == "revoke":
                t["refresh"].clear()
                t["access"].clear()
                return self.reply(200, {})
            if what == "log":
                return self.reply(200, {"items": t["log"]})
            if what == "events":
                cal = q.get("calendar", [""])[0]
                return self.reply(200, {"items": list(t["cal"].get(cal, {}).values())})
        return self.error(404, "notFound")


def main():
    cert, key, port, ready = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    server = ThreadingHTTPServer(("127.0.0.1", port), Handler)
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(cert, key)
    server.socket = ctx.wrap_socket(server.socket, server_side=True)
    open(ready, "w").close()
    server.serve_forever()


if __name__ == "__main__":
    main()
