// Where a voice's files come from: a pack beside the program (read through the backend, samples through the asset
// URL in byte ranges), a folder the player picked (the picked files), or a stored folder handle. Every reader
// answers null on failure: a file that cannot be read contributes nothing.
import { hasHostInvoke, hostInvoke } from '../boot/host.js';
import { report } from '../core/report.js';
import { fetchInRanges } from '../sound/sf_library.js';
import { joinPath, normalizePath } from './paths.js';

/** The three packs beside the program, by voice kind. */
export const PACKS = {
  sax: { base: 'assets/Reedmoor', fixedProg: 'Programs/Sax.sfz', mode: 'reedmoor' },
  bass: { base: 'assets/Lowbraid', fixedProg: 'lowbraid_kit_full.sfz', mode: 'lowbraid' },
  drums: { base: 'assets/Drumloft_vol_II', fixedProg: 'Programs/Kit.sfz', mode: 'drumkit' },
};

export const packSource = (kind) => ({ kind: 'pack', base: PACKS[kind].base, fixedProg: PACKS[kind].fixedProg });
export const isPack = (source) => source?.kind === 'pack';
export const isHandle = (source) => typeof source?.getDirectoryHandle === 'function';

/** A byte reply of the backend (a list of byte values or a byte array) as an ArrayBuffer of exactly its length. */
export function replyBytes(reply) {
  if (reply instanceof ArrayBuffer) return reply;
  if (ArrayBuffer.isView(reply)) return reply.buffer.slice(reply.byteOffset, reply.byteOffset + reply.byteLength);
  if (Array.isArray(reply)) return Uint8Array.from(reply).buffer;
  return null;
}

/** The asset URL of a resource-relative path, or null when the host cannot make one. */
async function assetUrl(win, rel) {
  const host = win.__HOST__;
  const resolve = host?.path?.resolveResource;
  const convert = host?.core?.convertFileSrc;
  if (typeof resolve !== 'function' || typeof convert !== 'function') return null;
  const abs = await resolve(rel);
  return abs ? convert(abs) : null;
}

async function packBytes(win, rel) {
  const url = await assetUrl(win, rel).catch(() => null); // no asset URL: the host reads the file itself below
  if (url) {
    return fetchInRanges(
      (...a) => win.fetch(...a),
      url,
      (u) => new Error(`resource not found: ${u}`),
    );
  }
  return replyBytes(await hostInvoke(win, 'tv_read_asset_bin', { path: rel }));
}

async function handleFile(dir, rel) {
  const parts = rel.split('/');
  let at = dir;
  for (const seg of parts.slice(0, -1)) at = await at.getDirectoryHandle(seg);
  return (await at.getFileHandle(parts[parts.length - 1])).getFile();
}

async function fileOf(source, rel) {
  if (source?.kind === 'filelist') return source.filesByPath?.get?.(rel) ?? null;
  if (isHandle(source)) return handleFile(source, rel);
  return null;
}

/** The largest program text read, as the backend bounds the texts of the packs. */
export const MAX_PROGRAM_TEXT_BYTES = 16 * 1024 * 1024;

/** Text of `rel` in the source, or null (also for a picked file larger than a program text may be). */
export async function readText(win, source, rel) {
  try {
    if (isPack(source)) {
      if (!hasHostInvoke(win)) return null;
      const text = await hostInvoke(win, 'tv_read_asset_text', { path: joinPath(source.base, rel) });
      return typeof text === 'string' ? text : null;
    }
    const file = await fileOf(source, rel);
    if (!file) return null;
    if (file.size > MAX_PROGRAM_TEXT_BYTES) {
      report('SFZ program text', new Error(`${rel} is larger than ${MAX_PROGRAM_TEXT_BYTES} bytes`));
      return null;
    }
    return await file.text();
  } catch {
    /* a file that cannot be read counts as absent */
    return null;
  }
}

/** Bytes of `rel` in the source as an ArrayBuffer, or null. */
export async function readBytes(win, source, rel) {
  try {
    if (isPack(source)) return await packBytes(win, joinPath(source.base, rel));
    const file = await fileOf(source, rel);
    return file ? await file.arrayBuffer() : null;
  } catch {
    /* a file that cannot be read counts as absent */
    return null;
  }
}

/** A picked folder as a source: keys are paths inside the picked folder; null when no file has a path. */
export function sourceFromFiles(files) {
  const list = [...(files ?? [])];
  const firstPath = normalizePath(list[0]?.webkitRelativePath ?? '');
  const rootName = firstPath.includes('/') ? firstPath.split('/')[0] : '';
  const filesByPath = new Map();
  for (const file of list) {
    let rel = String(file?.webkitRelativePath ?? '');
    if (rootName && (rel.startsWith(`${rootName}/`) || rel.startsWith(`${rootName}\\`))) {
      rel = rel.slice(rootName.length + 1);
    }
    rel = normalizePath(rel);
    if (rel) filesByPath.set(rel, file);
  }
  return filesByPath.size ? { kind: 'filelist', rootName: rootName || 'folder', filesByPath } : null;
}
