// Installs the site's service worker (sw.js), which keeps the whole site for
// starts without a network. Pages served from 127.0.0.1 or https only: the
// browser allows service workers nowhere else.
(() => {
  if (!("serviceWorker" in navigator) || !window.isSecureContext) return;
  window.addEventListener("load", () => {
    navigator.serviceWorker.register("sw.js").catch((error) => {
      console.warn(`offline start unavailable: ${error.message}`);
    });
  });
})();
