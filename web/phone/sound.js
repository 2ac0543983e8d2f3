// Sound on a phone: browsers keep an audio context silent until the user's
// first tap, so every context the app makes is resumed at the first tap; a
// tab sent to the background suspends them and its return resumes them.
(() => {
  const Base = window.AudioContext || window.webkitAudioContext;
  if (!Base) return;
  const contexts = new Set();
  let tapped = false;
  let hidden = document.visibilityState === "hidden";

  class TrackedAudioContext extends Base {
    constructor(...args) {
      super(...args);
      contexts.add(this);
      if (hidden) this.suspend();
    }
  }
  window.AudioContext = TrackedAudioContext;
  if (window.webkitAudioContext) window.webkitAudioContext = TrackedAudioContext;

  const resumeAll = () => { for (const c of contexts) if (c.state === "suspended") c.resume().catch(() => {}); };
  const firstTap = () => {
    if (tapped) return;
    tapped = true;
    if (!hidden) resumeAll();
  };
  for (const type of ["pointerdown", "pointerup", "touchend", "mousedown", "keydown", "click"])
    window.addEventListener(type, firstTap, { capture: true, passive: true });

  document.addEventListener("visibilitychange", () => {
    hidden = document.visibilityState === "hidden";
    if (hidden) for (const c of contexts) { if (c.state === "running") c.suspend().catch(() => {}); }
    else if (tapped) resumeAll();
  });

  window.quelvaroPhone = Object.assign(window.quelvaroPhone || {}, { audioContexts: contexts });
})();
