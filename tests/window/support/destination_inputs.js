// Counts the inputs of each audio destination over the platform's own connect and disconnect, whoever connects:
// destinationInputs(ctx) answers how many nodes feed the destination of `ctx` now. Runs in the page before it makes
// its first audio context (prepended to a page script, or added as an init script).
const destinationFeeds = new WeakMap();
const destinationCounts = new WeakMap();
const platformConnect = AudioNode.prototype.connect;
AudioNode.prototype.connect = function countedConnect(target, ...rest) {
  const out = platformConnect.call(this, target, ...rest);
  if (target instanceof AudioDestinationNode) {
    const fed = destinationFeeds.get(this) ?? new Set();
    destinationFeeds.set(this, fed);
    if (!fed.has(target)) destinationCounts.set(target, (destinationCounts.get(target) ?? 0) + 1);
    fed.add(target);
  }
  return out;
};
const platformDisconnect = AudioNode.prototype.disconnect;
AudioNode.prototype.disconnect = function countedDisconnect(...args) {
  const out = platformDisconnect.apply(this, args);
  const fed = destinationFeeds.get(this);
  for (const dest of [...(fed ?? [])]) {
    if (args.length === 0 || typeof args[0] === 'number' || args[0] === dest) {
      fed.delete(dest);
      destinationCounts.set(dest, destinationCounts.get(dest) - 1);
    }
  }
  return out;
};
window.destinationInputs = (ctx) => destinationCounts.get(ctx.destination) ?? 0;
