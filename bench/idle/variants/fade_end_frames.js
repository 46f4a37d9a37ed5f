// A Home variant for bench/idle: two animation frames asked for at the end of each of the pictures' fades, as the
// bench did to tell a fade's end before. Against Home as it is, it shows what asking for a frame costs after each
// fade: the window's display link ticks on for a while, in the program's process.
{
  // a block of its own: the bench's script, loaded before it, has names of its own at the top
  let stepping = false;
  new MutationObserver(() => {
    const on = [...document.querySelectorAll('.tvQsBgRotLayer')].some((layer) => layer.style.opacity !== '');
    if (on === stepping) return;
    stepping = on;
    if (!on) requestAnimationFrame(() => requestAnimationFrame(() => {}));
  }).observe(document.documentElement, { attributes: true, attributeFilter: ['style'], subtree: true });
}
