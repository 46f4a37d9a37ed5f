// The Home pictures' copies drawn in a worker. Drawn on the page, a copy held the page's thread 50-65 ms at each
// change of picture (the picture scaled, greyed and masked in software); the worker fetches and decodes the picture,
// draws the copy on an offscreen canvas and hands it over as a bitmap, which the page draws one to one on the
// layer's canvas (a few ms).
//
//   page → worker  { id, url, box, look, size, grey, mask }   draw the picture at `url` as the layer shows it
//   worker → page  { id, bitmap } | { id, error }
import { GREY_STEPS, MASK_STOPS, paintCopy, placement } from './rotator_picture.js';

/** The worker's program; runs in the worker's global scope (`scope`) with the two drawing functions given. */
export function copyWorkerMain(scope, place, paint) {
  scope.onmessage = async ({ data }) => {
    const { id, url, box, look, size, grey, mask } = data;
    let picture = null;
    try {
      const res = await scope.fetch(url);
      if (!res.ok) throw new Error(`the picture ${url} was not served (status ${res.status})`);
      picture = await scope.createImageBitmap(await res.blob());
      const canvas = new scope.OffscreenCanvas(size.w, size.h);
      paint(canvas.getContext('2d'), picture, place(picture.width, picture.height, box, look), size, grey, mask);
      const bitmap = canvas.transferToImageBitmap();
      scope.postMessage({ id, bitmap }, [bitmap]);
    } catch (error) {
      scope.postMessage({ id, error: String(error?.message ?? error) });
    } finally {
      picture?.close();
    }
  };
}

/** The worker's script, as the text of a classic worker. */
export const copyWorkerSource = () => `(${copyWorkerMain})(self, ${placement}, ${paintCopy});`;

/**
 * A function that draws a copy in the worker: (url, {box, look, size}) → promise of an ImageBitmap, rejected with
 * the worker's error. Null when the page cannot run such a worker; the worker starts at the first copy.
 */
export function createCopyDrawer(win) {
  const can =
    typeof win.Worker === 'function' &&
    typeof win.OffscreenCanvas === 'function' &&
    typeof win.createImageBitmap === 'function';
  if (!can) return null;
  let worker = null;
  let next = 1;
  const waiting = new Map(); // id -> { resolve, reject }
  const start = () => {
    const url = win.URL.createObjectURL(new win.Blob([copyWorkerSource()], { type: 'text/javascript' }));
    worker = new win.Worker(url);
    let loaded = false;
    const letScriptGo = () => {
      if (!loaded) win.URL.revokeObjectURL(url);
      loaded = true;
    };
    worker.onmessage = ({ data }) => {
      letScriptGo();
      const wait = waiting.get(data?.id);
      waiting.delete(data?.id);
      if (data?.bitmap) wait?.resolve(data.bitmap);
      else wait?.reject(new Error(data?.error ?? 'no copy'));
    };
    worker.onerror = (event) => {
      letScriptGo();
      const error = new Error(`the pictures' worker stopped: ${event?.message ?? 'no reason given'}`);
      for (const wait of waiting.values()) wait.reject(error);
      waiting.clear();
      worker.terminate();
      worker = null; // the next copy starts another
    };
  };
  return (url, { box, look, size }) => {
    if (!worker) start();
    const id = next;
    next += 1;
    return new Promise((resolve, reject) => {
      waiting.set(id, { resolve, reject });
      worker.postMessage({ id, url, box, look, size, grey: GREY_STEPS, mask: MASK_STOPS });
    });
  };
}
