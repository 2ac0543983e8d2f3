#!/usr/bin/env python3
"""Adds the phone's files to a built web site folder: phone.js (the page's
phone behaviours, from web/phone/*.js), phone.css, the web app manifest and
its icons (from packaging/), and the service worker with the site's version
and the SHA-256 of each file it caches. Run last, once every other file of
the site is in place: the version is a hash of all of them.

Usage: phone-site.py SITE
"""
import hashlib
import json
import os
import shutil
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PHONE = os.path.join(ROOT, "web", "phone")
ICON_SIZES = (48, 128, 192, 256, 512)
# The order the page's behaviours run in: the screen first (it sets up the
# page), then what wraps the browser's sound and camera before the app uses them.
SCRIPTS = ("screen.js", "sound.js", "camera.js", "offline.js")
# Files of the site folder the service worker never caches.
NOT_CACHED = {"sw.js", "site-version.json"}


def fail(message):
    print(f"phone-site: {message}", file=sys.stderr)
    sys.exit(2)


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def add_phone_files(site):
    parts = []
    for name in SCRIPTS:
        with open(os.path.join(PHONE, name), encoding="utf-8") as f:
            parts.append(f"// ---- {name}\n{f.read()}")
    write(os.path.join(site, "phone.js"), "\n".join(parts))
    shutil.copyfile(os.path.join(PHONE, "phone.css"), os.path.join(site, "phone.css"))
    shutil.copyfile(os.path.join(PHONE, "manifest.webmanifest"), os.path.join(site, "manifest.webmanifest"))
    icons = os.path.join(site, "icons")
    os.makedirs(icons, exist_ok=True)
    shutil.copyfile(os.path.join(ROOT, "packaging", "quelvaro.svg"), os.path.join(icons, "quelvaro.svg"))
    for size in ICON_SIZES:
        png = os.path.join(ROOT, "packaging", "icons", "hicolor", f"{size}x{size}", "apps", "quelvaro.png")
        shutil.copyfile(png, os.path.join(icons, f"quelvaro-{size}.png"))


def site_files(site):
    files = {}
    for folder, dirs, names in os.walk(site):
        dirs.sort()
        for name in sorted(names):
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, site).replace(os.sep, "/")
            if rel in NOT_CACHED:
                continue
            with open(path, "rb") as f:
                files[rel] = hashlib.sha256(f.read()).hexdigest()
    return files


def main():
    if len(sys.argv) != 2:
        fail("usage: phone-site.py SITE")
    site = sys.argv[1]
    index = os.path.join(site, "index.html")
    if not os.path.isfile(index):
        fail(f"no index.html in {site}")
    with open(index, encoding="utf-8") as f:
        if 'src="phone.js"' not in f.read():
            fail(f"{index} does not load phone.js (a <script src=\"phone.js\"></script> first in its head)")
    add_phone_files(site)
    files = site_files(site)
    with open(os.path.join(PHONE, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    # The worker's own code is part of the version: a change to it is a new site.
    version = hashlib.sha256((json.dumps(files, sort_keys=True) + worker).encode()).hexdigest()[:16]
    # The page's address stands for index.html (start_url "./").
    cached = dict(files)
    cached["./"] = files["index.html"]
    worker = worker.replace("@SITE_VERSION@", version).replace(
        "@SITE_FILES@", json.dumps(cached, indent=2, sort_keys=True))
    write(os.path.join(site, "sw.js"), worker)
    write(os.path.join(site, "site-version.json"), json.dumps({"version": version}) + "\n")
    total = sum(os.path.getsize(os.path.join(site, p)) for p in files)
    print(f"phone-site: version {version}, {len(files)} files cached for offline starts ({total / 1e6:.1f} MB)")


if __name__ == "__main__":
    main()
