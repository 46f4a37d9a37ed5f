// The page's SoundFont URL comes from the program's loopback listener; the listener serves it to this page (whole,
// in ranges, to a preflighted request) and refuses a URL with another token. Reports "loopback".
(async () => {
  const url = await window.getSoundFontFetchUrl();
  const out = { shape: /^http:\/\/127\.0\.0\.1:\d+\/[0-9a-f]{32}\/.*\/FluidR3_GM\.sf2$/.test(url) };
  const head = await fetch(url, { method: 'HEAD' });
  out.head = [head.status, Number(head.headers.get('content-length')) > 1e6];
  const part = await fetch(url, { headers: { Range: 'bytes=0-3' } });
  out.range = [part.status, new TextDecoder().decode(await part.arrayBuffer())];
  const wrong = url.replace(/\/[0-9a-f]{32}\//, `/${'0'.repeat(32)}/`);
  out.wrongToken = await fetch(wrong).then(
    (r) => `answered ${r.status}`,
    () => 'refused',
  );
  out.outside = await fetch(url.replace(/\/[^/]*\/FluidR3_GM\.sf2$/, '/../../../../../../etc/passwd')).then(
    (r) => `answered ${r.status}`,
    () => 'refused',
  );
  tvReport('loopback', out);
  tvDone();
})().catch((error) => {
  tvReport('loopback', { error: String(error?.message ?? error) });
  tvDone();
});
