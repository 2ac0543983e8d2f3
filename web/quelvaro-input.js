// The page's input for the app (app/host/web/PageWindow.cpp): the first
// finger or the mouse on the screen canvas as the phone's finger, in canvas
// pixels, and the screen's orientation as the device's.
"use strict";

window.QuelvaroInput = function (canvas) {
  const queue = [];
  let pointerId = null;
  let orientationChanged = false;

  // Client pixels to canvas pixels, through the canvas's CSS fit (contain).
  function toCanvas(event) {
    const r = canvas.getBoundingClientRect();
    const scale = Math.min(r.width / canvas.width, r.height / canvas.height);
    const left = r.left + (r.width - canvas.width * scale) / 2;
    const top = r.top + (r.height - canvas.height * scale) / 2;
    return [(event.clientX - left) / scale, (event.clientY - top) / scale];
  }
  function add(phase, event) {
    const [x, y] = toCanvas(event);
    queue.push([phase, x, y]);
  }
  canvas.addEventListener("pointerdown", (e) => {
    if (pointerId !== null || !e.isPrimary || e.button > 0) return;
    pointerId = e.pointerId;
    canvas.setPointerCapture(e.pointerId);
    add(0, e);
    e.preventDefault();
  });
  canvas.addEventListener("pointermove", (e) => { if (e.pointerId === pointerId) add(1, e); });
  const lift = (e) => {
    if (e.pointerId !== pointerId) return;
    pointerId = null;
    add(2, e);
  };
  canvas.addEventListener("pointerup", lift);
  canvas.addEventListener("pointercancel", lift);

  // engine::DeviceOrientation: 1 portrait, 2 upside down, 3 landscape left, 4 landscape right.
  function orientation() {
    const type = (screen.orientation && screen.orientation.type) ||
                 (innerWidth > innerHeight ? "landscape-primary" : "portrait-primary");
    return { "portrait-primary": 1, "portrait-secondary": 2, "landscape-primary": 3, "landscape-secondary": 4 }[type] || 1;
  }
  if (screen.orientation) screen.orientation.addEventListener("change", () => { orientationChanged = true; });
  else addEventListener("orientationchange", () => { orientationChanged = true; });

  return {
    // The next queued event into three doubles at `pointer`; 0 when none is left.
    next(pointer) {
      const event = queue.shift();
      if (!event) return 0;
      HEAPF64.set(event, pointer >> 3);
      return 1;
    },
    // The orientation when it changed (or `initial`), else 0.
    takeOrientation(initial) {
      if (!initial && !orientationChanged) return 0;
      orientationChanged = false;
      return orientation();
    },
  };
};
