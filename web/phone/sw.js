// The site's service worker: on the first visit it caches every file of the
// site, all from one build, so the app starts without a network afterwards.
// The build writes the version and each file's SHA-256 below. A cache holds
// exactly one version: a file whose bytes differ from the list fails the
// install (the previous version stays in use), and the caches of other
// versions are deleted once this one is active. A page is served by the one
// worker that served its start (no worker claims running pages), so it
// never mixes two versions.
const SITE_VERSION = "@SITE_VERSION@";
const SITE_FILES = @SITE_FILES@;
const CACHE = `quelvaro-${SITE_VERSION}`;

async function sha256Hex(buffer) {
  const digest = await crypto.subtle.digest("SHA-256", buffer);
  return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, "0")).join("");
}

// Asked of the server with the HTTP cache's copy (a 304 sends no body), so a
// file the page has just downloaded is not sent again; a copy that is not
// this version's file is fetched once more past the HTTP cache.
async function fetchChecked(path, expected) {
  for (const cache of ["no-cache", "reload"]) {
    const response = await fetch(new Request(path, { cache }));
    if (!response.ok) throw new Error(`${path}: HTTP ${response.status}`);
    if (await sha256Hex(await response.clone().arrayBuffer()) === expected) return response;
  }
  throw new Error(`${path} is not the file of site version ${SITE_VERSION}`);
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const responses = await Promise.all(
      Object.entries(SITE_FILES).map(async ([path, hash]) => [path, await fetchChecked(path, hash)]));
    // Written only once every file arrived intact: no half-filled cache.
    await caches.delete(CACHE);
    const cache = await caches.open(CACHE);
    await Promise.all(responses.map(([path, response]) => cache.put(path, response)));
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("quelvaro-") && name !== CACHE) await caches.delete(name);
  })());
});

// A newer version waits (the browser's rule) while a page of this one runs.
// When the app is opened again and no other page of it is open, the newer
// version takes over before anything of this one is served: the opening
// page only reloads, and the reload is served whole by the newer version.
self.addEventListener("message", (event) => {
  if (event.data === "take-over") self.skipWaiting();
});

async function openPage(request) {
  const waiting = self.registration.waiting;
  const pages = await self.clients.matchAll({ type: "window" });
  if (waiting && pages.length <= 1) {
    // The newer worker activates once this answer is given (a browser never
    // switches workers mid-request); the page's reload then reaches it.
    waiting.postMessage("take-over");
    return new Response("<!doctype html><script>setTimeout(() => location.reload(), 50)</script>",
                        { headers: { "Content-Type": "text/html; charset=utf-8", "Cache-Control": "no-store" } });
  }
  return fromCache("./", request);
}

async function fromCache(key, request) {
  const cache = await caches.open(CACHE);
  const cached = await cache.match(key, { ignoreSearch: true });
  return cached || fetch(request);
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(request.mode === "navigate" ? openPage(request) : fromCache(request, request));
});
