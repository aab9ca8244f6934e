// The settings model and the appearance editor both write the whole settings
// file. Their writes run one after another through this queue, so that a
// read-then-write of one cannot interleave with a write of the other and put
// an older group back on disk.

let tail: Promise<unknown> = Promise.resolve();

export function serializeSettingsWrite<T>(job: () => Promise<T>): Promise<T> {
  const run = tail.then(job, job);
  tail = run.catch(() => undefined);
  return run;
}
