#!/usr/bin/env python3
"""A browser stand-in for the end-to-end test, started by the desktop (xdg-open)
like the user's browser. It loads the page, fills its sign-in form with the
test account and submits it, follows redirects, and hands a link of a scheme
it does not handle to the desktop as a browser does: GIO runs the command of
the desktop entry that is the default handler of that scheme
("x-scheme-handler/<scheme>").

The page's own script copies the address's fragment into the inputs marked
"data-location-hash"; this stand-in runs no scripts and does that one thing.

Environment: STANDIN_BROWSER_CA (root certificates to trust),
STANDIN_BROWSER_USER and STANDIN_BROWSER_PASSWORD (the account),
STANDIN_BROWSER_OPENER ("xdg-open" to hand links over as Chromium does),
STANDIN_BROWSER_LOG (JSON lines of what it did)."""

import html.parser
import http.client
import json
import os
import subprocess
import sys
import time
import urllib.parse
import ssl


def log(event, **fields):
    path = os.environ.get("STANDIN_BROWSER_LOG")
    fields.update(event=event, time=time.time(), pid=os.getpid())
    if path:
        with open(path, "a", encoding="utf-8") as out:
            out.write(json.dumps(fields) + "\n")


class Form(html.parser.HTMLParser):
    """The first form of a page, with its inputs."""

    def __init__(self):
        super().__init__()
        self.action = None
        self.method = "get"
        self.inputs = []
        self.error = None
        self._in_form = False
        self._in_error = False

    def handle_starttag(self, tag, attrs):
        attributes = dict(attrs)
        if tag == "form" and self.action is None:
            self.action = attributes.get("action", "")
            self.method = attributes.get("method", "get").lower()
            self._in_form = True
        elif tag == "input" and self._in_form:
            self.inputs.append(attributes)
        elif tag == "p" and "error" in (attributes.get("class") or "").split():
            self._in_error = True

    def handle_endtag(self, tag):
        if tag == "form":
            self._in_form = False
        elif tag == "p":
            self._in_error = False

    def handle_data(self, data):
        if self._in_error:
            self.error = (self.error or "") + data


def request(method, url, body=None, headers=None):
    parts = urllib.parse.urlsplit(url)
    context = ssl.create_default_context(cafile=os.environ.get("STANDIN_BROWSER_CA"))
    if parts.scheme == "https":
        connection = http.client.HTTPSConnection(parts.hostname, parts.port or 443, context=context, timeout=30)
    else:
        connection = http.client.HTTPConnection(parts.hostname, parts.port or 80, timeout=30)
    target = parts.path or "/"
    if parts.query:
        target += "?" + parts.query
    connection.request(method, target, body=body, headers=headers or {})
    response = connection.getresponse()
    return response.status, dict((k.lower(), v) for k, v in response.getheaders()), response.read()


def hand_to_desktop(link):
    """As a browser does for a scheme it does not handle: asks the desktop
    to open the link with the scheme's default handler, which runs that
    desktop entry's command: through GIO as Firefox does, or through
    xdg-open as Chromium does (STANDIN_BROWSER_OPENER=xdg-open)."""
    scheme = urllib.parse.urlsplit(link).scheme
    mime = "x-scheme-handler/" + scheme
    entry = subprocess.run(["xdg-mime", "query", "default", mime], capture_output=True, text=True).stdout.strip()
    log("handler", scheme=scheme, entry=entry)
    if not entry:
        return 0  # the browser tells the user it cannot open the link
    opener = ["xdg-open"] if os.environ.get("STANDIN_BROWSER_OPENER") == "xdg-open" else ["gio", "open"]
    opened = subprocess.run(opener + [link], capture_output=True, text=True, timeout=60)
    log("handed-over", code=opened.returncode, error=opened.stderr.strip())
    return 0


def fill(form, location):
    fields = []
    fragment = urllib.parse.urlsplit(location).fragment
    for field in form.inputs:
        name = field.get("name")
        if not name:
            continue
        kind = (field.get("type") or "text").lower()
        if "data-location-hash" in field:
            fields.append((name, "#" + fragment if fragment else ""))
        elif kind == "password":
            fields.append((name, os.environ.get("STANDIN_BROWSER_PASSWORD", "")))
        elif kind in ("email", "text") and name in ("username", "email", "user"):
            fields.append((name, os.environ.get("STANDIN_BROWSER_USER", "")))
        else:
            fields.append((name, field.get("value") or ""))
    return urllib.parse.urlencode(fields)


# Like a browser that showed its pages, the stand-in ends with 0 whatever
# the pages or the link's handler said: the desktop's opener would otherwise
# try the next browser on its list with the same address.
def browse(url):
    log("open", url=urllib.parse.urlsplit(url)._replace(query="", fragment="").geturl())
    location, method, body, submitted = url, "GET", None, False
    for _ in range(10):
        parts = urllib.parse.urlsplit(location)
        if parts.scheme not in ("http", "https"):
            return hand_to_desktop(location)
        headers = {"Content-Type": "application/x-www-form-urlencoded"} if body is not None else {}
        status, response_headers, content = request(method, location, body, headers)
        log("response", status=status, path=parts.path)
        if 300 <= status < 400 and "location" in response_headers:
            location = urllib.parse.urljoin(location, response_headers["location"])
            method, body = "GET", None
            continue
        form = Form()
        form.feed(content.decode("utf-8", "replace"))
        has_password = any((i.get("type") or "").lower() == "password" for i in form.inputs)
        if status != 200 or not has_password:
            return 0  # a page to read, nothing to submit
        if submitted:
            log("refused", message=form.error)
            return 0
        body = fill(form, location)
        method = form.method.upper()
        location = urllib.parse.urljoin(location, form.action or parts.path)
        submitted = True
    log("too-many-redirects")
    return 0


def main():
    if len(sys.argv) < 2:
        print("usage: standin_browser.py URL", file=sys.stderr)
        return 2
    try:
        return browse(sys.argv[-1])
    except Exception as error:  # the test reads the log
        log("error", message=str(error))
        return 2


if __name__ == "__main__":
    sys.exit(main())
