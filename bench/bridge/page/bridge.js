// Times commands through the page-to-host transport the UI uses, then hands
// the figures to the host (report_bench), which writes them to standard error.
//
// - main: sequential round trips of a command that runs on the host's main
//   thread (get_battery_info on the simulated platform), after a warm-up,
//   each timed finer than the page's coarse clock (see preciseCall), and the
//   mean of a run of back-to-back calls as a cross-check;
// - worker: rounds of 1000 commands that run on the host's worker pool
//   (get_system_stats), all sent at once; the time until the last answer and
//   each command's own round trip.
const handler = window.webkit?.messageHandlers?.torvel;
const invoke = (cmd, args = {}) => handler.postMessage({ cmd, args });

const kMainCommand = 'get_battery_info';
const kWorkerCommand = 'get_system_stats';
const kWarmUp = 300;
const kMainCalls = 3000;
const kWorkerBatch = 1000;
const kWorkerRounds = 5;

function quantile(sorted, q) {
  if (sorted.length === 0) return null;
  const index = Math.min(sorted.length - 1, Math.max(0, Math.ceil(q * sorted.length) - 1));
  return sorted[index];
}

function summary(samples) {
  const sorted = [...samples].sort((a, b) => a - b);
  const sum = sorted.reduce((total, value) => total + value, 0);
  return {
    count: sorted.length,
    medianMs: quantile(sorted, 0.5),
    p99Ms: quantile(sorted, 0.99),
    meanMs: sorted.length ? sum / sorted.length : null,
    maxMs: sorted.length ? sorted[sorted.length - 1] : null,
  };
}

// The smallest step performance.now() takes here. WebKit coarsens it (to a
// millisecond in this page), far coarser than one round trip.
function timerResolution() {
  let smallest = Infinity;
  for (let i = 0; i < 200; i += 1) {
    const start = performance.now();
    let next = performance.now();
    while (next === start) next = performance.now();
    smallest = Math.min(smallest, next - start);
  }
  return smallest;
}

// How many reads of the clock fit in one of its steps (the median of many
// steps), to interpolate inside a step.
function readsPerStep() {
  const counts = [];
  for (let i = 0; i < 60; i += 1) {
    const before = performance.now();
    let edge = performance.now();
    while (edge === before) edge = performance.now();
    let reads = 0;
    while (performance.now() === edge) reads += 1;
    counts.push(reads);
  }
  counts.sort((a, b) => a - b);
  return counts[counts.length >> 1];
}

async function timedCall(command) {
  const start = performance.now();
  await invoke(command);
  return performance.now() - start;
}

// One round trip timed finer than the clock's step: it starts right at a
// step's edge, and the part of the last step already gone by when the answer
// arrives is measured by counting clock reads until the next edge. Being
// descheduled while counting makes a figure larger, never smaller.
async function preciseCall(command, step, reads) {
  const before = performance.now();
  let start = performance.now();
  while (start === before) start = performance.now();
  await invoke(command);
  const end = performance.now();
  let left = 0;
  while (performance.now() === end) left += 1;
  return end - start + step * (1 - Math.min(1, left / reads));
}

async function run() {
  const report = { resolutionMs: timerResolution(), mainCommand: kMainCommand, workerCommand: kWorkerCommand };
  const battery = await invoke(kMainCommand);
  const stats = await invoke(kWorkerCommand);
  report.answers = { main: battery, worker: stats };
  await new Promise((resolve) => setTimeout(resolve, 1000));

  for (let i = 0; i < kWarmUp; i += 1) await invoke(kMainCommand);
  // The mean of back-to-back calls, which the coarse clock resolves over many calls.
  const batchStart = performance.now();
  for (let i = 0; i < kMainCalls; i += 1) await invoke(kMainCommand);
  const wallMeanMs = (performance.now() - batchStart) / kMainCalls;
  const main = [];
  let reads = readsPerStep();
  report.readsPerStep = [reads];
  for (let i = 0; i < kMainCalls; i += 1) {
    if (i > 0 && i % 500 === 0) {
      reads = readsPerStep();
      report.readsPerStep.push(reads);
    }
    main.push(await preciseCall(kMainCommand, report.resolutionMs, reads));
  }
  report.main = { ...summary(main), wallMeanMs };

  const totals = [];
  const each = [];
  let failures = 0;
  for (let round = 0; round < kWorkerRounds; round += 1) {
    const start = performance.now();
    const calls = Array.from({ length: kWorkerBatch }, () =>
      timedCall(kWorkerCommand).then(
        (ms) => each.push(ms),
        () => {
          failures += 1;
        },
      ),
    );
    await Promise.all(calls);
    totals.push(performance.now() - start);
  }
  report.worker = { batch: kWorkerBatch, rounds: kWorkerRounds, failures, total: summary(totals), each: summary(each) };
  await invoke('report_bench', { report });
}

run().catch((error) => invoke('report_bench', { report: { error: String(error?.message ?? error) } }));
