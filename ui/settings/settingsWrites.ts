// Writes of the settings file (a whole-record update, or a read-then-write of
// the appearance group) run one after another through this queue, so that one
// cannot interleave with another and put an older group back on disk.

let tail: Promise<unknown> = Promise.resolve();

export function serializeSettingsWrite<T>(job: () => Promise<T>): Promise<T> {
  const run = tail.then(job, job);
  tail = run.catch(() => undefined);
  return run;
}
