// What the browser tests share: Debian's chromium driven by puppeteer-core,
// a site served by scripts/web/serve.py on 127.0.0.1, a phone's screen.
import { spawn } from "node:child_process";
import { once } from "node:events";
import net from "node:net";
import path from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

// The source tree: given by the runner (the tests run from a copy beside
// their node modules), else the tree this file sits in.
export const root = process.env.QUELVARO_SOURCE_DIR || path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");

// A phone held upright: 390x844 CSS pixels at 3 device pixels each, touch.
export const PORTRAIT = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export const LANDSCAPE = { ...PORTRAIT, width: 844, height: 390, isLandscape: true };

export async function freePort() {
  const server = net.createServer().listen(0, "127.0.0.1");
  await once(server, "listening");
  const { port } = server.address();
  server.close();
  return port;
}

// Serves `site` on 127.0.0.1 until stop().
export async function serve(site) {
  const port = await freePort();
  const child = spawn("python3", [path.join(root, "scripts/web/serve.py"), "--dir", site,
    "--bind", "127.0.0.1", "--port", String(port)],
  { env: { ...process.env, QUELVARO_SERVE_QUIET: "1", QUELVARO_SERVE_BANNER: "ready" },
    stdio: ["ignore", "pipe", "inherit"] });
  await new Promise((resolve, reject) => {
    child.stdout.on("data", (d) => { if (String(d).includes("ready")) resolve(); });
    child.on("exit", (code) => reject(new Error(`the server exited (${code})`)));
  });
  return {
    url: `http://127.0.0.1:${port}/`,
    async stop() {
      if (child.exitCode !== null) return;
      child.kill();
      await once(child, "exit");
    },
  };
}

// Chromium headless with WebGL on SwiftShader; `camera` is a y4m file for the
// fake camera (the default fake pattern without one); `allowCamera` false
// leaves camera requests to be denied, as a user who says no; `autoplay`
// false keeps sound blocked until a tap, as on a phone.
export async function launch({ camera, allowCamera = true, autoplay = true } = {}) {
  const args = [
    "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    "--use-fake-device-for-media-stream",
    "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
    "--disable-component-update", "--disable-sync",
  ];
  if (autoplay) args.push("--autoplay-policy=no-user-gesture-required");
  if (allowCamera) args.push("--use-fake-ui-for-media-stream");
  if (camera) args.push(`--use-file-for-fake-video-capture=${camera}`);
  return puppeteer.launch({ dumpio: !!process.env.DUMPIO,
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: "new", args, protocolTimeout: 120000,
  });
}

// A finger's tap at CSS pixel (x, y): touch events, as a phone sends them.
export async function tap(page, x, y) {
  await page.touchscreen.tap(Math.round(x), Math.round(y));
}

// A finger drawn across the screen from (x0, y0) to (x1, y1) in `steps` moves.
export async function swipe(page, x0, y0, x1, y1, steps = 8) {
  await page.touchscreen.touchStart(x0, y0);
  for (let i = 1; i <= steps; i++)
    await page.touchscreen.touchMove(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
  await page.touchscreen.touchEnd();
}

export async function waitUntil(page, fn, arg, timeout = 20000) {
  return page.waitForFunction(fn, { timeout, polling: 100 }, arg);
}


// The tab sent to the background (the window minimised) or brought back.
export async function setVisible(page, visible) {
  const client = await page.createCDPSession();
  const { windowId } = await client.send("Browser.getWindowForTarget");
  await client.send("Browser.setWindowBounds", { windowId, bounds: { windowState: visible ? "normal" : "minimized" } });
  await page.waitForFunction((v) => document.visibilityState === (v ? "visible" : "hidden"), {}, visible);
  await client.detach();
}

// The user says yes to the camera for `url`.
export async function allowCamera(browser, url) {
  await browser.defaultBrowserContext().overridePermissions(new URL(url).origin, ["camera"]);
}
