// Where the app's buttons are on the phone's screen, from the UI scene
// (scenes/main/ui.json): each node's anchors inside its parent's rectangle,
// the tutorial's pages taken where the carousel shows them. Turned into the
// page's CSS pixels through the app's letterbox (the screen scaled whole and
// centred in the canvas) and the canvas's fit in the page.
import fs from "node:fs";
import path from "node:path";

export function loadPlaces(root) {
  const scene = JSON.parse(fs.readFileSync(path.join(root, "scenes/main/ui.json"), "utf8"));
  const places = new Map();  // path -> [x0, y0, x1, y1] in screen fractions, y up
  const walk = (node, parentPath, parent) => {
    const nodePath = `${parentPath}/${node.name}`;
    const rect = (node.components || []).find((c) => c.type === "UiRect");
    let own = parent;
    if (rect && !/^\/UI\/Tutorial\/screen1\/Page\d$/.test(nodePath)) {
      const min = rect.fields.anchorMin || [0, 0], max = rect.fields.anchorMax || [1, 1];
      const w = parent[2] - parent[0], h = parent[3] - parent[1];
      own = [parent[0] + min[0] * w, parent[1] + min[1] * h, parent[0] + max[0] * w, parent[1] + max[1] * h];
    }
    places.set(nodePath, own);
    for (const child of node.children || []) walk(child, nodePath, own);
  };
  for (const node of scene.nodes) walk(node, "", [0, 0, 1, 1]);
  return places;
}

// The centre of the node at `nodePath`, in CSS pixels of the page, for the
// app's screen of screenW x screenH drawn into `canvas` ({width, height,
// rect: the canvas's box in the page}).
export function placeOf(places, nodePath, screenW, screenH, canvas) {
  const r = places.get(nodePath);
  if (!r) throw new Error(`no node ${nodePath} in the UI scene`);
  const fx = (r[0] + r[2]) / 2, fy = 1 - (r[1] + r[3]) / 2;  // from the top
  const fit = Math.min(canvas.width / screenW, canvas.height / screenH);
  const cx = (canvas.width - screenW * fit) / 2 + fx * screenW * fit;
  const cy = (canvas.height - screenH * fit) / 2 + fy * screenH * fit;
  const shown = Math.min(canvas.rect.width / canvas.width, canvas.rect.height / canvas.height);
  const left = canvas.rect.x + (canvas.rect.width - canvas.width * shown) / 2;
  const top = canvas.rect.y + (canvas.rect.height - canvas.height * shown) / 2;
  return [left + cx * shown, top + cy * shown];
}
