import { defineConfig } from '@playwright/test';

// End-to-end tests: Debian's Chromium, headless, against one dev host on the
// simulated platform that devhost.ts starts for the whole run. The suite builds
// nothing: build/torvel-devhost must exist (./scripts/build.sh).
const chromium = process.env.TORVEL_CHROMIUM ?? '/usr/bin/chromium';

export default defineConfig({
  testDir: '.',
  testMatch: '*.e2e.ts',
  outputDir: '../test-results/e2e',
  globalSetup: './devhost.ts',
  // One dev host means one simulated world; tests that script it must not interleave.
  workers: 1,
  fullyParallel: false,
  forbidOnly: true,
  retries: 0,
  // The longest journeys take 15–23 s on a two-core machine that is building beside them (the test run
  // builds the sanitizer and Windows variants in the background); 60 s leaves them room.
  timeout: 60_000,
  expect: { timeout: 5_000 },
  reporter: [['list']],
  use: {
    browserName: 'chromium',
    headless: true,
    launchOptions: {
      executablePath: chromium,
      args: [
        '--no-sandbox',
        '--disable-gpu',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
        '--no-first-run',
      ],
    },
    viewport: { width: 450, height: 350 },
    trace: 'retain-on-failure',
    screenshot: 'only-on-failure',
  },
});
