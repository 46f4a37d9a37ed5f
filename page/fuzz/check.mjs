// What every target asserts of one input: the parser returns, or throws only its own error, within a bounded time.

/** The longest one input may take, on a busy machine. */
export const INPUT_SECONDS = 10;

/**
 * Runs `parse(input)`; answers when it returned or failed with an error `own(error)` accepts, throws otherwise (a
 * foreign error, or a return later than INPUT_SECONDS).
 */
export async function checkInput(target, input) {
  const start = performance.now();
  try {
    await target.parse(input);
  } catch (error) {
    if (!target.own(error)) throw error;
  }
  const ms = performance.now() - start;
  if (ms > INPUT_SECONDS * 1000) throw new Error(`the input took ${Math.round(ms)} ms`);
}

const ENGINE_ERRORS = [TypeError, RangeError, ReferenceError, SyntaxError, EvalError, URIError];

/** An error the code threw on purpose: a plain Error or our own kind of it, not one the engine raises for a fault. */
export const deliberate = (error) => error instanceof Error && !ENGINE_ERRORS.some((kind) => error instanceof kind);

/** Own errors that are JSON.parse's refusal of a text, plus those `more(error)` accepts. */
export const jsonOr =
  (more = () => false) =>
  (error) =>
    error instanceof SyntaxError || more(error);
