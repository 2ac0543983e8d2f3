// The page as a phone screen: no zoom, scroll, double-tap zoom or
// pull-to-refresh takes a touch from the app; the app's canvas fills the
// screen inside the safe-area insets (phone.css); the pixel ratio the app
// sees is capped so a 3x phone does not draw 9x the pixels.
(() => {
  const MAX_PIXEL_RATIO = 2;

  function addToHead(tag, attributes) {
    const selector = tag + Object.entries(attributes).filter(([k]) => k === "name" || k === "rel")
      .map(([k, v]) => `[${k}="${v}"]`).join("");
    if (document.head.querySelector(selector)) return;
    const element = document.createElement(tag);
    for (const [k, v] of Object.entries(attributes)) element.setAttribute(k, v);
    document.head.appendChild(element);
  }
  const viewport = document.head.querySelector('meta[name="viewport"]');
  const fit = "width=device-width, initial-scale=1, maximum-scale=1, user-scalable=no, viewport-fit=cover";
  if (viewport) viewport.setAttribute("content", fit);
  else addToHead("meta", { name: "viewport", content: fit });
  addToHead("meta", { name: "theme-color", content: "#3a0816" });
  addToHead("meta", { name: "mobile-web-app-capable", content: "yes" });
  addToHead("meta", { name: "apple-mobile-web-app-capable", content: "yes" });
  addToHead("meta", { name: "apple-mobile-web-app-status-bar-style", content: "black-translucent" });
  addToHead("link", { rel: "manifest", href: "manifest.webmanifest" });
  addToHead("link", { rel: "icon", href: "icons/quelvaro.svg", type: "image/svg+xml" });
  addToHead("link", { rel: "apple-touch-icon", href: "icons/quelvaro-192.png" });
  addToHead("link", { rel: "stylesheet", href: "phone.css" });

  const device = Object.getOwnPropertyDescriptor(window, "devicePixelRatio") ||
                 Object.getOwnPropertyDescriptor(Window.prototype, "devicePixelRatio");
  if (device && device.get && device.configurable !== false) {
    Object.defineProperty(window, "devicePixelRatio", {
      configurable: true,
      get: () => Math.min(device.get.call(window), MAX_PIXEL_RATIO),
    });
  }

  // Touches stay with the app. CSS touch-action does most of it; these cover
  // browsers that ignore it (pinch on iOS, double-tap, long-press menus).
  const block = (event) => { if (event.cancelable) event.preventDefault(); };
  document.addEventListener("touchmove", block, { passive: false });
  document.addEventListener("gesturestart", block, { passive: false });
  document.addEventListener("dblclick", block, { passive: false });
  document.addEventListener("contextmenu", block);
})();
