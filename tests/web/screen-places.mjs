// Where the app's buttons are on the phone's screen, from the UI scene
// (scenes/main/ui.json): each node's anchors inside its parent's rectangle
// and its offsets in pixels, the tutorial's pages taken where the carousel
// shows them. Turned into the
// page's CSS pixels through the app's letterbox (the screen scaled whole and
// centred in the canvas) and the canvas's fit in the page.
import fs from "node:fs";
import path from "node:path";

export function loadPlaces(root) {
  const scene = JSON.parse(fs.readFileSync(path.join(root, "scenes/main/ui.json"), "utf8"));
  const places = new Map();  // path -> the UI rects from the canvas down to the node
  const walk = (node, parentPath, chain) => {
    const nodePath = `${parentPath}/${node.name}`;
    const rect = (node.components || []).find((c) => c.type === "UiRect");
    const own = rect && !/^\/UI\/Tutorial\/screen1\/Page\d$/.test(nodePath) ? [...chain, rect.fields] : chain;
    places.set(nodePath, own);
    for (const child of node.children || []) walk(child, nodePath, own);
  };
  for (const node of scene.nodes) walk(node, "", []);
  return places;
}

// A node's rectangle in screen pixels (y up): each rect's anchors in its
// parent's, then its offsets in pixels.
function screenRect(chain, screenW, screenH) {
  let r = [0, 0, screenW, screenH];
  for (const f of chain) {
    const min = f.anchorMin || [0, 0], max = f.anchorMax || [1, 1];
    const oMin = f.offsetMin || [0, 0], oMax = f.offsetMax || [0, 0];
    const w = r[2] - r[0], h = r[3] - r[1];
    r = [r[0] + min[0] * w + oMin[0], r[1] + min[1] * h + oMin[1], r[0] + max[0] * w + oMax[0], r[1] + max[1] * h + oMax[1]];
  }
  return r;
}

// The centre of the node at `nodePath`, in CSS pixels of the page, for the
// app's screen of screenW x screenH drawn into `canvas` ({width, height,
// rect: the canvas's box in the page}).
export function placeOf(places, nodePath, screenW, screenH, canvas) {
  const chain = places.get(nodePath);
  if (!chain) throw new Error(`no node ${nodePath} in the UI scene`);
  const r = screenRect(chain, screenW, screenH);
  const fx = (r[0] + r[2]) / 2 / screenW, fy = 1 - (r[1] + r[3]) / 2 / screenH;  // from the top
  const fit = Math.min(canvas.width / screenW, canvas.height / screenH);
  const cx = (canvas.width - screenW * fit) / 2 + fx * screenW * fit;
  const cy = (canvas.height - screenH * fit) / 2 + fy * screenH * fit;
  const shown = Math.min(canvas.rect.width / canvas.width, canvas.rect.height / canvas.height);
  const left = canvas.rect.x + (canvas.rect.width - canvas.width * shown) / 2;
  const top = canvas.rect.y + (canvas.rect.height - canvas.height * shown) / 2;
  return [left + cx * shown, top + cy * shown];
}
